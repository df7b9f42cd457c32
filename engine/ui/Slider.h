#pragma once
#include "engine/core/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/input/Notification.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between a minimum and a maximum, shown by a fill rect (stretched to the value, or
/// the fill amount of a filled image on it) and a handle (moved to it), and set by pressing
/// and dragging along the fill rect's parent. `m_OnValueChanged` runs when the value changes:
/// authored calls that give no argument of their own receive the value (a float method).
class Slider : public Selectable {
    RS_CLASS(Slider, Selectable)
public:
    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    SliderDirection m_Direction = SliderDirection::LeftToRight;
    float m_MinValue = 0;
    float m_MaxValue = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;
    PersistentEvent m_OnValueChanged;

    void Awake() override;
    void OnEnable() override;

    float GetValue() const;
    /// Clamped to the range (and rounded with whole numbers); notifies when it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float GetNormalizedValue() const;
    void SetNormalizedValue(float normalized);
    float GetMinValue() const { return m_MinValue; }
    float GetMaxValue() const { return m_MaxValue; }
    void SetRange(float minValue, float maxValue);

    /// Code listeners, told the new value.
    Notification<float>& OnValueChanged() { return m_ValueChanged; }

    std::uint32_t GetHandledEvents() const override { return Selectable::GetHandledEvents() | kBeginDrag | kDrag; }
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

    /// Moves the fill and the handle to the value.
    void UpdateVisuals();

private:
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    void UpdateDrag(const PointerEventData& e);
    void Notify();
    Notification<float> m_ValueChanged;
};

}  // namespace engine

RS_ENUM(engine::SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
