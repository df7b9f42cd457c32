#pragma once
// The base of feedback steps: one effect (move, scale, sound, colour flash ...) in the ordered
// list of a FeedbackPlayer. Steps are polymorphic records stored in the player, read from
// content with their "type":
//
//   { "type": "FeedbackPlayer", "m_Feedbacks": [
//       { "type": "FeedbackSetActive", "m_Target": {"ref": "Spark"} },
//       { "type": "FeedbackWait", "m_Duration": 0.2 },
//       { "type": "FeedbackMaterialColor", "m_Timing": {"m_InitialDelay": 0.1}, ... } ] }
//
// A step derives from FeedbackStep and overrides the Custom* hooks; it runs its timed work as
// routines on the player (StartRoutine) and reads its clock, direction and intensity from the
// services below.
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/feedback/FeedbackTiming.h"

namespace engine {

class FeedbackPlayer;
class GameObject;
enum class FeedbackDirection : std::uint8_t;

class FeedbackStep : public Reflected {
    RS_CLASS(FeedbackStep, Reflected)
public:
    bool m_Active = true;
    std::string m_Label;  // shown in messages; the type name when empty
    FeedbackTiming m_Timing;
    /// Scales the step's duration (ApplyTimeMultiplier); 2 plays it half as fast.
    float m_TimeMultiplier = 1;

    // Called by the player --------------------------------------------------------------------
    /// Binds the step to its player and calls CustomInitialization (the player does this once).
    void Initialize(FeedbackPlayer& player, GameObject& owner);
    /// CustomPlay, when the step is active (the player has waited the initial delay already).
    void Play(const vec3& position, float intensity);
    void Stop(const vec3& position, float intensity);
    void Reset();
    bool IsInitialized() const { return m_Player != nullptr; }

    // Services for steps ----------------------------------------------------------------------
    bool IsActive() const { return m_Active; }
    void SetActive(bool active) { m_Active = active; }
    FeedbackPlayer* GetPlayer() const { return m_Player; }
    GameObject* GetOwner() const { return m_Owner; }
    FeedbackDirection GetDirection() const;
    bool IsReversed() const;
    /// The frame time on the step's clock (scaled or unscaled, per its timing).
    float GetFrameTime() const;
    /// Where a motion of this step ends in normalised time: 1 playing normally, 0 reversed.
    float GetFinalNormalizedTime() const { return IsReversed() ? 0.f : 1.f; }
    float ApplyTimeMultiplier(float duration) const { return duration * m_TimeMultiplier; }
    /// The intensity to use: 1 with constant intensity, else the one played with.
    float ComputeIntensity(float intensity) const { return m_Timing.m_ConstantIntensity ? 1.f : intensity; }
    /// The step may act: it is active and its player is active and enabled (or plays when enabled).
    bool CanPlay() const;
    /// Runs a routine on the player; an empty handle when the player's object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    /// The label, or the type name.
    std::string ToString() const;

    /// Seconds the step's effect lasts after it starts (0 for instant steps).
    virtual float GetDuration() const { return 0; }
    virtual void SetDuration(float /*seconds*/) {}
    /// Initial delay plus duration.
    float GetTotalDuration() const { return m_Timing.m_InitialDelay + GetDuration(); }
    /// A step that holds the sequence: the steps after it start once it has run its course.
    virtual bool HoldsSequence() const { return false; }
    /// The player was disabled; its routines (and so this step's) have been stopped.
    virtual void OnPlayerDisabled() {}

protected:
    virtual void CustomInitialization(GameObject& /*owner*/) {}
    virtual void CustomPlay(const vec3& /*position*/, float /*intensity*/) {}
    virtual void CustomStop(const vec3& /*position*/, float /*intensity*/) {}
    virtual void CustomReset() {}

private:
    FeedbackPlayer* m_Player = nullptr;  // the player owns its steps, so it outlives them
    GameObject* m_Owner = nullptr;
};

}  // namespace engine
