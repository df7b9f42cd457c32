#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackStep.h"
#include "engine/serialize/AnimationCurve.h"

namespace engine {
class RectTransform;
}

namespace Vorlek::Feedbacks {

/// Moves one or several targets: from A to B, along three offset curves (a shake), to a
/// destination, to a random destination, or between two random points. With several targets it
/// starts them one after another with a pause between them (icons flying in one by one). It works
/// on world positions, local positions or the anchored positions of UI rectangles.
///
/// Targets that are empty, or have no rectangle when rectangle space is asked, are skipped.
/// A duration of 0 puts the target at the end of its motion at once.
class VorlekFeedbackPosition : public engine::FeedbackStep {
    RS_CLASS(VorlekFeedbackPosition, engine::FeedbackStep)
public:
    enum class Modes : std::int32_t { AtoB = 0, AlongCurve = 1, ToDestination = 2, RandomDestination = 3, RandomAtoB = 4 };
    enum class Spaces : std::int32_t { World = 0, Local = 1, RectTransform = 2 };
    enum class TimeScales : std::int32_t { Scaled = 0, Unscaled = 1 };

    VorlekFeedbackPosition();

    std::vector<engine::Ref<engine::GameObject>> AnimatePositionTargets;
    Modes Mode = Modes::AtoB;
    TimeScales TimeScale = TimeScales::Scaled;
    Spaces Space = Spaces::World;
    float AnimatePositionDuration = 0.2f;
    float AnimateDurationBetweenTargets = 0.2f;
    engine::AnimationCurve AnimatePositionCurve;
    float RemapCurveZero = 0;
    float RemapCurveOne = 1;
    bool AnimateX = false;
    bool AnimateY = false;
    bool AnimateZ = false;
    engine::AnimationCurve AnimatePositionCurveX;
    engine::AnimationCurve AnimatePositionCurveY;
    engine::AnimationCurve AnimatePositionCurveZ;
    bool AllowAdditivePlays = false;
    bool SetInactiveOnFinish = false;
    bool ResetPositionOnFinish = false;
    bool RelativePosition = true;
    engine::vec3 InitialPosition{0};
    engine::vec3 DestinationPosition{1};
    engine::vec3 MinPosition{1};
    engine::vec3 MaxPosition{1};
    engine::Ref<engine::Transform> InitialPositionTransform;
    engine::Ref<engine::Transform> DestinationPositionTransform;
    /// Once per target, after the pause that follows the start of its motion (at once when there
    /// is no pause): not when it arrives.
    engine::PersistentEvent OnObjReached;

    // Run time, one entry per target.
    std::vector<engine::vec3> NewPositions;
    std::vector<engine::Ref<engine::RectTransform>> RectTransforms;
    std::vector<engine::vec3> InitialPositions;
    std::vector<engine::vec3> DestinationPositions;

    /// The time multiplier applied to AnimatePositionDuration.
    float GetDuration() const override { return ApplyTimeMultiplier(AnimatePositionDuration); }
    void SetDuration(float seconds) override { AnimatePositionDuration = seconds; }
    void OnPlayerDisabled() override;

    /// Uniform in [MinPosition, MaxPosition], x then y then z, drawn anew on every read.
    engine::vec3 RandomInitialPosition() const { return RandomPosition(); }
    engine::vec3 RandomDestinationPosition() const { return RandomPosition(); }

    /// The start positions: from InitialPositionTransform / DestinationPositionTransform when set,
    /// and per target its own position when InitialPosition is zero (nothing in ToDestination).
    void DeterminePositions();
    /// The position of `transform` in the step's space; none in rectangle space when it has no
    /// rectangle.
    virtual std::optional<engine::vec3> GetPosition(const engine::Transform& transform) const;
    /// Writes the position of target `index` in the step's space (skipped for a missing target).
    virtual void SetPosition(std::size_t index, const engine::vec3& position);
    /// Whether a recorded (guarded) motion of target `index` runs.
    bool IsMoving(std::size_t index) const;

protected:
    void CustomInitialization(engine::GameObject& owner) override;
    void CustomPlay(const engine::vec3& position, float intensity) override;
    void CustomReset() override;

    virtual engine::Routine MoveAlongCurve(std::size_t index, engine::vec3 start, float duration, float intensity);
    virtual void ComputeNewCurvePosition(std::size_t index, const engine::vec3& start, float percent, float intensity);
    virtual engine::Routine MoveFromTo(std::size_t index, engine::vec3 from, engine::vec3 to, float duration, const engine::AnimationCurve* curve);

private:
    engine::Routine AnimateSequence(float intensity);
    void Animate(std::size_t index, float intensity);
    void Record(std::size_t index, engine::RoutineHandle handle);
    /// The target can be moved: it exists and, in rectangle space, has its rectangle.
    bool IsUsable(std::size_t index) const;
    float MotionFrameTime() const;
    engine::vec3 RandomPosition() const;
    void ResizeRunTimeArrays();

    std::vector<engine::RoutineHandle> m_Motions;  // the recorded motion per target
};

}  // namespace Vorlek::Feedbacks

RS_ENUM(Vorlek::Feedbacks::VorlekFeedbackPosition::Modes, AtoB, AlongCurve, ToDestination, RandomDestination, RandomAtoB)
RS_ENUM(Vorlek::Feedbacks::VorlekFeedbackPosition::Spaces, World, Local, RectTransform)
RS_ENUM(Vorlek::Feedbacks::VorlekFeedbackPosition::TimeScales, Scaled, Unscaled)
