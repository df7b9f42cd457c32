/*
 * Turns queued window events and scripted events into per-frame finger, key and tap state, then
 * tells listeners. BeginFrame drives it all: StartFrame retires last frame's edges, Apply changes
 * slots and key bits event by event, TrackTap judges the touch session, and Notify calls out last,
 * so handlers see the finished state. Fingers live in the fixed array m_Slots, and the touching,
 * pressed and released lists only point into it. A slot therefore has to stay in use until the
 * StartFrame after its release.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace engine {

InputSystem::InputSystem() {
    m_Touching.reserve(kMaxFingers);
    m_Released.reserve(kMaxFingers);
    m_Pressed.reserve(kMaxFingers);
    m_Queued.reserve(64);
    m_Frame.reserve(64);
}

InputSystem::~InputSystem() { DetachWindow(); }

const Finger* InputSystem::FindFinger(int index) const {
    for (const Finger& f : m_Slots)
        if (f.m_InUse && f.m_Index == index) return &f;
    return nullptr;
}

bool InputSystem::GetMousePosition(vec2& out) const {
    if (!m_HasMouse) return false;
    out = m_Mouse;
    return true;
}

void InputSystem::SetReferenceResolution(vec2 resolution, float matchWidthOrHeight) {
    if (!(resolution.x > 0 && resolution.y > 0)) {
        Log::Warning("input: a reference resolution needs a positive width and height; keeping the previous one");
        return;
    }
    // The negated test above also turns away NaN. Both sizes end up as divisors inside a logarithm
    // in GetScaleToReference, so neither may be zero or negative.
    m_Reference = resolution;
    m_Match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
}

float InputSystem::GetScaleToReference() const {
    // The canvas scaler's rule, inverted: a log-space blend of the width and height ratios.
    const float w = static_cast<float>(std::max(1, Screen::GetWidth()));
    const float h = static_cast<float>(std::max(1, Screen::GetHeight()));
    // With a 540 x 960 screen, the 1080 x 1920 reference and match 0, log2(0.5) is -1, so the
    // result is exp2(1) = 2 reference pixels per screen pixel.
    const float logScale = std::log2(w / m_Reference.x) * (1 - m_Match) + std::log2(h / m_Reference.y) * m_Match;
    return std::exp2(-logScale);
}

void InputSystem::PlayScript(InputScript script) {
    m_PendingScript = std::make_unique<InputScript>(std::move(script));
    m_WindowInputIgnored = true;
}

void InputSystem::SetRecorder(std::unique_ptr<InputRecorder> recorder) { m_Recorder = std::move(recorder); }

void InputSystem::BeginFrame() {
    // Tried again each frame until a window exists, as AttachWindow sets the flag only on success.
    if (!m_WindowAttached) AttachWindow();
    // The screen has its size by now (a window opens before the first frame).
    const vec2 screen(static_cast<float>(Screen::GetWidth()), static_cast<float>(Screen::GetHeight()));
    if (m_PendingScript) {
        // Has to come before TakeFrame below, so that events due in this very frame are still
        // delivered in it.
        m_PendingScript->Schedule(m_Script, screen, Time::FrameCount());
        m_PendingScript.reset();
    }
    if (m_Recorder) m_Recorder->Begin(screen);
    StartFrame();
    // Window events first (they happened before this frame began), then the script's frame.
    m_Frame.clear();
    // Swapping leaves m_Queued empty but keeps both buffers' capacity. Events queued by handlers
    // during Notify wait for the next frame instead of growing the list being walked.
    m_Frame.swap(m_Queued);
    m_Script.TakeFrame(m_Frame);
    for (const InputEvent& e : m_Frame) {
        // Has to run before Apply, which empties m_Touching and m_KeyHeld, the two places
        // RecordCancel reads.
        if (m_Recorder && e.kind == InputEvent::Kind::CancelAll) RecordCancel();
        const Finger* finger = nullptr;
        if (Apply(e, finger) && m_Recorder) Record(e, finger);
    }
    // Set after the events so that fingers pressed in this frame get it too, and before TrackTap,
    // which compares scaled travel.
    const float scale = GetScaleToReference();
    for (Finger& f : m_Slots)
        if (f.m_InUse) f.m_ScaleToReference = scale;
    TrackTap();
    Notify();
}

void InputSystem::StartFrame() {
    // Released fingers kept their slots through the last frame so that listeners and
    // GetReleasedFingers could still read them; only now may Press reuse them.
    for (const Finger* released : m_Released) const_cast<Finger*>(released)->m_InUse = false;
    m_Released.clear();
    m_Pressed.clear();
    const float dt = Time::UnscaledDeltaTime();
    for (Finger& f : m_Slots) {
        if (!f.m_InUse) continue;
        if (!f.m_Touching) {  // a captured finger that went up: nobody listed it
            f.m_InUse = false;
            continue;
        }
        // Taken once per frame, before any event, so several moves within one frame add up to a
        // single step.
        f.m_LastPosition = f.m_Position;
        f.m_WentDown = false;
        f.m_Age += dt;
    }
    m_KeyDown.reset();
    m_KeyUp.reset();
    m_TapThisFrame = TapGesture{};
}

Finger* InputSystem::FindBySource(std::uint8_t source, std::int64_t id) {
    // A finger that has gone up no longer matches, even while its slot is in use, so an up and a
    // new down in one frame make two separate fingers.
    for (Finger& f : m_Slots)
        if (f.m_InUse && f.m_Touching && static_cast<std::uint8_t>(f.m_Source) == source && f.m_SourceId == id) return &f;
    return nullptr;
}

Finger* InputSystem::Press(std::uint8_t source, std::int64_t id, vec2 position) {
    Finger* slot = nullptr;
    for (Finger& f : m_Slots)
        if (!f.m_InUse) {
            slot = &f;
            break;
        }
    if (!slot) return nullptr;  // more fingers than anyone can use: the extra ones are ignored
    // Takes the lowest index not in use. Fingers released this frame still count: if finger 0 went
    // up and another goes down in the same frame, the new one becomes 1.
    int index = 0;
    while (FindFinger(index)) ++index;
    Finger& f = *slot;
    f = Finger{};
    f.m_InUse = true;
    f.m_Index = index;
    f.m_Source = static_cast<FingerSource>(source);
    f.m_SourceId = id;
    f.m_Position = f.m_LastPosition = f.m_StartPosition = position;
    f.m_Touching = true;
    f.m_WentDown = true;
    // Decided once, at the press: a captured finger stays captured until it lifts, even if the
    // overlay lets go of the pointer earlier.
    f.m_Captured = m_OverlayCapture;
    f.m_StartedOverUI = !f.m_Captured && m_UIHitTest && m_UIHitTest(position);
    if (!f.m_Captured) {
        m_Touching.push_back(&f);
        m_Pressed.push_back(&f);
    }
    return &f;
}

void InputSystem::Release(Finger& f) {
    f.m_Touching = false;
    f.m_WentUp = true;
    // Captured fingers were never listed, so there is nothing to move; StartFrame frees their
    // slot.
    if (f.m_Captured) return;
    std::erase(m_Touching, &f);
    m_Released.push_back(&f);
}

void InputSystem::ReleaseAll() {
    // Walks the slots rather than m_Touching, because Release erases from that list, and so that
    // captured fingers are let go as well.
    for (Finger& f : m_Slots)
        if (f.m_InUse && f.m_Touching) Release(f);
    m_KeyUp |= m_KeyHeld;
    m_KeyHeld.reset();
}

bool InputSystem::Apply(const InputEvent& e, const Finger*& finger) {
    finger = nullptr;
    switch (e.kind) {
        case InputEvent::Kind::FingerDown:
            if (Finger* f = FindBySource(e.source, e.id)) {
                f->m_Position = e.position;  // a lost "up": carry on with the same finger
                finger = f;
            } else {
                finger = Press(e.source, e.id, e.position);
            }
            return finger != nullptr;
        case InputEvent::Kind::FingerMove:
            if (Finger* f = FindBySource(e.source, e.id)) {
                f->m_Position = e.position;
                finger = f;
            }
            return finger != nullptr;
        case InputEvent::Kind::FingerUp:
            if (Finger* f = FindBySource(e.source, e.id)) {
                if (e.hasPosition) f->m_Position = e.position;
                Release(*f);
                finger = f;
            }
            return finger != nullptr;
        case InputEvent::Kind::KeyDown:
            // A key already held gives no second down. The overlay blocks only downs: a key held
            // before it took the keyboard can still come up below, and so does not stick.
            if (e.key == Key::Unknown || m_KeyHeld.test(Index(e.key)) || m_OverlayKeyboard) return false;
            m_KeyHeld.set(Index(e.key));
            m_KeyDown.set(Index(e.key));
            return true;
        case InputEvent::Kind::KeyUp:
            if (e.key == Key::Unknown || !m_KeyHeld.test(Index(e.key))) return false;
            m_KeyHeld.reset(Index(e.key));
            m_KeyUp.set(Index(e.key));
            return true;
        case InputEvent::Kind::CancelAll:
            ReleaseAll();
            return false;  // recorded beforehand, as the ups it makes
    }
    return false;
}

void InputSystem::Record(const InputEvent& e, const Finger* finger) {
    const std::uint64_t frame = Time::FrameCount();
    if (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp) {
        m_Recorder->KeyChange(frame, e.kind, e.key);
        return;
    }
    if (!finger || finger->IsCapturedByOverlay()) return;
    const vec2 screen(static_cast<float>(Screen::GetWidth()), static_cast<float>(Screen::GetHeight()));
    m_Recorder->Finger(frame, e.kind, finger->GetIndex(), finger->GetScreenPosition(), screen);
}

void InputSystem::RecordCancel() {
    // The format has no "cancel": it is the ups and key releases it causes.
    InputEvent up;
    up.kind = InputEvent::Kind::FingerUp;
    for (const Finger* f : m_Touching) Record(up, f);
    InputEvent keyUp;
    keyUp.kind = InputEvent::Kind::KeyUp;
    for (std::size_t k = 0; k < kKeyCount; ++k)
        if (m_KeyHeld.test(k)) {
            keyUp.key = static_cast<Key>(k);
            Record(keyUp, nullptr);
        }
}

void InputSystem::TrackTap() {
    // Age stays 0 in the frame that opens the session. The fresh TapSession also clears the
    // spoiled mark of the one before.
    if (!m_Tap.active && !m_Pressed.empty()) {
        m_Tap = TapSession{};
        m_Tap.active = true;
        m_Tap.start = m_Pressed.front()->GetStartScreenPosition();
    } else if (m_Tap.active) {
        m_Tap.age += Time::UnscaledDeltaTime();
    }
    if (!m_Tap.active) return;
    // Released fingers count too, so a touch that starts and ends within one frame still gives 1
    // and can be a tap.
    m_Tap.maxFingers = std::max(m_Tap.maxFingers, static_cast<int>(m_Touching.size() + m_Released.size()));
    if (m_Tap.age > kTapSeconds) m_Tap.spoiled = true;
    // Travel is in reference pixels: at a scale of 2, more than 20 screen pixels spoils the tap.
    // Released fingers are checked for movement in their last frame.
    for (const FingerList* list : {&m_Touching, &m_Released})
        for (const Finger* f : *list)
            if (glm::length(f->GetScaledTotalDelta()) > kTapTravel) m_Tap.spoiled = true;
    if (m_Touching.empty()) m_Tap.active = false;  // the session ends; Notify reports a tap
}

void InputSystem::Notify() {
    for (const Finger* f : m_Pressed) m_OnFingerDown.Invoke(*f);
    if (!m_Touching.empty()) m_OnGesture.Invoke(m_Touching);
    for (const Finger* f : m_Released) m_OnFingerUp.Invoke(*f);
    if (!m_Tap.active && !m_Tap.spoiled && m_Tap.maxFingers > 0) {
        m_TapThisFrame = TapGesture{m_Tap.maxFingers, m_Tap.start};
        // Zeroed so that the ended session is not reported again on the idle frames that follow.
        m_Tap.maxFingers = 0;
        m_OnTap.Invoke(m_TapThisFrame);
    }
}

}  // namespace engine
