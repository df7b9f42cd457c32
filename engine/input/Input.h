#pragma once
#include "engine/input/Finger.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Key.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

/// Static access to the current world's input (its InputSystem, made on first use).
///
///   m_GestureId = Input::OnGesture().Add([this](const FingerList& f) { OnGesture(f); });  // OnEnable
///   Input::OnGesture().Remove(m_GestureId);                                                // OnDisable
class Input {
public:
    static InputSystem& System();

    static const FingerList& GetFingers() { return System().GetFingers(); }
    static int GetFingerCount() { return System().GetFingerCount(); }
    static bool GetKey(Key key) { return System().GetKey(key); }
    /// The key went down during this frame.
    static bool GetKeyDown(Key key) { return System().GetKeyDown(key); }
    static bool GetKeyUp(Key key) { return System().GetKeyUp(key); }
    static bool GetMousePosition(vec2& out) { return System().GetMousePosition(out); }

    static Notification<const Finger&>& OnFingerDown() { return System().OnFingerDown(); }
    /// Once per frame while at least one finger touches, with the touching fingers.
    static Notification<const FingerList&>& OnGesture() { return System().OnGesture(); }
    static Notification<const Finger&>& OnFingerUp() { return System().OnFingerUp(); }
    static Notification<const TapGesture&>& OnTap() { return System().OnTap(); }

    static ScriptedInput& Script() { return System().Script(); }
};

}  // namespace engine
