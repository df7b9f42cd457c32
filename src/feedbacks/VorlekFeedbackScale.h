#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackStep.h"
#include "engine/serialize/AnimationCurve.h"

namespace Vorlek::Feedbacks {

/// Animates the local scale of one target:
///  - Absolute: a curve-driven pulse that replaces the scale, value = zero + curve × (one − zero)
///    per animated axis (with the defaults 1 → 2.5 at 30 % of the time → 1). The intensity scales
///    the pulse's height, never its rest: a pulse at any intensity ends where it started from.
///  - Additive: the same pulse added to the scale the target had when the motion started.
///    Overlapping additive plays all pulse around the scale from before the first of them.
///  - ToDestination: a move from the current scale to DestinationScale along the curve
///    (start + (destination − start) × curve); the remap values play no part.
/// A pulse of duration 0 changes nothing and does not block the next play; a move of duration 0
/// sets the destination at once.
class VorlekFeedbackScale : public engine::FeedbackStep {
    RS_CLASS(VorlekFeedbackScale, engine::FeedbackStep)
public:
    enum class Modes : std::int32_t { Absolute = 0, Additive = 1, ToDestination = 2 };
    enum class TimeScales : std::int32_t { Scaled = 0, Unscaled = 1 };

    VorlekFeedbackScale();

    Modes Mode = Modes::Absolute;
    TimeScales TimeScale = TimeScales::Scaled;
    engine::Ref<engine::Transform> AnimateScaleTarget;
    float AnimateScaleDuration = 0.2f;
    float RemapCurveZero = 1;
    float RemapCurveOne = 2;
    float Offset = 0;
    bool AnimateX = true;
    bool AnimateY = true;
    bool AnimateZ = true;
    engine::AnimationCurve AnimateScaleX;
    engine::AnimationCurve AnimateScaleY;
    engine::AnimationCurve AnimateScaleZ;
    bool AllowAdditivePlays = false;
    engine::vec3 DestinationScale{0.5f};

    float GetDuration() const override { return ApplyTimeMultiplier(AnimateScaleDuration); }
    void SetDuration(float seconds) override { AnimateScaleDuration = seconds; }
    void OnPlayerDisabled() override;

    /// The target's scale when initialised or when the latest motion started.
    const engine::vec3& GetInitialScale() const { return InitialScale; }
    /// Whether a recorded pulse runs (it blocks non-additive plays).
    bool IsPulsing() const { return m_Pulse.IsRunning(); }

protected:
    void CustomInitialization(engine::GameObject& owner) override;
    void CustomPlay(const engine::vec3& position, float intensity) override;
    void CustomReset() override;

    virtual engine::Routine ScaleToDestination();
    /// The pulse; `vector` is not used (kept for the routine's authored signature).
    virtual engine::Routine AnimateScale(engine::Transform* target, engine::vec3 vector, float duration, const engine::AnimationCurve* curveX,
                                         const engine::AnimationCurve* curveY, const engine::AnimationCurve* curveZ, float remapZero,
                                         float remapOne);

private:
    engine::vec3 PulseScale(const engine::Transform& target, const engine::vec3& start, float t, float remapZero, float remapOne) const;
    /// The destination move's scale at time t (axes that are not animated keep NewScale).
    engine::vec3 MoveScale(const engine::vec3& start, float t) const;
    float MotionFrameTime() const;
    bool AdditivePulseRuns() const;

    engine::vec3 InitialScale{1};
    engine::vec3 NewScale{1};
    engine::RoutineHandle m_Pulse;                        // the recorded pulse
    std::vector<engine::RoutineHandle> m_AdditivePulses;  // additive pulses running together
    engine::vec3 m_AdditiveBase{1};                       // the scale they all pulse around
};

}  // namespace Vorlek::Feedbacks

RS_ENUM(Vorlek::Feedbacks::VorlekFeedbackScale::Modes, Absolute, Additive, ToDestination)
RS_ENUM(Vorlek::Feedbacks::VorlekFeedbackScale::TimeScales, Scaled, Unscaled)
