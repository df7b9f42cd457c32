#pragma once
#include "engine/core/Math.h"
#include "engine/core/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/input/Notification.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class RectTransform;

/// An on-screen stick. A finger that goes down on the joystick's area (its object's raycast
/// target, often a transparent image over the lower screen) and drags moves the handle within
/// the background; the stick's position, x and y from -1 to 1 with a length of at most 1, goes
/// to `m_OnValueChanged` (authored calls with no argument of their own receive it as a
/// 2-vector: "OnJoystickMove") and to code listeners, whenever it changes. Releasing returns it
/// to (0, 0). With `m_Floating` the stick jumps to where the finger went down; with
/// `m_HideWhenIdle` its background shows only while held. The handle is a child of the background.
class Joystick : public PointerHandler {
    RS_CLASS(Joystick, PointerHandler)
public:
    Ref<RectTransform> m_Background;
    Ref<RectTransform> m_Handle;
    /// How far the handle travels from the centre, as a share of the background's half width.
    float m_HandleRange = 1;
    /// Positions shorter than this read as (0, 0).
    float m_DeadZone = 0;
    bool m_Floating = true;
    bool m_HideWhenIdle = true;
    PersistentEvent m_OnValueChanged;

    void Awake() override;
    void OnDisable() override;

    vec2 GetValue() const { return m_Value; }
    bool IsHeld() const { return m_Held; }
    Notification<vec2>& OnValueChanged() { return m_ValueChanged; }

    std::uint32_t GetHandledEvents() const override { return kPointerDown | kPointerUp | kBeginDrag | kDrag; }
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    void Follow(vec2 screenPoint);
    void SetValue(vec2 value);
    void Release();
    void ShowBackground(bool shown);

    vec2 m_Value{0};
    vec2 m_RestPosition{0};  // the background's anchored position as authored
    int m_Pointer = -2;      // the pointer that holds the stick
    bool m_Held = false;
    Notification<vec2> m_ValueChanged;
};

}  // namespace engine
