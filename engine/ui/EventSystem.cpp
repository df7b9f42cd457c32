/*
 * Turns fingers and the mouse into events on UI handlers. Process collects the graphics once a
 * frame, finds the topmost one under each pointer and updates what it hovers; fingers then go on
 * through press, drag and release, while the mouse just hovers. Handlers are searched from the hit
 * object up through its parents and kept as Refs, because a hook may destroy objects between two
 * events. The selectables are refreshed last, even while the system is disabled.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/InvokeHook.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// Returns the nearest handler that listens for the event, from the hit object upwards, so pressing
// a label inside a button reaches the button. Inactive handlers are passed over and do not end the
// search; on one object the first matching component wins.
PointerHandler* FindHandler(GameObject* over, std::uint32_t event) {
    for (Transform* t = over ? &over->GetTransform() : nullptr; t; t = t->GetParent())
        for (const auto& c : t->GetGameObject().GetComponents())
            if (auto* h = c->As<PointerHandler>(); h && h->IsAlive() && h->IsActiveAndEnabled() && (h->GetHandledEvents() & event)) return h;
    return nullptr;
}

Selectable* FindSelectable(GameObject* over) {
    for (Transform* t = over ? &over->GetTransform() : nullptr; t; t = t->GetParent())
        for (const auto& c : t->GetGameObject().GetComponents())
            if (auto* s = c->As<Selectable>(); s && s->IsAlive() && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

/// Calls a handler's event if it is still there and listening; exceptions are logged.
template <class Fn>
void Send(const Ref<PointerHandler>& handler, const char* name, Fn&& fn) {
    PointerHandler* h = handler.Get();
    if (!h || !h->IsActiveAndEnabled()) return;
    InvokeHook(*h, name, [&] { fn(*h); });
}

}  // namespace

EventSystem::EventSystem() {
    m_Scratch.reserve(8);
    for (Pointer& p : m_Fingers) p.hovered.reserve(8);
    m_Mouse.hovered.reserve(8);
    // The callback captures this, so the destructor has to take it back.
    Input::System().SetUIHitTest([this](vec2 p) { return m_Enabled && IsPointerOverUI(p); });
}

EventSystem::~EventSystem() {
    if (auto* input = World::Current().FindSystem<InputSystem>()) input->SetUIHitTest(nullptr);
}

EventSystem& EventSystem::Get() { return World::Current().GetSystem<EventSystem>(); }

void EventSystem::BeginFrame() { Process(); }

void EventSystem::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    if (!enabled) {
        // Ends presses and hovers in progress, so handlers that are still active get their up,
        // end-drag and exit events.
        for (Pointer& p : m_Fingers) Reset(p);
        Reset(m_Mouse);
    }
}

void EventSystem::RegisterSelectable(Selectable& s) {
    for (const Ref<Selectable>& r : m_Selectables)
        if (r.Get() == &s) return;
    m_Selectables.emplace_back(&s);
}

void EventSystem::UnregisterSelectable(Selectable& s) {
    std::erase_if(m_Selectables, [&](const Ref<Selectable>& r) { return !r || r.Get() == &s; });
}

Graphic* EventSystem::RaycastFresh(vec2 screenPoint) {
    // Within Process the list is collected once for all pointers; hooks that run meanwhile may
    // destroy or hide graphics, which the checks below skip.
    const auto& items = m_FrameItems ? *m_FrameItems : CanvasSystem::Get().Collect();
    // Goes through the draw order backwards, so the first hit is the topmost graphic. One that
    // fails a check lets the point through to those beneath it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!it->blocksRaycasts || !it->clip.Contains(screenPoint) || !g->IsAlive() || !g->IsRaycastTarget() || !g->IsActiveAndEnabled()) continue;
        if (g->HitTest(screenPoint)) return g;
    }
    return nullptr;
}

Graphic* EventSystem::Raycast(vec2 screenPoint) { return RaycastFresh(screenPoint); }

void EventSystem::RaycastAll(vec2 screenPoint, std::vector<Graphic*>& out) {
    out.clear();
    const auto& items = CanvasSystem::Get().Collect();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* g = it->graphic;
        if (it->blocksRaycasts && it->clip.Contains(screenPoint) && g->IsAlive() && g->IsRaycastTarget() && g->IsActiveAndEnabled() &&
            g->HitTest(screenPoint))
            out.push_back(g);
    }
}

void EventSystem::SetSelected(GameObject* selected) {
    GameObject* old = m_Selected.Get();
    if (old == selected) return;
    // Stored before the hooks run, so one that asks for the selection sees the new object.
    m_Selected = selected;
    if (old)
        for (const auto& c : old->GetComponents())
            if (auto* h = c->As<PointerHandler>(); h && h->IsAlive()) InvokeHook(*h, "OnDeselect", [h] { h->OnDeselect(); });
    // OnDeselect may have selected something else or destroyed the object, in which case OnSelect
    // is not sent.
    if (selected && m_Selected.Get() == selected)
        for (const auto& c : selected->GetComponents())
            if (auto* h = c->As<PointerHandler>(); h && h->IsAlive()) InvokeHook(*h, "OnSelect", [h] { h->OnSelect(); });
}

void EventSystem::Process() {
    if (m_Enabled) {
        InputSystem& input = Input::System();
        vec2 mouse;
        // With no pointer about, the list need not be collected. An active mouse gets through once
        // more after its position is lost, so that ProcessMouse can reset it and send the exits.
        if (!input.GetFingers().empty() || !input.GetReleasedFingers().empty() || input.GetMousePosition(mouse) || m_Mouse.active) {
            m_FrameItems = &CanvasSystem::Get().Collect();
            for (const Finger* f : input.GetFingers()) ProcessFinger(*f);
            for (const Finger* f : input.GetReleasedFingers()) ProcessFinger(*f);
            ProcessMouse();
            // Cleared so that raycasts made outside this block collect for themselves.
            m_FrameItems = nullptr;
        }
    }
    std::erase_if(m_Selectables, [](const Ref<Selectable>& r) { return !r; });
    // Goes by index because a Refresh that registers a selectable would grow the vector and break
    // iterators.
    for (std::size_t i = 0; i < m_Selectables.size(); ++i)
        if (Selectable* s = m_Selectables[i].Get()) s->Refresh();
}

// Compares the handlers from the hit object up to the root with those of the last update. Moving
// between two children of one panel therefore sends the panel neither an exit nor an enter. Exits
// go out before enters, and a null object leaves everything.
void EventSystem::UpdateHover(Pointer& p, GameObject* over) {
    m_Scratch.clear();
    for (Transform* t = over ? &over->GetTransform() : nullptr; t; t = t->GetParent())
        for (const auto& c : t->GetGameObject().GetComponents())
            if (auto* h = c->As<PointerHandler>(); h && h->IsAlive() && h->IsActiveAndEnabled() && (h->GetHandledEvents() & (kPointerEnter | kPointerExit)))
                m_Scratch.emplace_back(h);
    auto contains = [](const std::vector<Ref<PointerHandler>>& list, const Ref<PointerHandler>& h) {
        return std::find(list.begin(), list.end(), h) != list.end();
    };
    // A handler disabled while hovered is dropped from the set without an exit event, since Send
    // skips inactive ones.
    for (const Ref<PointerHandler>& old : p.hovered)
        if (old && !contains(m_Scratch, old)) Send(old, "OnPointerExit", [&](PointerHandler& h) { h.OnPointerExit(p.data); });
    for (const Ref<PointerHandler>& now : m_Scratch)
        if (!contains(p.hovered, now)) Send(now, "OnPointerEnter", [&](PointerHandler& h) { h.OnPointerEnter(p.data); });
    p.hovered.swap(m_Scratch);
}

void EventSystem::ProcessFinger(const Finger& f) {
    if (f.GetIndex() < 0 || f.GetIndex() >= static_cast<int>(m_Fingers.size())) return;
    Pointer& p = m_Fingers[static_cast<std::size_t>(f.GetIndex())];
    const vec2 position = f.GetScreenPosition();
    if (f.WentDown()) {
        // Ends whatever an earlier touch with the same index left behind, before this one starts
        // with fresh data.
        Reset(p);
        p.active = true;
        p.data.pointerId = f.GetIndex();
        // Both positions start here, so the first delta is zero.
        p.data.position = p.data.pressPosition = position;
    }
    if (!p.active) return;  // it went down before the event system existed
    // Taken before the stored position is overwritten.
    p.data.delta = position - p.data.position;
    p.data.position = position;
    Graphic* hit = RaycastFresh(position);
    GameObject* over = hit ? &hit->GetGameObject() : nullptr;
    p.data.raycastTarget = hit;
    p.data.pointerEnter = over;
    UpdateHover(p, over);
    // The steps are not exclusive: a finger that reports both down and up gets its press and its
    // release in this one call.
    if (f.WentDown()) Press(p, over);
    if (p.data.pressed && f.IsTouching()) Drag(p);
    if (f.WentUp()) {
        Release(p, over);
        UpdateHover(p, nullptr);  // a finger that lifts leaves what it was over
        p.active = false;
    }
}

void EventSystem::ProcessMouse() {
    vec2 position;
    if (!Input::System().GetMousePosition(position)) {
        if (m_Mouse.active) Reset(m_Mouse);
        return;
    }
    m_Mouse.active = true;
    // Sets the mouse apart from fingers, whose ids are indices from 0 up.
    m_Mouse.data.pointerId = -1;
    m_Mouse.data.delta = position - m_Mouse.data.position;
    m_Mouse.data.position = position;
    Graphic* hit = RaycastFresh(position);
    GameObject* over = hit ? &hit->GetGameObject() : nullptr;
    m_Mouse.data.raycastTarget = hit;
    m_Mouse.data.pointerEnter = over;
    UpdateHover(m_Mouse, over);
}

void EventSystem::Press(Pointer& p, GameObject* over) {
    p.data.pressed = true;
    p.data.eligibleForClick = true;
    p.data.pressPosition = p.data.position;
    // Pressing anything but the selected selectable clears the selection.
    Selectable* selectable = FindSelectable(over);
    if (m_Selected && (!selectable || &selectable->GetGameObject() != m_Selected.Get())) SetSelected(nullptr);

    // The three handlers are looked up before OnPointerDown is sent, since that hook may change
    // the tree.
    Ref<PointerHandler> down = FindHandler(over, kPointerDown);
    Ref<PointerHandler> click = FindHandler(over, kPointerClick);
    Ref<PointerHandler> drag = FindHandler(over, kDrag);
    Send(down, "OnPointerDown", [&](PointerHandler& h) { h.OnPointerDown(p.data); });
    // Without a down handler the press belongs to the click handler, so an object that handles
    // clicks alone can still match in Release.
    p.data.pointerPress = down ? down : click;
    p.data.pointerDrag = drag;
}

void EventSystem::Drag(Pointer& p) {
    if (!p.data.pointerDrag) return;
    if (!p.data.dragging) {
        // The threshold counts just until the drag begins; moving back near the press point
        // afterwards does not stop it.
        if (glm::distance(p.data.position, p.data.pressPosition) < kDragThreshold) return;
        p.data.dragging = true;
        // A handler that owns both the press and the drag keeps them, and stays eligible for a
        // click when the finger lifts over it.
        if (p.data.pointerPress && !(p.data.pointerPress == p.data.pointerDrag)) {
            // A drag that belongs to another handler (a scroll area) takes the press away.
            Send(p.data.pointerPress, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(p.data); });
            p.data.pointerPress = nullptr;
            p.data.eligibleForClick = false;
        }
        Send(p.data.pointerDrag, "OnBeginDrag", [&](PointerHandler& h) { h.OnBeginDrag(p.data); });
    }
    // Also sent in the frame the drag begins, right after OnBeginDrag.
    Send(p.data.pointerDrag, "OnDrag", [&](PointerHandler& h) { h.OnDrag(p.data); });
}

void EventSystem::Release(Pointer& p, GameObject* over) {
    const Ref<PointerHandler> press = p.data.pointerPress;
    Send(press, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(p.data); });
    // Searched anew where the finger lifts: a click needs the same handler as the press, so
    // sliding off a button before lifting gives none. A null object finds no handler, which is how
    // Reset ends a press without clicking.
    const Ref<PointerHandler> click = FindHandler(over, kPointerClick);
    if (press && press == click && p.data.eligibleForClick) Send(press, "OnPointerClick", [&](PointerHandler& h) { h.OnPointerClick(p.data); });
    if (p.data.dragging) Send(p.data.pointerDrag, "OnEndDrag", [&](PointerHandler& h) { h.OnEndDrag(p.data); });
    // Cleared after the events, so the handlers still see the state of the press and drag that is
    // ending.
    p.data.pressed = false;
    p.data.dragging = false;
    p.data.eligibleForClick = false;
    p.data.pointerPress = nullptr;
    p.data.pointerDrag = nullptr;
}

void EventSystem::Reset(Pointer& p) {
    if (p.active) {
        // Release comes before the hover exits, the same order as for a finger that lifts. The
        // data is wiped last because these events carry it.
        if (p.data.pressed) Release(p, nullptr);
        UpdateHover(p, nullptr);
    }
    p.active = false;
    p.data = PointerEventData{};
}

}  // namespace engine
