#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/feedback/FeedbackStep.h"

namespace engine {

enum class FeedbackDirection : std::uint8_t { Normal, Reversed };

/// Plays an ordered list of feedback steps at a position with an intensity. Each step starts
/// after its own initial delay; a step that holds the sequence (FeedbackWait) delays the steps
/// after it. Reversed, the list plays from the last step to the first and each step runs its
/// motion backwards. Steps are initialised once, on Start or on the first Play before it.
class FeedbackPlayer final : public Behaviour {
    RS_CLASS(FeedbackPlayer, Behaviour)
public:
    std::vector<std::unique_ptr<FeedbackStep>> m_Feedbacks;
    FeedbackDirection m_Direction = FeedbackDirection::Normal;
    /// Plays each time the player is enabled (its steps may then act while it is being enabled).
    bool m_PlayOnEnable = false;

    /// Initialises every step once; later calls do nothing.
    void Initialize();
    bool IsInitialized() const { return m_Initialized; }

    /// Plays at the player's own position with intensity 1.
    void Play();
    void Play(const vec3& position, float intensity = 1.f);
    /// Cancels the steps still waiting to start and stops every step.
    void Stop();
    /// Puts every step back (CustomReset).
    void ResetFeedbacks();

    FeedbackDirection GetDirection() const { return m_Direction; }
    void SetDirection(FeedbackDirection direction) { m_Direction = direction; }
    /// Flips the direction.
    void Revert();

    /// Seconds from Play until the last step has run its course.
    float GetTotalDuration() const;
    /// Since the last Play, less time (scaled) has passed than the total duration.
    bool IsPlaying() const;

    /// Adds a step made in code (initialised at once when the player already is).
    FeedbackStep& AddStep(std::unique_ptr<FeedbackStep> step);
    const std::vector<std::unique_ptr<FeedbackStep>>& GetSteps() const { return m_Feedbacks; }
    /// The n-th step of a type, or null.
    template <class T>
    T* GetStep(int nth = 0) const {
        for (const auto& s : m_Feedbacks)
            if (s && s->GetClass().IsA(T::StaticClass()) && nth-- == 0) return static_cast<T*>(s.get());
        return nullptr;
    }

    void Start() override { Initialize(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine PlaySequence(vec3 position, float intensity);
    Routine PlayStepLater(std::size_t index, const FeedbackStep* step, vec3 position, float intensity);
    bool NeedsSequence() const;
    template <class Fn>
    void ForEachInOrder(Fn&& fn) const;
    void StopOwnRoutines();

    std::vector<RoutineHandle> m_OwnRoutines;  // the sequence and the delayed starts
    double m_LastPlayTime = -1;
    bool m_Initialized = false;
};

}  // namespace engine

RS_ENUM(engine::FeedbackDirection, Normal, Reversed)
