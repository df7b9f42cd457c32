/*
 * Moves a list of targets between two points, along a curve per axis, or to a random point.
 * CustomInitialization sizes the per-target arrays and notes rects and start positions; CustomPlay
 * starts AnimateSequence, which passes the usable targets in order to Animate, and that starts a
 * MoveFromTo or MoveAlongCurve routine for the chosen mode. The routines address a target by its
 * index and go through SetPosition, which hides the coordinate space. The arrays therefore have to
 * match AnimatePositionTargets in length, and m_Motions tells whether a target is still under way.
 */
#include "feedbacks/VorlekFeedbackPosition.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace Vorlek::Feedbacks {

using engine::vec3;

RS_REGISTER(VorlekFeedbackPosition, "VorlekFeedbackPosition") {
    b.Field<&VorlekFeedbackPosition::AnimatePositionTargets>("AnimatePositionTargets");
    b.Field<&VorlekFeedbackPosition::Mode>("Mode");
    b.Field<&VorlekFeedbackPosition::TimeScale>("TimeScale");
    b.Field<&VorlekFeedbackPosition::Space>("Space");
    b.Field<&VorlekFeedbackPosition::AnimatePositionDuration>("AnimatePositionDuration");
    b.Field<&VorlekFeedbackPosition::AnimateDurationBetweenTargets>("AnimateDurationBetweenTargets");
    b.Field<&VorlekFeedbackPosition::AnimatePositionCurve>("AnimatePositionCurve");
    b.Field<&VorlekFeedbackPosition::RemapCurveZero>("RemapCurveZero");
    b.Field<&VorlekFeedbackPosition::RemapCurveOne>("RemapCurveOne");
    b.Field<&VorlekFeedbackPosition::AnimateX>("AnimateX");
    b.Field<&VorlekFeedbackPosition::AnimateY>("AnimateY");
    b.Field<&VorlekFeedbackPosition::AnimateZ>("AnimateZ");
    b.Field<&VorlekFeedbackPosition::AnimatePositionCurveX>("AnimatePositionCurveX");
    b.Field<&VorlekFeedbackPosition::AnimatePositionCurveY>("AnimatePositionCurveY");
    b.Field<&VorlekFeedbackPosition::AnimatePositionCurveZ>("AnimatePositionCurveZ");
    b.Field<&VorlekFeedbackPosition::AllowAdditivePlays>("AllowAdditivePlays");
    b.Field<&VorlekFeedbackPosition::SetInactiveOnFinish>("SetInactiveOnFinish");
    b.Field<&VorlekFeedbackPosition::ResetPositionOnFinish>("ResetPositionOnFinish");
    b.Field<&VorlekFeedbackPosition::RelativePosition>("RelativePosition");
    b.Field<&VorlekFeedbackPosition::InitialPosition>("InitialPosition");
    b.Field<&VorlekFeedbackPosition::DestinationPosition>("DestinationPosition");
    b.Field<&VorlekFeedbackPosition::MinPosition>("MinPosition");
    b.Field<&VorlekFeedbackPosition::MaxPosition>("MaxPosition");
    b.Field<&VorlekFeedbackPosition::InitialPositionTransform>("InitialPositionTransform");
    b.Field<&VorlekFeedbackPosition::DestinationPositionTransform>("DestinationPositionTransform");
    b.Field<&VorlekFeedbackPosition::OnObjReached>("OnObjReached");
}

namespace {
// Swings to 1 at 30% of the time, to -1 at 60% and back to 0, so with a RemapCurveZero of 0 a
// relative motion ends where it began.
engine::AnimationCurve ShakeCurve() { return engine::AnimationCurve({{0, 0}, {0.3f, 1}, {0.6f, -1}, {1, 0}}); }
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
}  // namespace

VorlekFeedbackPosition::VorlekFeedbackPosition()
    : AnimatePositionCurve({{0, 0}, {0.1f, 0.05f}, {0.9f, 0.95f}, {1, 1}}),
      AnimatePositionCurveX(ShakeCurve()),
      AnimatePositionCurveY(ShakeCurve()),
      AnimatePositionCurveZ(ShakeCurve()) {}

// Entries that still fit keep their values, so a motion under way stays known when targets are
// added. New entries get no start position here; that comes from DeterminePositions or Animate.
void VorlekFeedbackPosition::ResizeRunTimeArrays() {
    const std::size_t n = AnimatePositionTargets.size();
    NewPositions.resize(n);
    RectTransforms.resize(n);
    InitialPositions.resize(n);
    DestinationPositions.resize(n);
    m_Motions.resize(n);
}

void VorlekFeedbackPosition::CustomInitialization(engine::GameObject&) {
    // Done before the checks below, so the arrays have their size even when the step is inactive
    // at this point.
    ResizeRunTimeArrays();
    if (!IsActive()) return;
    if (AnimatePositionTargets.empty()) {
        engine::Log::Warning("The animate position target for " + ToString() + " is null, you have to define it in the inspector");
        return;
    }
    if (Space == Spaces::RectTransform)
        for (std::size_t i = 0; i < AnimatePositionTargets.size(); ++i) {
            engine::GameObject* target = AnimatePositionTargets[i].Get();
            RectTransforms[i] = target ? target->GetComponent<engine::RectTransform>() : nullptr;
        }
    // Must follow the caching of the rects: in RectTransform space IsUsable turns down a target
    // without a cached rect, and its start would not be read.
    DeterminePositions();
}

void VorlekFeedbackPosition::DeterminePositions() {
    // This mode takes its start from the target at the moment of play, in Animate.
    if (Mode == Modes::ToDestination) return;
    if (engine::Transform* from = InitialPositionTransform.Get())
        if (auto p = GetPosition(*from)) InitialPosition = *p;
    if (engine::Transform* to = DestinationPositionTransform.Get())
        if (auto p = GetPosition(*to)) DestinationPosition = *p;
    ResizeRunTimeArrays();
    // An InitialPosition shorter than 0.00001 counts as not set, and the targets then start from
    // where they are. With (0, 0, 0), targets at x = 1 and x = 4 start at 1 and 4; with (2, 0, 0)
    // both start at 2.
    const bool ownPositions = glm::dot(InitialPosition, InitialPosition) < 1e-10f;
    for (std::size_t i = 0; i < AnimatePositionTargets.size(); ++i) {
        if (!ownPositions) {
            InitialPositions[i] = InitialPosition;
        } else if (IsUsable(i)) {
            if (auto p = GetPosition(AnimatePositionTargets[i]->GetTransform())) InitialPositions[i] = *p;
        }
    }
}

// Empty means that the object has no position in this space, which lets a caller tell that from a
// real zero. Anchored positions have two axes, so z is 0.
std::optional<vec3> VorlekFeedbackPosition::GetPosition(const engine::Transform& transform) const {
    switch (Space) {
        case Spaces::World: return transform.GetPosition();
        case Spaces::Local: return transform.GetLocalPosition();
        case Spaces::RectTransform: {
            const auto* rect = transform.GetComponent<engine::RectTransform>();
            if (!rect) return std::nullopt;
            const engine::vec2 a = rect->GetAnchoredPosition();
            return vec3(a.x, a.y, 0);
        }
    }
    return std::nullopt;
}

// The checks are repeated on each call because routines call this over many frames, during which a
// target can be destroyed or the list shortened.
void VorlekFeedbackPosition::SetPosition(std::size_t index, const vec3& position) {
    if (index >= AnimatePositionTargets.size()) return;
    engine::GameObject* target = AnimatePositionTargets[index].Get();
    if (!target) return;
    switch (Space) {
        case Spaces::World: target->GetTransform().SetPosition(position); break;
        case Spaces::Local: target->GetTransform().SetLocalPosition(position); break;
        case Spaces::RectTransform:
            if (index < RectTransforms.size())
                if (engine::RectTransform* rect = RectTransforms[index].Get()) rect->SetAnchoredPosition({position.x, position.y});
            break;
    }
}

bool VorlekFeedbackPosition::IsUsable(std::size_t index) const {
    if (index >= AnimatePositionTargets.size() || !AnimatePositionTargets[index]) return false;
    return Space != Spaces::RectTransform || (index < RectTransforms.size() && RectTransforms[index]);
}

bool VorlekFeedbackPosition::IsMoving(std::size_t index) const { return index < m_Motions.size() && m_Motions[index].IsRunning(); }

void VorlekFeedbackPosition::Record(std::size_t index, engine::RoutineHandle handle) {
    if (index < m_Motions.size()) m_Motions[index] = handle;
}

float VorlekFeedbackPosition::MotionFrameTime() const {
    // Unscaled motions keep running at normal speed when the game's time is slowed or stopped.
    return TimeScale == TimeScales::Unscaled ? engine::Time::UnscaledDeltaTime() : GetFrameTime();
}

vec3 VorlekFeedbackPosition::RandomPosition() const {
    // Drawn in separate statements to fix the order x, y, z; the order of evaluation of function
    // arguments is unspecified, so drawing there could assign the same random sequence
    // differently.
    const float x = engine::Random::Range(MinPosition.x, MaxPosition.x);
    const float y = engine::Random::Range(MinPosition.y, MaxPosition.y);
    const float z = engine::Random::Range(MinPosition.z, MaxPosition.z);
    return {x, y, z};
}

void VorlekFeedbackPosition::CustomPlay(const vec3&, float intensity) {
    if (!IsActive() || AnimatePositionTargets.empty() || !CanPlay()) return;
    // Compares the count alone. Replacing a target by another needs a new initialisation to
    // refresh its rect and start position.
    if (m_Motions.size() != AnimatePositionTargets.size()) ResizeRunTimeArrays();  // targets changed in code
    StartRoutine(AnimateSequence(intensity));
}

engine::Routine VorlekFeedbackPosition::AnimateSequence(float intensity) {
    // The pause applies with two or more targets; a single one is started without any wait.
    const bool pause = AnimateDurationBetweenTargets > 0 && AnimatePositionTargets.size() > 1;
    for (std::size_t i = 0; i < AnimatePositionTargets.size(); ++i) {
        if (!IsUsable(i)) continue;
        // An earlier play may have switched the target off through SetInactiveOnFinish.
        AnimatePositionTargets[i]->SetActive(true);
        Animate(i, intensity);
        if (pause) {
            engine::Wait::Awaiter wait = engine::Wait::Seconds(AnimateDurationBetweenTargets);
            co_await wait;
        }
        // Raised once per usable target, after the pause and independent of the motion's end. With
        // three targets, a pause of 0.2 and a duration of 1, it comes at about 0.2, 0.4 and 0.6
        // seconds, while the motions are still running.
        OnObjReached.Invoke();
    }
}

void VorlekFeedbackPosition::Animate(std::size_t i, float intensity) {
    const float duration = GetDuration();
    // Blocks a new motion while the recorded one runs. It matters to AtoB, AlongCurve and
    // RandomAtoB, which also record their handles; the two destination modes do neither and start
    // afresh from the current position at each play. With additive plays allowed, the newest
    // handle replaces the older one.
    const bool guarded = !AllowAdditivePlays && IsMoving(i);
    auto current = [&]() { return GetPosition(AnimatePositionTargets[i]->GetTransform()).value_or(vec3(0)); };
    switch (Mode) {
        case Modes::AtoB:
            if (!guarded) Record(i, StartRoutine(MoveFromTo(i, InitialPositions[i], DestinationPosition, duration, &AnimatePositionCurve)));
            break;
        case Modes::AlongCurve:
            if (!guarded) Record(i, StartRoutine(MoveAlongCurve(i, InitialPositions[i], duration, ComputeIntensity(intensity))));
            break;
        case Modes::ToDestination:
            // Stored as well as used, so CustomReset returns the target to where its latest play
            // began.
            InitialPositions[i] = current();
            // From (1, 0, 0) with DestinationPosition (0, 2, 0), a relative move ends at (1, 2, 0)
            // and an absolute one at (0, 2, 0). A DestinationPositionTransform overrides both.
            DestinationPositions[i] = RelativePosition ? InitialPositions[i] + DestinationPosition : DestinationPosition;
            if (engine::Transform* to = DestinationPositionTransform.Get())
                if (auto p = GetPosition(*to)) DestinationPositions[i] = *p;
            StartRoutine(MoveFromTo(i, InitialPositions[i], DestinationPositions[i], duration, &AnimatePositionCurve));
            break;
        case Modes::RandomDestination:
            InitialPositions[i] = current();
            DestinationPositions[i] = RelativePosition ? InitialPositions[i] + RandomDestinationPosition() : RandomDestinationPosition();
            StartRoutine(MoveFromTo(i, InitialPositions[i], DestinationPositions[i], duration, &AnimatePositionCurve));
            break;
        case Modes::RandomAtoB:
            if (!guarded) {
                const vec3 from = RandomInitialPosition();  // the start is drawn before the end
                const vec3 to = RandomDestinationPosition();
                Record(i, StartRoutine(MoveFromTo(i, from, to, duration, &AnimatePositionCurve)));
            }
            break;
    }
}

// The points are taken by value because the routine outlives the call that starts it, and
// references to the caller's locals would dangle. The curve is a pointer to a member of this step,
// so it must not be given a temporary.
engine::Routine VorlekFeedbackPosition::MoveFromTo(std::size_t i, vec3 from, vec3 to, float duration, const engine::AnimationCurve* curve) {
    // Read once, so a change of direction during the motion does not turn it round halfway.
    const bool reversed = IsReversed();
    // A motion of no length is at its end at once (no 0/0 on the way).
    if (duration > 0) {
        float journey = reversed ? duration : 0.f;
        // With a duration of 1 and frames of 0.4 the steps are at 0, 0.4 and 0.8, and 1.2 leaves
        // the loop; reversed they are at 1, 0.6 and 0.2, and -0.2 leaves it.
        while (journey >= 0 && journey <= duration) {
            const float t = Clamp01(journey / duration);
            // The curve value is not clamped: a curve above 1 overshoots the end. Without keys
            // the motion is linear.
            const float p = curve && !curve->IsEmpty() ? curve->Evaluate(t) : t;
            if (i < NewPositions.size()) NewPositions[i] = from + (to - from) * p;
            SetPosition(i, from + (to - from) * p);
            journey += reversed ? -MotionFrameTime() : MotionFrameTime();
            engine::Wait::Awaiter frame = engine::Wait::NextFrame();
            co_await frame;
        }
    }
    // Sets the exact end, which the frame steps usually miss. It does not consult the curve, so a
    // curve that finishes at 0.9 still lands on the end point.
    SetPosition(i, reversed ? from : to);
    if (i < AnimatePositionTargets.size())
        if (engine::GameObject* target = AnimatePositionTargets[i].Get()) target->SetActive(!SetInactiveOnFinish);
}

engine::Routine VorlekFeedbackPosition::MoveAlongCurve(std::size_t i, vec3 start, float duration, float intensity) {
    const bool reversed = IsReversed();
    if (duration > 0) {
        float journey = reversed ? duration : 0.f;
        while (journey >= 0 && journey <= duration) {
            ComputeNewCurvePosition(i, start, Clamp01(journey / duration), intensity);
            journey += reversed ? -MotionFrameTime() : MotionFrameTime();
            engine::Wait::Awaiter frame = engine::Wait::NextFrame();
            co_await frame;
        }
    }
    // The curve is evaluated once more for the final time, so here the curve decides where the
    // target comes to rest. With a duration of 0 this is the only placement.
    ComputeNewCurvePosition(i, start, GetFinalNormalizedTime(), intensity);
    if (i < AnimatePositionTargets.size())
        if (engine::GameObject* target = AnimatePositionTargets[i].Get()) target->SetActive(!SetInactiveOnFinish);
}

void VorlekFeedbackPosition::ComputeNewCurvePosition(std::size_t i, const vec3& start, float percent, float intensity) {
    // The remap takes curve value 0 to zero × m and 1 to one × m, linearly and unclamped.
    const float zero = RemapCurveZero * intensity, one = RemapCurveOne * intensity;
    // With a remap of 0 to 2 and an intensity of 0.5, zero is 0 and one is 1, so a curve value of
    // -1 gives an offset of -1. From a start of 3 that is 2 when relative, and -1 when not.
    auto offset = [&](const engine::AnimationCurve& curve) { return zero + curve.Evaluate(percent) * (one - zero); };
    auto axis = [&](bool animate, const engine::AnimationCurve& curve, float from) {
        // An axis that is not animated is written back at its start value on each step, so nothing
        // else can move the target along it meanwhile.
        if (!animate) return from;
        return RelativePosition ? from + offset(curve) : offset(curve);
    };
    const vec3 p(axis(AnimateX, AnimatePositionCurveX, start.x), axis(AnimateY, AnimatePositionCurveY, start.y),
                 axis(AnimateZ, AnimatePositionCurveZ, start.z));
    if (i < NewPositions.size()) NewPositions[i] = p;
    SetPosition(i, p);
}

void VorlekFeedbackPosition::CustomReset() {
    if (!ResetPositionOnFinish) return;
    // In RandomAtoB the drawn start is not stored, so the reset goes to the position noted by
    // DeterminePositions. The second bound covers targets added since the arrays were sized.
    for (std::size_t i = 0; i < AnimatePositionTargets.size() && i < InitialPositions.size(); ++i) SetPosition(i, InitialPositions[i]);
}

void VorlekFeedbackPosition::OnPlayerDisabled() {
    // The player's routines have ended: the next play must not wait for them.
    for (engine::RoutineHandle& h : m_Motions) h = {};
}

}  // namespace Vorlek::Feedbacks
