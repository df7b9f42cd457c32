/*
 * Turns one pointer's presses and drags into a stick vector and moves the background and handle to
 * show it. A press claims the stick and stores the pointer's id, drags from that id go through
 * Follow, and lifting it or disabling the component goes through Release. Both paths end in
 * SetValue, which informs listeners.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RS_REGISTER(Joystick, "Joystick") {
    b.Field<&Joystick::m_Background>("m_Background");
    b.Field<&Joystick::m_Handle>("m_Handle");
    b.Field<&Joystick::m_HandleRange>("m_HandleRange");
    b.Field<&Joystick::m_DeadZone>("m_DeadZone");
    b.Field<&Joystick::m_Floating>("m_Floating");
    b.Field<&Joystick::m_HideWhenIdle>("m_HideWhenIdle");
    b.Field<&Joystick::m_OnValueChanged>("m_OnValueChanged");
}

void Joystick::Awake() {
    // Read once, before any press can move the background; Release puts a floating stick back
    // here.
    if (RectTransform* bg = m_Background.Get()) m_RestPosition = bg->GetAnchoredPosition();
    ShowBackground(!m_HideWhenIdle);
}

void Joystick::OnDisable() { Release(); }

void Joystick::ShowBackground(bool shown) {
    if (RectTransform* bg = m_Background.Get()) bg->GetGameObject().SetActive(shown);
}

void Joystick::OnPointerDown(PointerEventData& e) {
    if (m_Held) return;  // one finger steers
    m_Held = true;
    m_Pointer = e.pointerId;
    RectTransform* bg = m_Background.Get();
    ShowBackground(true);
    if (bg && m_Floating) {
        // Put the stick's centre under the finger, in the background's parent space.
        if (const Transform* parent = bg->GetTransform().GetParent())
            if (const auto* parentRect = parent->GetGameObject().GetComponent<RectTransform>()) {
                vec2 local;
                if (parentRect->ScreenToLocal(e.position, local)) {
                    const vec3 p = bg->GetTransform().GetLocalPosition();
                    bg->GetTransform().SetLocalPosition(vec3(local, p.z));
                }
            }
    }
    // Runs after the background has moved, so the offset is measured from its new centre. With a
    // centred pivot, a floating stick starts at (0, 0).
    Follow(e.position);
}

void Joystick::OnBeginDrag(PointerEventData& e) {
    if (m_Held && e.pointerId == m_Pointer) Follow(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (m_Held && e.pointerId == m_Pointer) Follow(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (m_Held && e.pointerId == m_Pointer) Release();
}

void Joystick::Follow(vec2 screenPoint) {
    const RectTransform* bg = m_Background.Get();
    if (!bg) return;
    vec2 local;
    if (!bg->ScreenToLocal(screenPoint, local)) return;
    // A background 200 wide with range 1 has a radius of 100, so a finger 50 to the right gives
    // (0.5, 0). The lower bound avoids dividing by zero.
    const float radius = std::max(bg->GetSize().x * 0.5f * m_HandleRange, 1e-3f);
    vec2 v = (local - bg->GetRect().Center()) / radius;
    const float length = glm::length(v);
    if (length > 1) v /= length;
    // Values past the dead zone are not rescaled: with 0.2, a length of 0.21 stays 0.21.
    if (length < m_DeadZone) v = vec2(0);
    if (RectTransform* handle = m_Handle.Get()) {
        const vec3 p = handle->GetTransform().GetLocalPosition();
        handle->GetTransform().SetLocalPosition(vec3(bg->GetRect().Center() + v * radius, p.z));
    }
    SetValue(v);
}

void Joystick::Release() {
    const bool wasHeld = m_Held;
    m_Held = false;
    // -2 matches neither a finger's index nor the hovering mouse's -1.
    m_Pointer = -2;
    if (RectTransform* handle = m_Handle.Get()) {
        const vec3 p = handle->GetTransform().GetLocalPosition();
        if (const RectTransform* bg = m_Background.Get()) handle->GetTransform().SetLocalPosition(vec3(bg->GetRect().Center(), p.z));
    }
    // OnDisable can arrive with nothing held; the background is then left where it is.
    if (RectTransform* bg = m_Background.Get(); bg && m_Floating && wasHeld) bg->SetAnchoredPosition(m_RestPosition);
    if (m_HideWhenIdle) ShowBackground(false);
    SetValue(vec2(0));
}

void Joystick::SetValue(vec2 value) {
    if (value == m_Value) return;
    // Stored before the calls, so a listener that reads GetValue sees the new value.
    m_Value = value;
    m_ValueChanged.Invoke(value);
    m_OnValueChanged.InvokeWith(MethodArg::FromVec2(value));
}

}  // namespace engine
