#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ProceduralPose.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/DataAsset.h"
#include "engine/core/PersistentEvent.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
/// If / IfNot: a bool (or a trigger, with If) is set / not set. Greater, Less: a float or int
/// against the threshold. Equals, NotEqual: an int against the threshold.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    RS_RECORD(AnimatorParameter)
public:
    std::string m_Name;
    AnimatorParameterType m_Type = AnimatorParameterType::Float;
    float m_DefaultFloat = 0;
    int m_DefaultInt = 0;
    bool m_DefaultBool = false;
};

struct AnimatorCondition {
    RS_RECORD(AnimatorCondition)
public:
    std::string m_Parameter;
    ConditionMode m_Mode = ConditionMode::If;
    float m_Threshold = 0;
    int parameter = -1;  // resolved index
};

/// A way out of a state. It is taken when all its conditions hold and, with an exit time, once
/// the state has played that far (normalised; below 1 on a looping state: at that point of any
/// cycle). The pose cross-fades over `m_Duration` seconds.
struct AnimatorTransition {
    RS_RECORD(AnimatorTransition)
public:
    std::string m_To;
    std::vector<AnimatorCondition> m_Conditions;
    bool m_HasExitTime = false;
    float m_ExitTime = 1;
    float m_Duration = 0.15f;
    bool m_CanTransitionToSelf = false;  // transitions from any state only
    int to = -1;                         // resolved state index; -1: never taken
};

/// A call at a normalised time of a state's cycle: the named method (with its optional
/// argument) on the components of the animator's object, or of its nearest parent that has it.
struct AnimationEvent {
    RS_RECORD(AnimationEvent)
public:
    float m_Time = 0;
    std::string m_Method;
    MethodArg m_Argument;
};

struct AnimatorState {
    RS_RECORD(AnimatorState)
public:
    std::string m_Name;
    float m_Length = 1;             // seconds of one cycle at speed 1
    float m_Speed = 1;
    std::string m_SpeedParameter;   // a float parameter that multiplies the speed, or empty
    bool m_Loop = true;
    PoseKind m_Pose = PoseKind::None;
    std::vector<AnimationEvent> m_Events;
    std::vector<AnimatorTransition> m_Transitions;
    int speedParameter = -1;        // resolved index
    bool exitTimed = false;         // resolved: a way out of it waits for an exit time
};

/// An animation controller authored as data:
///   { "type": "AnimatorController",
///     "m_Parameters": [ { "m_Name": "Shoot", "m_Type": "Trigger" } ],
///     "m_States": [ { "m_Name": "Idle", "m_Pose": "Idle", "m_Length": 2,
///                     "m_Transitions": [ { "m_To": "Fire", "m_Conditions": [ { "m_Parameter": "Shoot" } ] } ] } ],
///     "m_AnyStateTransitions": [ ... ], "m_DefaultState": "Idle" }
/// Names are checked when it loads: a transition or condition naming something that does not
/// exist is reported (file, state, field) and never taken.
class AnimatorController : public DataAsset {
    RS_CLASS(AnimatorController, DataAsset)
public:
    std::vector<AnimatorParameter> m_Parameters;
    std::vector<AnimatorState> m_States;
    std::vector<AnimatorTransition> m_AnyStateTransitions;
    std::string m_DefaultState;  // empty: the first state

    void OnLoaded() override;
    /// Checks names and links them to indices; run again after changing the controller in code.
    /// Returns the number of problems found (each logged).
    int Resolve();
    bool IsResolved() const { return m_Resolved; }

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int GetDefaultState() const { return m_DefaultStateIndex; }
    /// Whether a transition from any state waits for an exit time.
    bool IsAnyStateExitTimed() const { return m_AnyStateExitTimed; }
    /// Grows with every Resolve, so an animator can tell that the transitions it last found
    /// closed may have changed.
    std::uint64_t GetRevision() const { return m_Revision; }

private:
    int ResolveTransition(AnimatorTransition& t, const std::string& where);
    std::string Where() const;
    int m_DefaultStateIndex = -1;
    bool m_Resolved = false;
    bool m_AnyStateExitTimed = false;
    std::uint64_t m_Revision = 0;
};

}  // namespace engine

RS_ENUM(engine::AnimatorParameterType, Float, Int, Bool, Trigger)
RS_ENUM(engine::ConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)
