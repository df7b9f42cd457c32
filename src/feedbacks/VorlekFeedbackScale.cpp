/*
 * Plays curve-driven scale motions on one target as routines that advance once per frame.
 * CustomPlay chooses between a pulse and a move to DestinationScale, then StartRoutine runs
 * AnimateScale or ScaleToDestination, which get each frame's value from PulseScale or MoveScale.
 * InitialScale is shared: initialisation and the start of a motion write it, CustomReset puts it
 * back. The recorded pulse handle decides whether a new play is refused, and the list of additive
 * handles decides whether a new additive pulse may take a fresh base.
 */
#include "feedbacks/VorlekFeedbackScale.h"

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/core/Time.h"

namespace Vorlek::Feedbacks {

using engine::vec3;

RS_REGISTER(VorlekFeedbackScale, "VorlekFeedbackScale") {
    b.Field<&VorlekFeedbackScale::Mode>("Mode");
    b.Field<&VorlekFeedbackScale::TimeScale>("TimeScale");
    b.Field<&VorlekFeedbackScale::AnimateScaleTarget>("AnimateScaleTarget");
    b.Field<&VorlekFeedbackScale::AnimateScaleDuration>("AnimateScaleDuration");
    b.Field<&VorlekFeedbackScale::RemapCurveZero>("RemapCurveZero");
    b.Field<&VorlekFeedbackScale::RemapCurveOne>("RemapCurveOne");
    b.Field<&VorlekFeedbackScale::Offset>("Offset");
    b.Field<&VorlekFeedbackScale::AnimateX>("AnimateX");
    b.Field<&VorlekFeedbackScale::AnimateY>("AnimateY");
    b.Field<&VorlekFeedbackScale::AnimateZ>("AnimateZ");
    b.Field<&VorlekFeedbackScale::AnimateScaleX>("AnimateScaleX");
    b.Field<&VorlekFeedbackScale::AnimateScaleY>("AnimateScaleY");
    b.Field<&VorlekFeedbackScale::AnimateScaleZ>("AnimateScaleZ");
    b.Field<&VorlekFeedbackScale::AllowAdditivePlays>("AllowAdditivePlays");
    b.Field<&VorlekFeedbackScale::DestinationScale>("DestinationScale");
}

namespace {
// Begins and ends at 0, so a pulse with Offset 0 starts and finishes on its remap zero. The peak
// of 1.5 overshoots remap one.
engine::AnimationCurve PulseCurve() { return engine::AnimationCurve({{0, 0}, {0.3f, 1.5f}, {1, 0}}); }
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// Both routines ask this of all three curves, so one empty curve stops the motion even when its
// axis is not animated.
bool HasKeys(const engine::AnimationCurve* c) { return c && !c->IsEmpty(); }
}  // namespace

VorlekFeedbackScale::VorlekFeedbackScale() : AnimateScaleX(PulseCurve()), AnimateScaleY(PulseCurve()), AnimateScaleZ(PulseCurve()) {}

// Gives CustomReset a scale to restore before any motion has run. Without an active step and a
// target, InitialScale keeps its default of 1.
void VorlekFeedbackScale::CustomInitialization(engine::GameObject&) {
    if (IsActive() && AnimateScaleTarget) InitialScale = AnimateScaleTarget->GetLocalScale();
}

float VorlekFeedbackScale::MotionFrameTime() const {
    return TimeScale == TimeScales::Unscaled ? engine::Time::UnscaledDeltaTime() : GetFrameTime();
}

// CustomPlay adds a pulse's handle only after StartRoutine returns.
bool VorlekFeedbackScale::AdditivePulseRuns() const {
    return std::any_of(m_AdditivePulses.begin(), m_AdditivePulses.end(), [](const engine::RoutineHandle& h) { return h.IsRunning(); });
}

void VorlekFeedbackScale::CustomPlay(const vec3&, float intensity) {
    engine::Transform* target = AnimateScaleTarget.Get();
    if (!IsActive() || !target) return;
    const float m = ComputeIntensity(intensity);
    if (!CanPlay()) return;
    if (Mode == Modes::ToDestination) {
        // The move's handle is not recorded, so IsPulsing reports on pulses only.
        if (AllowAdditivePlays || !IsPulsing()) StartRoutine(ScaleToDestination());
        return;
    }
    if (!AllowAdditivePlays && IsPulsing()) return;
    // The intensity scales the pulse's height above its rest value, so every pulse comes back.
    const float remapZero = RemapCurveZero;
    // With remap 1 to 2 and m = 0.5, remap one becomes 1.5 and the default curve peaks at 1 + 1.5
    // × 0.5 = 1.75, still resting at 1.
    const float remapOne = RemapCurveZero + m * (RemapCurveOne - RemapCurveZero);
    // Finished handles go first, so the list does not grow with each additive play.
    std::erase_if(m_AdditivePulses, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
    // The duration is fixed here for the whole pulse, whereas ScaleToDestination reads it again on
    // each pass.
    m_Pulse = StartRoutine(AnimateScale(target, vec3(0), GetDuration(), &AnimateScaleX, &AnimateScaleY, &AnimateScaleZ, remapZero, remapOne));
    // A pulse that returned at once, for example with duration 0, is not running and stays out of
    // the list.
    if (Mode == Modes::Additive && m_Pulse.IsRunning()) m_AdditivePulses.push_back(m_Pulse);
}

// Axes that are not animated return the target's present scale, so changes made to them elsewhere
// survive the pulse.
vec3 VorlekFeedbackScale::PulseScale(const engine::Transform& target, const vec3& start, float t, float z0, float z1) const {
    const vec3 now = target.GetLocalScale();
    const bool additive = Mode == Modes::Additive;
    auto axis = [&](bool animate, const engine::AnimationCurve& curve, int a) {
        if (!animate) return now[a];
        // Offset is added before the remap and so is stretched by it: 0.1 adds 0.1 with remap 1 to
        // 2, but 0.2 with 1 to 3.
        const float v = z0 + (curve.Evaluate(t) + Offset) * (z1 - z0);
        // With start 2, remap 0 to 1 and a curve value of 1.5, an additive pulse gives 3.5 and an
        // absolute one 1.5.
        return additive ? v + start[a] : v;
    };
    return {axis(AnimateX, AnimateScaleX, 0), axis(AnimateY, AnimateScaleY, 1), axis(AnimateZ, AnimateScaleZ, 2)};
}

vec3 VorlekFeedbackScale::MoveScale(const vec3& start, float t) const {
    auto axis = [&](bool animate, const engine::AnimationCurve& curve, int a) {
        // A curve value above 1 overshoots: from 1 towards 0.5, a value of 1.5 gives 1 − 0.5 × 1.5
        // = 0.25.
        return animate ? start[a] + (DestinationScale[a] - start[a]) * (curve.Evaluate(t) + Offset) : NewScale[a];
    };
    return {axis(AnimateX, AnimateScaleX, 0), axis(AnimateY, AnimateScaleY, 1), axis(AnimateZ, AnimateScaleZ, 2)};
}

engine::Routine VorlekFeedbackScale::AnimateScale(engine::Transform* target, vec3, float duration, const engine::AnimationCurve* curveX,
                                                  const engine::AnimationCurve* curveY, const engine::AnimationCurve* curveZ, float z0,
                                                  float z1) {
    // Rejecting durations that are not positive also protects the division by duration below.
    if (!target || !HasKeys(curveX) || !HasKeys(curveY) || !HasKeys(curveZ) || !(duration > 0)) co_return;
    engine::Ref<engine::Transform> ref(target);
    // Read once, so the direction cannot flip halfway through the motion.
    const bool reversed = IsReversed();
    // Each pulse keeps its own start; additive pulses that overlap share the scale from before
    // the first of them, so they never ratchet the target up.
    if (Mode == Modes::Additive) {
        if (!AdditivePulseRuns()) m_AdditiveBase = target->GetLocalScale();
        InitialScale = m_AdditiveBase;
    } else {
        InitialScale = target->GetLocalScale();
    }
    const vec3 start = InitialScale;
    float journey = reversed ? duration : 0.f;
    while (journey >= 0 && journey <= duration) {
        // The target may be destroyed while the routine waits for a frame, so the reference is
        // tested again on each pass.
        if (!ref) co_return;
        ref->SetLocalScale(PulseScale(*ref, start, Clamp01(journey / duration), z0, z1));
        journey += reversed ? -MotionFrameTime() : MotionFrameTime();
        engine::Wait::Awaiter frame = engine::Wait::NextFrame();
        co_await frame;
    }
    // Frame steps rarely land exactly on the end, so the closing value is written separately.
    if (ref) ref->SetLocalScale(PulseScale(*ref, start, GetFinalNormalizedTime(), z0, z1));
}

engine::Routine VorlekFeedbackScale::ScaleToDestination() {
    engine::Ref<engine::Transform> ref = AnimateScaleTarget;
    if (!ref || !HasKeys(&AnimateScaleX) || !HasKeys(&AnimateScaleY) || !HasKeys(&AnimateScaleZ)) co_return;
    const bool reversed = IsReversed();
    InitialScale = NewScale = ref->GetLocalScale();
    const vec3 start = InitialScale;
    float journey = reversed ? GetDuration() : 0.f;
    // Testing for a positive duration first skips the loop, and its division, when the duration is
    // 0.
    while (GetDuration() > 0 && journey >= 0 && journey <= GetDuration()) {
        if (!ref) co_return;
        NewScale = MoveScale(start, Clamp01(journey / GetDuration()));
        ref->SetLocalScale(NewScale);
        journey += reversed ? -MotionFrameTime() : MotionFrameTime();
        engine::Wait::Awaiter frame = engine::Wait::NextFrame();
        co_await frame;
    }
    // Writes the exact end of the move, whatever value the curve finishes on; a reversed move ends
    // at its start scale.
    if (ref) ref->SetLocalScale(reversed ? start : DestinationScale);
}

void VorlekFeedbackScale::CustomReset() {
    if (AnimateScaleTarget) AnimateScaleTarget->SetLocalScale(InitialScale);
}

void VorlekFeedbackScale::OnPlayerDisabled() {
    // The player's routines have ended: the next play starts at once.
    m_Pulse = {};
    // With no handles left, the next additive pulse takes its base from the target's current
    // scale.
    m_AdditivePulses.clear();
}

}  // namespace Vorlek::Feedbacks
