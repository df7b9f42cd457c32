/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle. Setters and
 * drags end in Set, which clamps, stores, updates the visuals and then notifies if the value
 * changed. Dragging runs the mapping backwards: a screen position becomes a fraction of the track,
 * then a value. Both directions use the same axis and reversal helpers, so they must stay in step.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RS_REGISTER(Slider, "Slider") {
    b.Field<&Slider::m_FillRect>("m_FillRect");
    b.Field<&Slider::m_HandleRect>("m_HandleRect");
    b.Field<&Slider::m_Direction>("m_Direction");
    b.Field<&Slider::m_MinValue>("m_MinValue");
    b.Field<&Slider::m_MaxValue>("m_MaxValue");
    b.Field<&Slider::m_WholeNumbers>("m_WholeNumbers");
    b.Field<&Slider::m_Value>("m_Value");
    b.Field<&Slider::m_OnValueChanged>("m_OnValueChanged");
    b.Method<&Slider::SetValue>("SetValue");
    b.Method<&Slider::SetNormalizedValue>("SetNormalizedValue");
}

namespace {
int Axis(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

}  // namespace

void Slider::Awake() {
    Selectable::Awake();
    // Stores the clamped value directly, so loading an out-of-range value notifies nobody.
    m_Value = ClampValue(m_Value);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// Accepts a range whose minimum is above its maximum by sorting the two first. NaN and infinities
// become the lower bound.
float Slider::ClampValue(float value) const {
    const float lo = std::min(m_MinValue, m_MaxValue), hi = std::max(m_MinValue, m_MaxValue);
    value = std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
    return m_WholeNumbers ? std::round(value) : value;
}

// Clamps again because the value and range are public fields that can be changed without going
// through Set.
float Slider::GetValue() const { return ClampValue(m_Value); }

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::GetNormalizedValue() const {
    if (m_MaxValue == m_MinValue) return 0;
    // Also holds for a descending range: from 10 to 0, the value 7 gives (7 - 10) / (0 - 10) =
    // 0.3.
    return std::clamp((GetValue() - m_MinValue) / (m_MaxValue - m_MinValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float normalized) { SetValue(m_MinValue + (m_MaxValue - m_MinValue) * std::clamp(normalized, 0.f, 1.f)); }

void Slider::SetRange(float minValue, float maxValue) {
    m_MinValue = minValue;
    m_MaxValue = maxValue;
    // Re-applies the current value, so listeners hear of it only if the new range moves it: 8
    // under a range of 0 to 5 becomes 5 and notifies.
    Set(m_Value, true);
}

void Slider::Set(float value, bool notify) {
    value = ClampValue(value);
    const bool changed = value != m_Value;
    m_Value = value;
    // Done before notifying, so listeners find the fill and handle already in place.
    UpdateVisuals();
    if (changed && notify) Notify();
}

void Slider::UpdateVisuals() {
    const float n = GetNormalizedValue();
    const int axis = Axis(m_Direction);
    const bool reversed = Reversed(m_Direction);
    if (RectTransform* fill = m_FillRect.Get()) {
        vec2 lo(0), hi(1);
        auto* image = fill->GetGameObject().GetComponent<Image>();
        // A filled image shows the value by its fill amount, so its rect keeps the full 0 to 1
        // anchors. Otherwise the rect itself is stretched: at 0.25 from right to left it spans
        // 0.75 to 1.
        if (image && image->m_Type == ImageType::Filled) {
            image->SetFillAmount(n);
        } else if (reversed) {
            lo[axis] = 1 - n;
        } else {
            hi[axis] = n;
        }
        if (fill->GetAnchorMin() != lo || fill->GetAnchorMax() != hi) fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        vec2 lo(0), hi(1);
        // Equal anchors pin the handle to one point along the axis, while it still stretches
        // across the other.
        lo[axis] = hi[axis] = reversed ? 1 - n : n;
        if (handle->GetAnchorMin() != lo || handle->GetAnchorMax() != hi) handle->SetAnchors(lo, hi);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The track is the parent of the fill (or of the handle): values map onto its length.
    RectTransform* part = m_FillRect ? m_FillRect.Get() : m_HandleRect.Get();
    Transform* parent = part ? part->GetTransform().GetParent() : nullptr;
    RectTransform* track = parent ? parent->GetGameObject().GetComponent<RectTransform>() : GetGameObject().GetComponent<RectTransform>();
    if (!track) return;
    vec2 local;
    if (!track->ScreenToLocal(e.position, local)) return;
    const int axis = Axis(m_Direction);
    const UIRect& r = track->GetRect();
    if (r.size[axis] <= 0) return;
    // With a track starting at -100 and 200 long, a press at -50 gives 0.25, or 0.75 when
    // reversed. Positions beyond the ends stick to the nearest end.
    float t = std::clamp((local[axis] - r.min[axis]) / r.size[axis], 0.f, 1.f);
    if (Reversed(m_Direction)) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base runs first, so the press and selection are recorded before the value moves.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnBeginDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::Notify() {
    // Read once, so code listeners and authored calls get the same number.
    const float value = GetValue();
    m_ValueChanged.Invoke(value);
    // Authored calls that give no argument of their own receive the value.
    MethodArg arg;
    arg.kind = MethodArg::Kind::Float;
    arg.f = value;
    m_OnValueChanged.InvokeWith(arg);
}

}  // namespace engine
