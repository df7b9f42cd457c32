/*
 * Reduces pointer events, selection and interactability to one state and shows it as a tint. The
 * event handlers only update their counters and flags, then call Refresh, which derives the state
 * afresh and starts a transition if it differs from the one last shown. Enabling resets the
 * pointer tracking and shows the state at once, and disabling puts the resting look back.
 */
#include "engine/ui/Selectable.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

RS_REGISTER(ColorBlock, "ColorBlock") {
    b.Field<&ColorBlock::m_NormalColor>("m_NormalColor");
    b.Field<&ColorBlock::m_HighlightedColor>("m_HighlightedColor");
    b.Field<&ColorBlock::m_PressedColor>("m_PressedColor");
    b.Field<&ColorBlock::m_SelectedColor>("m_SelectedColor");
    b.Field<&ColorBlock::m_DisabledColor>("m_DisabledColor");
    b.Field<&ColorBlock::m_ColorMultiplier>("m_ColorMultiplier");
    b.Field<&ColorBlock::m_FadeDuration>("m_FadeDuration");
}

RS_REGISTER(PointerHandler, "PointerHandler") {}

RS_REGISTER(Selectable, "Selectable") {
    b.Field<&Selectable::m_Interactable>("m_Interactable");
    b.Field<&Selectable::m_Transition>("m_Transition");
    b.Field<&Selectable::m_Colors>("m_Colors");
    b.Field<&Selectable::m_TargetGraphic>("m_TargetGraphic");
    b.Field<&Selectable::m_TintChildGraphics>("m_TintChildGraphics");
    b.Method<&Selectable::SetInteractable>("SetInteractable");
}

const Color& ColorBlock::ForState(SelectionState state) const {
    switch (state) {
        case SelectionState::Highlighted: return m_HighlightedColor;
        case SelectionState::Pressed: return m_PressedColor;
        case SelectionState::Selected: return m_SelectedColor;
        case SelectionState::Disabled: return m_DisabledColor;
        case SelectionState::Normal: break;
    }
    return m_NormalColor;
}

void Selectable::Awake() {
    if (!m_TargetGraphic) m_TargetGraphic = GetGameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    m_PointerInside = 0;
    m_PointerDown = false;
    EventSystem::Get().RegisterSelectable(*this);
    // The object may already be the selected one when it is enabled, so the flag is read from the
    // event system instead of being reset like the pointer fields.
    m_HasSelection = EventSystem::Get().GetSelected() == &GetGameObject();
    m_MovedSinceEnable = false;
    Refresh(true);
}

void Selectable::Start() {
    // The graphics below may have woken after OnEnable (a loaded scene activates parents first):
    // show the resting state again, unless the pointer already moved it on.
    if (!m_MovedSinceEnable) Refresh(true);
}

void Selectable::OnDisable() {
    // The lookup is checked for null, so disabling also works when the world has no event system.
    if (auto* events = World::Current().FindSystem<EventSystem>()) events->UnregisterSelectable(*this);
    m_PointerInside = 0;
    m_PointerDown = false;
    m_HasSelection = false;
    // Leave the graphics as they look at rest.
    DoStateTransition(m_Interactable ? SelectionState::Normal : SelectionState::Disabled, true);
    m_HasShownState = false;
}

// Walks from this object up to the root, and one enabled group that is not interactable is enough
// to refuse. A group that ignores its parents ends the walk after its own flag was checked.
// Disabled groups are passed over, including their ignore setting.
bool Selectable::IsInteractable() const {
    if (!m_Interactable) return false;
    for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
        const auto* group = t->GetGameObject().GetComponent<CanvasGroup>();
        if (!group || !group->IsEnabled()) continue;
        if (!group->m_Interactable) return false;
        if (group->m_IgnoreParentGroups) break;
    }
    return true;
}

void Selectable::SetInteractable(bool interactable) {
    if (m_Interactable == interactable) return;
    m_Interactable = interactable;
    // A control that can no longer be used gives up the selection. The flag is already false here,
    // so a refresh during the deselection resolves to Disabled.
    if (!interactable)
        if (auto* events = World::Current().FindSystem<EventSystem>(); events && events->GetSelected() == &GetGameObject())
            events->SetSelected(nullptr);
    Refresh();
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_Colors = colors;
    // Instant, because the state itself has not changed and a plain refresh would return early
    // without showing the new colours.
    Refresh(true);
}

// The order of the tests is the priority: a pressed control that is also selected and hovered
// shows Pressed, then Selected after release, and Highlighted only once the selection has moved
// away.
SelectionState Selectable::GetCurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_PointerDown) return SelectionState::Pressed;
    if (m_HasSelection) return SelectionState::Selected;
    if (m_PointerInside > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Refresh(bool instant) {
    const SelectionState state = GetCurrentState();
    if (!instant && m_HasShownState && state == m_ShownState) return;
    // Set only when a non-instant refresh replaces a state already shown. The instant refresh in
    // OnEnable leaves it false, which lets Start repeat the resting tint.
    m_MovedSinceEnable = m_MovedSinceEnable || (m_HasShownState && !instant);
    m_ShownState = state;
    m_HasShownState = true;
    if (IsActiveAndEnabled()) DoStateTransition(state, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (m_Transition != SelectableTransition::ColorTint) return;
    const Color& color = m_Colors.ForState(state);
    if (m_TintChildGraphics) {
        // Every graphic of the button snaps to the state colour together.
        std::vector<Graphic*> graphics;
        GetGameObject().GetComponentsInChildren(graphics);
        // This path uses the state colour as it is: the colour multiplier and the fade duration do
        // not apply.
        for (Graphic* g : graphics)
            if (g->IsEnabled()) g->CrossFadeColor(color, 0, true, true);
        return;
    }
    if (Graphic* target = m_TargetGraphic.Get()) {
        const float k = m_Colors.m_ColorMultiplier;
        // The multiplier scales alpha too: at 0.5 the default disabled alpha of 0.502 becomes
        // 0.251.
        target->CrossFadeColor(Color(color.r * k, color.g * k, color.b * k, color.a * k), instant ? 0.f : m_Colors.m_FadeDuration, true, true);
    }
}

void Selectable::OnPointerEnter(PointerEventData&) {
    ++m_PointerInside;
    Refresh();
}

void Selectable::OnPointerExit(PointerEventData&) {
    // Counting keeps the highlight while a second pointer is still over it. The check stops the
    // count going negative when an exit follows a reset by OnEnable or OnDisable.
    if (m_PointerInside > 0) --m_PointerInside;
    Refresh();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) EventSystem::Get().SetSelected(&GetGameObject());
    // Recorded even when not interactable; GetCurrentState tests interactability first, so the
    // press does not show.
    m_PointerDown = true;
    Refresh();
}

void Selectable::OnPointerUp(PointerEventData&) {
    m_PointerDown = false;
    Refresh();
}

void Selectable::OnSelect() {
    m_HasSelection = true;
    Refresh();
}

void Selectable::OnDeselect() {
    m_HasSelection = false;
    Refresh();
}

}  // namespace engine
