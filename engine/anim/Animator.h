#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralPose.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class StickFigureRig;

/// Plays an AnimatorController on its object. Every frame, after the Update hooks (it runs in
/// LateUpdate), it takes at most one transition (the any-state ones first), advances the state
/// by the frame time times its speed, calls the animation events it passed (each once per
/// cycle) and poses a StickFigureRig on the same object, cross-fading between states.
///
/// A trigger stays set until a transition takes it, or until an update in which no transition
/// of the current state (or from any state) listens to it: a trigger that cannot be heard now is
/// dropped rather than firing later by surprise.
class Animator : public Behaviour {
    RS_CLASS(Animator, Behaviour)
public:
    Ref<AnimatorController> m_Controller;
    float m_Speed = 1;  // multiplies every state's speed

    void Awake() override;
    void LateUpdate() override;

    void SetController(AnimatorController* controller);
    AnimatorController* GetController() const { return m_Controller.Get(); }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    /// Whether a trigger is set and waiting.
    bool IsTriggerSet(std::string_view name) const;

    /// Jumps to a state (no cross-fade, no events for the part skipped). False when unknown.
    bool Play(std::string_view state, float normalizedTime = 0);
    /// The current state's name ("" without a controller).
    const std::string& GetCurrentState() const;
    bool IsInState(std::string_view name) const { return GetCurrentState() == name; }
    /// Position in the current cycle, 0..1 (a finished non-looping state stays at 1).
    float GetNormalizedTime() const;
    /// Cycles played in the current state, with the fraction (2.25: a quarter into the third).
    double GetStateTime() const { return m_Time; }
    /// The current state's speed now: its own, times its speed parameter, times m_Speed.
    float GetCurrentSpeed() const;
    bool IsInTransition() const { return m_Fading; }
    /// The pose shown now: what the last step gave the rig, or would have given it in a world
    /// that leaves the joints unposed (JointPosing; worked out when asked for).
    const StickPose& GetPose() const;

    /// One animation step of `dt` seconds (LateUpdate runs it with the frame time).
    void Advance(float dt);

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    bool Bind();
    void SetBoolValue(int parameter, bool value);
    int Parameter(std::string_view name, AnimatorParameterType type, const char* what) const;
    bool Holds(const AnimatorTransition& t) const;
    void Take(const AnimatorTransition& t);
    bool TryTransitions();
    bool DropUnheardTriggers();
    bool MayTransition() const;
    void Unsettle() { m_Settled = false; }
    bool Listens(const AnimatorTransition& t, int parameter) const;
    void FireEvents(double from, double to);
    void FireEvent(const AnimationEvent& e);
    void Warn(const std::string& key, const std::string& message) const;

    const AnimatorController* m_Bound = nullptr;
    std::vector<Value> m_Values;
    int m_State = -1;
    double m_Time = 0;
    StickPose m_FromPose;
    bool m_Fading = false;
    float m_FadeElapsed = 0, m_FadeDuration = 0;
    // The pose last shown: m_Pose, or, while m_PoseStale (no joints posed), the motion at the
    // cycle position of m_ShownTime, blended from m_FromPose by m_ShownBlend when below 1.
    mutable StickPose m_Pose;
    mutable bool m_PoseStale = false;
    bool m_ShownLoop = true;
    PoseKind m_ShownKind = PoseKind::None;
    float m_ShownBlend = 1;
    double m_ShownTime = 0;
    std::uint64_t m_StateChanges = 0;
    // No transition held at the last look and nothing they depend on (parameters, state, the
    // controller's revision) changed since: the next frame need not look again.
    bool m_Settled = false;
    std::uint64_t m_SettledRevision = 0;
    Ref<StickFigureRig> m_Rig;
    mutable std::vector<std::string> m_Warned;
};

}  // namespace engine
