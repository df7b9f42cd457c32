#pragma once
#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/input/Finger.h"
#include "engine/input/Key.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/Notification.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

using FingerList = std::vector<const Finger*>;

/// A tap of one or more fingers: they all went down and up again quickly, without travelling.
struct TapGesture {
    int fingerCount = 0;
    vec2 screenPosition{0};  // where the first finger went down
};

/// The input of one world: fingers (touch, mouse, scripts), their gestures and the keyboard.
///
/// Each frame, after the window has pumped its events, BeginFrame applies what arrived (window
/// events and one frame of the script, in that order), then notifies: finger down, the gesture
/// (once, while at least one finger touches, with the touching fingers in the order they went
/// down), finger up, tap. Game code reads it through `Input`.
class InputSystem final : public EngineSystem {
public:
    static constexpr int kMaxFingers = 10;
    /// A tap lasts at most this long ...
    static constexpr float kTapSeconds = 0.35f;
    /// ... and no finger travels further than this, in reference pixels.
    static constexpr float kTapTravel = 40.f;

    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// After the window (1000), so a frame sees the events pumped in that frame.
    int GetOrder() const override { return 1100; }
    void BeginFrame() override;

    /// The touching fingers, in the order they went down.
    const FingerList& GetFingers() const { return m_Touching; }
    /// Fingers that went up this frame.
    const FingerList& GetReleasedFingers() const { return m_Released; }
    int GetFingerCount() const { return static_cast<int>(m_Touching.size()); }
    const Finger* FindFinger(int index) const;

    bool GetKey(Key key) const { return m_KeyHeld.test(Index(key)); }
    bool GetKeyDown(Key key) const { return m_KeyDown.test(Index(key)); }
    bool GetKeyUp(Key key) const { return m_KeyUp.test(Index(key)); }

    /// The mouse pointer over the window (hover, no button needed); false when there is none.
    bool GetMousePosition(vec2& out) const;

    /// The tap that ended this frame, or null.
    const TapGesture* GetTap() const { return m_TapThisFrame.fingerCount > 0 ? &m_TapThisFrame : nullptr; }

    Notification<const Finger&>& OnFingerDown() { return m_OnFingerDown; }
    Notification<const FingerList&>& OnGesture() { return m_OnGesture; }
    Notification<const Finger&>& OnFingerUp() { return m_OnFingerUp; }
    Notification<const TapGesture&>& OnTap() { return m_OnTap; }

    ScriptedInput& Script() { return m_Script; }

    /// Scaled movement is screen movement times reference / screen, with the canvas scaler's rule
    /// (match 0 = width, 1 = height, between = geometric blend). Default 1080 x 1920, match width.
    void SetReferenceResolution(vec2 resolution, float matchWidthOrHeight);
    vec2 GetReferenceResolution() const { return m_Reference; }
    float GetMatchWidthOrHeight() const { return m_Match; }
    /// The factor from screen pixels to reference pixels at the current screen size.
    float GetScaleToReference() const;

    /// Asked when a finger goes down: is that point over a raycast target of the UI? (Set by the UI.)
    void SetUIHitTest(std::function<bool(vec2)> test) { m_UIHitTest = std::move(test); }
    /// Set each frame by a tool overlay (the debug panel) that wants the pointer: fingers that go
    /// down meanwhile are marked captured and left out of gestures and taps.
    void SetPointerCapturedByOverlay(bool captured) { m_OverlayCapture = captured; }
    bool IsPointerCapturedByOverlay() const { return m_OverlayCapture; }
    /// Likewise for typing into an overlay: keys that go down meanwhile do not reach the game.
    void SetKeyboardCapturedByOverlay(bool captured) { m_OverlayKeyboard = captured; }

    /// Queues a raw event for the next BeginFrame (the window bridge and tests use it).
    void QueueEvent(const InputEvent& e) { m_Queued.push_back(e); }

    /// Plays an input script (--input) through the scripted input, from the next frame: its
    /// frames are frame counts, and it scales to the screen size of that frame. The script takes
    /// the window's place: the window's own pointer, touches and keys no longer reach the game,
    /// so a mouse that strays over the window cannot change a replay.
    void PlayScript(InputScript script);
    /// The window's own pointer, touches and keys no longer reach the game (a bot plays in the
    /// player's place, through the script).
    void IgnoreWindowInput() { m_WindowInputIgnored = true; }
    /// Writes every happening that reaches the game from now on (window and script alike) to
    /// `recorder` (--record-input); a finger held by a tool overlay is left out, as the game
    /// never sees it.
    void SetRecorder(std::unique_ptr<InputRecorder> recorder);

private:
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    void StartFrame();
    /// Applies one happening; true when it changed anything (a move of no known finger does not).
    bool Apply(const InputEvent& e, const Finger*& finger);
    void Record(const InputEvent& e, const Finger* finger);
    void RecordCancel();
    Finger* FindBySource(std::uint8_t source, std::int64_t id);
    Finger* Press(std::uint8_t source, std::int64_t id, vec2 position);
    void Release(Finger& f);
    void ReleaseAll();
    void TrackTap();
    void Notify();
    void AttachWindow();
    void DetachWindow();
    void OnWindowEvent(const void* sdlEvent);

    std::array<Finger, kMaxFingers> m_Slots{};
    FingerList m_Touching, m_Released, m_Pressed;
    std::bitset<kKeyCount> m_KeyHeld, m_KeyDown, m_KeyUp;
    std::vector<InputEvent> m_Queued, m_Frame;
    ScriptedInput m_Script;
    std::unique_ptr<InputScript> m_PendingScript;
    std::unique_ptr<InputRecorder> m_Recorder;

    Notification<const Finger&> m_OnFingerDown;
    Notification<const FingerList&> m_OnGesture;
    Notification<const Finger&> m_OnFingerUp;
    Notification<const TapGesture&> m_OnTap;

    vec2 m_Reference{1080, 1920};
    float m_Match = 0;
    std::function<bool(vec2)> m_UIHitTest;
    bool m_OverlayCapture = false;
    bool m_OverlayKeyboard = false;

    // A touch session runs from the first finger down to the last finger up; it is a tap when
    // it is short and nothing travelled.
    struct TapSession {
        bool active = false, spoiled = false;
        int maxFingers = 0;
        float age = 0;
        vec2 start{0};
    } m_Tap;
    TapGesture m_TapThisFrame;

    vec2 m_Mouse{0};
    bool m_HasMouse = false;
    int m_WindowListener = -1;
    bool m_WindowAttached = false;
    bool m_WindowInputIgnored = false;  // an input script plays in its place
};

}  // namespace engine
