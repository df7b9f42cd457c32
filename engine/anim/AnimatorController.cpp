/*
 * Registers the data of an animator controller for loading and prepares it for play. Loading ends
 * in Resolve(), which checks the content, repairs or disables what is wrong, logs each problem and
 * turns the names of states and parameters into indexes, so that animators need no name lookups
 * while stepping. Edited content has to be resolved again, as the indexes and the order of events
 * come from there.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(AnimatorParameter, "AnimatorParameter") {
    b.Field<&AnimatorParameter::m_Name>("m_Name");
    b.Field<&AnimatorParameter::m_Type>("m_Type");
    b.Field<&AnimatorParameter::m_DefaultFloat>("m_DefaultFloat");
    b.Field<&AnimatorParameter::m_DefaultInt>("m_DefaultInt");
    b.Field<&AnimatorParameter::m_DefaultBool>("m_DefaultBool");
}

RS_REGISTER(AnimatorCondition, "AnimatorCondition") {
    b.Field<&AnimatorCondition::m_Parameter>("m_Parameter");
    b.Field<&AnimatorCondition::m_Mode>("m_Mode");
    b.Field<&AnimatorCondition::m_Threshold>("m_Threshold");
}

// The target index is not registered, nor is the parameter index of a condition: both are derived
// from the names.
RS_REGISTER(AnimatorTransition, "AnimatorTransition") {
    b.Field<&AnimatorTransition::m_To>("m_To");
    b.Field<&AnimatorTransition::m_Conditions>("m_Conditions");
    b.Field<&AnimatorTransition::m_HasExitTime>("m_HasExitTime");
    b.Field<&AnimatorTransition::m_ExitTime>("m_ExitTime");
    b.Field<&AnimatorTransition::m_Duration>("m_Duration");
    b.Field<&AnimatorTransition::m_CanTransitionToSelf>("m_CanTransitionToSelf");
}

RS_REGISTER(AnimationEvent, "AnimationEvent") {
    b.Field<&AnimationEvent::m_Time>("m_Time");
    b.Field<&AnimationEvent::m_Method>("m_Method");
    b.Field<&AnimationEvent::m_Argument>("m_Argument");
}

RS_REGISTER(AnimatorState, "AnimatorState") {
    b.Field<&AnimatorState::m_Name>("m_Name");
    b.Field<&AnimatorState::m_Length>("m_Length");
    b.Field<&AnimatorState::m_Speed>("m_Speed");
    b.Field<&AnimatorState::m_SpeedParameter>("m_SpeedParameter");
    b.Field<&AnimatorState::m_Loop>("m_Loop");
    b.Field<&AnimatorState::m_Pose>("m_Pose");
    b.Field<&AnimatorState::m_Events>("m_Events");
    b.Field<&AnimatorState::m_Transitions>("m_Transitions");
}

RS_REGISTER(AnimatorController, "AnimatorController") {
    b.Field<&AnimatorController::m_Parameters>("m_Parameters");
    b.Field<&AnimatorController::m_States>("m_States");
    b.Field<&AnimatorController::m_AnyStateTransitions>("m_AnyStateTransitions");
    b.Field<&AnimatorController::m_DefaultState>("m_DefaultState");
}

void AnimatorController::OnLoaded() { Resolve(); }

// Names the controller in log lines: by its source path if it has one, otherwise by its object
// name.
std::string AnimatorController::Where() const {
    return GetSourcePath().empty() ? "animator controller \"" + GetName() + "\"" : GetSourcePath();
}

int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].m_Name == name) return static_cast<int>(i);
    return -1;
}

// With duplicate names the first one wins, so a later parameter of the same name cannot be
// reached.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].m_Name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Matches the fields that Animator::Holds() reads: If and IfNot test the bool, Equals and NotEqual
// compare only the integer, while Greater and Less take either kind of number.
bool ModeFits(ConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case ConditionMode::If: return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case ConditionMode::IfNot: return type == AnimatorParameterType::Bool;
        case ConditionMode::Greater:
        case ConditionMode::Less: return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case ConditionMode::Equals:
        case ConditionMode::NotEqual: return type == AnimatorParameterType::Int;
    }
    return false;
}

// Skips disabled transitions, so it must run after ResolveTransition() has set their targets. A
// true result makes animators look at their transitions every frame.
bool ExitTimed(const std::vector<AnimatorTransition>& transitions) {
    return std::any_of(transitions.begin(), transitions.end(), [](const AnimatorTransition& t) { return t.to >= 0 && t.m_HasExitTime; });
}

}  // namespace

// Looks up the target and every condition's parameter and returns the number of problems. It does
// not stop at the first, so one load reports all the mistakes in a transition.
int AnimatorController::ResolveTransition(AnimatorTransition& t, const std::string& where) {
    int problems = 0;
    auto report = [&](const std::string& what) {
        Log::Error(Where() + ": " + where + ": " + what + "; the transition is never taken");
        ++problems;
    };
    t.to = FindState(t.m_To);
    if (t.to < 0) report("no state named \"" + t.m_To + "\"");
    for (AnimatorCondition& c : t.m_Conditions) {
        c.parameter = FindParameter(c.m_Parameter);
        if (c.parameter < 0) report("no parameter named \"" + c.m_Parameter + "\"");
        else if (!ModeFits(c.m_Mode, m_Parameters[static_cast<std::size_t>(c.parameter)].m_Type))
            report("condition " + std::string(*EnumTraits<ConditionMode>::Info().NameOf(static_cast<std::int64_t>(c.m_Mode))) +
                   " does not fit the parameter \"" + c.m_Parameter + "\"");
    }
    // Such a transition would hold in every frame, as nothing is left to test.
    if (t.m_Conditions.empty() && !t.m_HasExitTime) report("it has neither conditions nor an exit time");
    // One bad condition disables the whole transition. Ignoring just that condition would let the
    // transition fire more readily than its content says.
    if (problems) t.to = -1;
    return problems;
}

// May be called repeatedly: derived values are set anew each time. Problems do not stop it, and
// the controller counts as resolved even when the returned count is above 0.
int AnimatorController::Resolve() {
    int problems = 0;
    // Compares each pair once, so three parameters of one name give three reports.
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (m_Parameters[i].m_Name == m_Parameters[j].m_Name) {
                Log::Error(Where() + ": two parameters are named \"" + m_Parameters[i].m_Name + "\"");
                ++problems;
            }
    for (AnimatorState& s : m_States) {
        s.speedParameter = -1;
        if (!s.m_SpeedParameter.empty()) {
            s.speedParameter = FindParameter(s.m_SpeedParameter);
            if (s.speedParameter < 0 || m_Parameters[static_cast<std::size_t>(s.speedParameter)].m_Type != AnimatorParameterType::Float) {
                Log::Error(Where() + ": state \"" + s.m_Name + "\" m_SpeedParameter: no float parameter named \"" +
                           s.m_SpeedParameter + "\"; the state plays at its own speed");
                // With -1 the animator uses a factor of 1 in place of the parameter.
                s.speedParameter = -1;
                ++problems;
            }
        }
        if (s.m_Length <= 0) {
            Log::Error(Where() + ": state \"" + s.m_Name + "\" m_Length must be above 0; 1 s is used");
            // Corrects the field itself, because animators divide by it; resolving again will not
            // report it a second time.
            s.m_Length = 1;
            ++problems;
        }
        // FireEvents() walks the list in order and counts on it being sorted by time. The sort is
        // stable, so events at the same time keep their order in the content.
        std::stable_sort(s.m_Events.begin(), s.m_Events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.m_Time < b.m_Time; });
        for (std::size_t i = 0; i < s.m_Transitions.size(); ++i)
            problems += ResolveTransition(s.m_Transitions[i], "state \"" + s.m_Name + "\" m_Transitions[" + std::to_string(i) + "]");
        s.exitTimed = ExitTimed(s.m_Transitions);
    }
    for (std::size_t i = 0; i < m_AnyStateTransitions.size(); ++i)
        problems += ResolveTransition(m_AnyStateTransitions[i], "m_AnyStateTransitions[" + std::to_string(i) + "]");
    m_AnyStateExitTimed = ExitTimed(m_AnyStateTransitions);
    // Animators that had settled compare this number and look at their transitions again.
    ++m_Revision;
    // An empty name means the first state and is no error; -1 remains only when there are no
    // states at all.
    m_DefaultStateIndex = m_DefaultState.empty() ? (m_States.empty() ? -1 : 0) : FindState(m_DefaultState);
    if (!m_DefaultState.empty() && m_DefaultStateIndex < 0) {
        Log::Error(Where() + ": m_DefaultState: no state named \"" + m_DefaultState + "\"; the first state is used");
        m_DefaultStateIndex = m_States.empty() ? -1 : 0;
        ++problems;
    }
    m_Resolved = true;
    return problems;
}

}  // namespace engine
