/*
 * Steps a state machine over the states of an AnimatorController and turns the current state into
 * a stick figure pose. Bind() copies the parameter defaults and enters the default state; the
 * setters then change values, and Advance() does the work of a frame: transitions, unheard
 * triggers, time, events, then the pose. Indexes into the controller come from its Resolve(), so
 * they are used here without checks. Two marks tie the steps together: m_Settled lets a frame skip
 * the transitions, and m_StateChanges tells a running event loop that the state was entered anew.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/anim/JointPosing.h"
#include "engine/anim/PoseCache.h"
#include "engine/anim/StickFigureRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

RS_REGISTER(Animator, "Animator") {
    // State, time, parameter values and fade are not registered; Bind() rebuilds them from the
    // controller.
    b.Field<&Animator::m_Controller>("m_Controller");
    b.Field<&Animator::m_Speed>("m_Speed");
    // Content (buttons, events) may poke an animator by name.
    b.Method<&Animator::SetTrigger>("SetTrigger");
    b.Method<&Animator::ResetTrigger>("ResetTrigger");
}

namespace {
// A frame never replays more cycles than this, however long it was or however fast the state.
constexpr double kMaxCyclesPerStep = 16;
}  // namespace

void Animator::Awake() { Bind(); }

void Animator::LateUpdate() { Advance(Time::DeltaTime()); }

// Passing the controller already in use restarts it, parameters included.
void Animator::SetController(AnimatorController* controller) {
    m_Controller = controller;
    Bind();
}

// Starts play from scratch. It clears everything before looking at the controller, so without one
// the animator is left with no state and no values, which the other methods test for.
bool Animator::Bind() {
    AnimatorController* c = m_Controller.Get();
    m_Bound = c;
    m_Values.clear();
    m_State = -1;
    m_Time = 0;
    m_Fading = false;
    m_Rig = GetComponent<StickFigureRig>();
    if (!c) return false;
    // Must come before the first step: it fills in the indexes of target states and parameters
    // that Holds() and Take() follow.
    if (!c->IsResolved()) c->Resolve();
    m_Values.resize(c->m_Parameters.size());
    for (std::size_t i = 0; i < c->m_Parameters.size(); ++i) {
        const AnimatorParameter& p = c->m_Parameters[i];
        m_Values[i].f = p.m_DefaultFloat;
        m_Values[i].i = p.m_DefaultInt;
        // A trigger starts unset even if its default is true.
        m_Values[i].b = p.m_Type == AnimatorParameterType::Bool && p.m_DefaultBool;
    }
    // This is -1 for a controller with no states, and Advance() then does nothing.
    m_State = c->GetDefaultState();
    ++m_StateChanges;
    Unsettle();
    return true;
}

// Logs once per key for the life of the animator, since these calls may recur every frame.
// Suffixes such as "#type" and "#state" keep different complaints about one name apart.
void Animator::Warn(const std::string& key, const std::string& message) const {
    if (std::find(m_Warned.begin(), m_Warned.end(), key) != m_Warned.end()) return;
    m_Warned.push_back(key);
    Log::Warning("Animator on " + DebugPath() + ": " + message);
}

// Common gate of the setters and getters: gives the index of a parameter with the right name and
// type, or warns and gives -1, upon which setters do nothing and getters return 0 or false.
int Animator::Parameter(std::string_view name, AnimatorParameterType type, const char* what) const {
    const AnimatorController* c = m_Controller.Get();
    if (!c) {
        Warn("", "it has no controller");
        return -1;
    }
    // m_Controller is public and may have been assigned directly. Binding now makes m_Values match
    // the controller the index is looked up in; waiting for the next step would also reset the
    // value about to be set.
    if (c != m_Bound) const_cast<Animator*>(this)->Bind();
    const int index = c->FindParameter(name);
    if (index < 0) {
        Warn(std::string(name), "parameter \"" + std::string(name) + "\" does not exist");
        return -1;
    }
    if (c->m_Parameters[static_cast<std::size_t>(index)].m_Type != type) {
        Warn(std::string(name) + "#type", "parameter \"" + std::string(name) + "\" is not a " + what);
        return -1;
    }
    return index;
}

// Setters unsettle the animator only when they change a value: a float set every frame to what
// it was costs no look at the transitions.
void Animator::SetTrigger(std::string_view name) { SetBoolValue(Parameter(name, AnimatorParameterType::Trigger, "trigger"), true); }
void Animator::ResetTrigger(std::string_view name) { SetBoolValue(Parameter(name, AnimatorParameterType::Trigger, "trigger"), false); }
bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Trigger, "trigger");
    return i >= 0 && m_Values[static_cast<std::size_t>(i)].b;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, AnimatorParameterType::Float, "float"); i >= 0) {
        float& f = m_Values[static_cast<std::size_t>(i)].f;
        // Written this way round so that NaN, which equals nothing, counts as a change.
        if (!(f == value)) Unsettle();
        f = value;
    }
}
float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Float, "float");
    return i >= 0 ? m_Values[static_cast<std::size_t>(i)].f : 0.f;
}
void Animator::SetBool(std::string_view name, bool value) { SetBoolValue(Parameter(name, AnimatorParameterType::Bool, "bool"), value); }
void Animator::SetBoolValue(int parameter, bool value) {
    if (parameter < 0) return;
    bool& b = m_Values[static_cast<std::size_t>(parameter)].b;
    if (b != value) Unsettle();
    b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Bool, "bool");
    return i >= 0 && m_Values[static_cast<std::size_t>(i)].b;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = Parameter(name, AnimatorParameterType::Int, "int"); i >= 0) {
        int& n = m_Values[static_cast<std::size_t>(i)].i;
        if (n != value) Unsettle();
        n = value;
    }
}
int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Int, "int");
    return i >= 0 ? m_Values[static_cast<std::size_t>(i)].i : 0;
}
bool Animator::HasParameter(std::string_view name) const {
    const AnimatorController* c = m_Controller.Get();
    return c && c->FindParameter(name) >= 0;
}

// An unknown name leaves the current state playing. Entering the state already current still
// counts as a state change and restarts it at the given time.
bool Animator::Play(std::string_view state, float normalizedTime) {
    const AnimatorController* c = m_Controller.Get();
    if (c && c != m_Bound) Bind();
    const int index = c ? c->FindState(state) : -1;
    if (index < 0) {
        Warn(std::string(state) + "#state", "state \"" + std::string(state) + "\" does not exist");
        return false;
    }
    m_State = index;
    // Times above 1 are kept: 2.25 shows a looping state a quarter through, and a once-through
    // state at its end.
    m_Time = std::max(0.f, normalizedTime);
    m_Fading = false;
    ++m_StateChanges;
    Unsettle();
    return true;
}

const std::string& Animator::GetCurrentState() const {
    static const std::string none;
    const AnimatorController* c = m_Bound;
    // After a direct change of m_Controller, m_State still belongs to the old one, so no name is
    // given until Bind() has run.
    if (!c || c != m_Controller.Get() || m_State < 0) return none;
    return c->m_States[static_cast<std::size_t>(m_State)].m_Name;
}

namespace {
/// Position in the cycle of a state played `time` cycles: its fraction, or up to 1 once through.
float CyclePosition(double time, bool loop) {
    if (!loop) return static_cast<float>(std::clamp(time, 0.0, 1.0));
    // floor rounds down, so time that ran below 0 in backward play wraps properly: -0.25 gives
    // 0.75.
    return static_cast<float>(time - std::floor(time));
}
}  // namespace

float Animator::GetNormalizedTime() const {
    if (!m_Bound || m_State < 0) return 0.f;
    return CyclePosition(m_Time, m_Bound->m_States[static_cast<std::size_t>(m_State)].m_Loop);
}

float Animator::GetCurrentSpeed() const {
    if (!m_Bound || m_State < 0) return 0.f;
    const AnimatorState& s = m_Bound->m_States[static_cast<std::size_t>(m_State)];
    // Without a speed parameter the factor is 1. A state speed of 1.5, a parameter of 2 and an
    // animator speed of 0.5 give 1.5; a negative product plays backwards.
    const float parameter = s.speedParameter >= 0 ? m_Values[static_cast<std::size_t>(s.speedParameter)].f : 1.f;
    return s.m_Speed * parameter * m_Speed;
}

const StickPose& Animator::GetPose() const {
    // Evaluated at most once per step: the result stays in m_Pose until Advance() marks it stale
    // again.
    if (m_PoseStale) {
        // The same evaluation a posing step makes (the cache holds EvaluatePose's result).
        const StickPose target = EvaluatePose(m_ShownKind, CyclePosition(m_ShownTime, m_ShownLoop));
        m_Pose = m_ShownBlend < 1.f ? BlendPoses(m_FromPose, target, m_ShownBlend) : target;
        m_PoseStale = false;
    }
    return m_Pose;
}

// --- transitions ----------------------------------------------------------------------------

bool Animator::Holds(const AnimatorTransition& t) const {
    // The controller sets the target to -1 on a transition it found faulty, which also guards the
    // parameter indexes used below.
    if (t.to < 0) return false;
    if (t.m_HasExitTime) {
        const bool loop = m_Bound->m_States[static_cast<std::size_t>(m_State)].m_Loop;
        // Below 1, the exit time of a looping state is tested in each cycle: with 0.75, a time of
        // 2.5 is too early (0.5) and 2.8 will do (0.8). From 1 up it counts cycles since the state
        // was entered, so 2 holds from time 2 on.
        const double played = loop && t.m_ExitTime < 1 ? m_Time - std::floor(m_Time) : m_Time;
        if (played < static_cast<double>(t.m_ExitTime)) return false;
    }
    // All conditions must hold; with none, the exit time alone decides.
    for (const AnimatorCondition& c : t.m_Conditions) {
        const Value& v = m_Values[static_cast<std::size_t>(c.parameter)];
        const bool isInt = m_Bound->m_Parameters[static_cast<std::size_t>(c.parameter)].m_Type == AnimatorParameterType::Int;
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.m_Mode) {
            case ConditionMode::If: ok = v.b; break;
            case ConditionMode::IfNot: ok = !v.b; break;
            case ConditionMode::Greater: ok = number > c.m_Threshold; break;
            case ConditionMode::Less: ok = number < c.m_Threshold; break;
            // The threshold is stored as a float, so it is rounded to the nearest whole number
            // before the integers are compared.
            case ConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.m_Threshold)); break;
            case ConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.m_Threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Take(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.m_Conditions)
        if (m_Bound->m_Parameters[static_cast<std::size_t>(c.parameter)].m_Type == AnimatorParameterType::Trigger)
            m_Values[static_cast<std::size_t>(c.parameter)].b = false;  // a trigger is used up by the transition it fires
    // Must precede the changes below. A stale pose is worked out here while the old m_FromPose is
    // still there to blend from, and a transition taken in mid-fade starts from the blended pose,
    // without a jump.
    m_FromPose = GetPose();
    // A duration of 0 cuts straight to the new state.
    m_Fading = t.m_Duration > 0;
    m_FadeElapsed = 0;
    m_FadeDuration = t.m_Duration;
    m_State = t.to;
    m_Time = 0;
    ++m_StateChanges;
    Unsettle();
}

// The first transition that holds wins, so their order in the controller is their priority. At
// most one is taken per call, and the new state's own transitions wait for the next step.
bool Animator::TryTransitions() {
    for (const AnimatorTransition& t : m_Bound->m_AnyStateTransitions)
        if ((t.to != m_State || t.m_CanTransitionToSelf) && Holds(t)) {
            Take(t);
            return true;
        }
    for (const AnimatorTransition& t : m_Bound->m_States[static_cast<std::size_t>(m_State)].m_Transitions)
        if (Holds(t)) {
            Take(t);
            return true;
        }
    return false;
}

// Asks only whether a condition names the parameter, not whether the transition could be taken
// now: a trigger waiting for an exit time or another condition counts as heard.
bool Animator::Listens(const AnimatorTransition& t, int parameter) const {
    if (t.to < 0) return false;
    for (const AnimatorCondition& c : t.m_Conditions)
        if (c.parameter == parameter) return true;
    return false;
}

// Runs after TryTransitions(), so triggers are judged against the state just entered. One that
// neither this state nor an any-state transition open to it listens to is cleared.
bool Animator::DropUnheardTriggers() {
    bool dropped = false;
    for (std::size_t p = 0; p < m_Values.size(); ++p) {
        if (!m_Values[p].b || m_Bound->m_Parameters[p].m_Type != AnimatorParameterType::Trigger) continue;
        const int param = static_cast<int>(p);
        bool heard = false;
        for (const AnimatorTransition& t : m_Bound->m_AnyStateTransitions)
            heard = heard || ((t.to != m_State || t.m_CanTransitionToSelf) && Listens(t, param));
        for (const AnimatorTransition& t : m_Bound->m_States[static_cast<std::size_t>(m_State)].m_Transitions) heard = heard || Listens(t, param);
        if (!heard) {
            m_Values[p].b = false;
            dropped = true;  // an IfNot on it may hold now
        }
    }
    return dropped;
}

bool Animator::MayTransition() const {
    // The controller may have been resolved again since the last look, which can change its
    // transitions without any setter being called here.
    if (!m_Settled || m_SettledRevision != m_Bound->GetRevision()) return true;
    // An exit time comes with the state's own time, which moves every frame.
    return m_Bound->m_States[static_cast<std::size_t>(m_State)].exitTimed || m_Bound->IsAnyStateExitTimed();
}

// --- time and events ------------------------------------------------------------------------

void Animator::FireEvent(const AnimationEvent& e) {
    // The animator's own object first, then up the parents: the first object with a component
    // that has the method takes the call (every such component on it).
    for (Transform* t = &GetTransform(); t; t = t->GetParent()) {
        GameObject& go = t->GetGameObject();
        bool handled = false;
        // Indexed, with the size read on each pass, because the called method may add components
        // and that would invalidate an iterator.
        for (std::size_t i = 0; i < go.GetComponents().size(); ++i) {
            Component* c = go.GetComponents()[i].get();
            if (!c || !c->IsAlive()) continue;
            if (const auto* b = c->As<Behaviour>(); b && !b->IsActiveAndEnabled()) continue;
            try {
                // The call stands left of the || so that it is made even when an earlier component
                // has already handled the event.
                handled = InvokeMethod(*c, e.m_Method, e.m_Argument) || handled;
            } catch (const std::exception& ex) {
                Log::Exception(ex.what(), "in the animation event " + e.m_Method + " of " + GetCurrentState() + " on " + DebugPath());
                // A receiver that throws was still found: the search does not go on to the
                // parents, and no missing receiver is reported.
                handled = true;
            }
        }
        if (handled) return;
    }
    Warn(e.m_Method + "#event", "the animation event \"" + e.m_Method + "\" of state \"" + GetCurrentState() +
                                    "\" has no receiver on the object or its parents");
}

void Animator::FireEvents(double from, double to) {
    const AnimatorState& s = m_Bound->m_States[static_cast<std::size_t>(m_State)];
    if (s.m_Events.empty()) return;
    // The called method may play another state or this one again, destroy the object or disable
    // it. Comparing the state index would miss a restart of the same state, so the counter is
    // compared.
    const std::uint64_t stateChanges = m_StateChanges;
    auto stillHere = [&] { return IsAlive() && IsActiveAndEnabled() && m_StateChanges == stateChanges; };
    if (!s.m_Loop) {
        // Once through: an event fires when the state passes its time; one at 1 when it ends.
        for (const AnimationEvent& e : s.m_Events) {
            const double at = std::clamp(static_cast<double>(e.m_Time), 0.0, 1.0);
            // The span takes in its start but not its end, so an event on the border of two steps
            // is not called twice. Time stops at 1 here, hence the second test: a step from 0.9 to
            // 1 fires an event at 1, and the next, from 1 to 1, does not.
            if ((from <= at && at < to) || (at >= 1.0 && from < 1.0 && to >= 1.0)) {
                FireEvent(e);
                if (!stillHere()) return;
            }
        }
        return;
    }
    // Looping: each event once per cycle passed, in time order.
    for (double cycle = std::floor(from); cycle <= std::floor(to); ++cycle)
        for (const AnimationEvent& e : s.m_Events) {
            // For a step from 1.9 to 2.3, an event at 0.2 lies at 1.2 in cycle 1, which is
            // outside, and at 2.2 in cycle 2, which fires.
            const double at = cycle + std::clamp(static_cast<double>(e.m_Time), 0.0, 1.0);
            if (from <= at && at < to) {
                FireEvent(e);
                if (!stillHere()) return;
            }
        }
}

void Animator::Advance(float dt) {
    if (m_Controller.Get() != m_Bound) Bind();
    if (!m_Bound || m_State < 0) return;
    if (MayTransition()) {
        const bool took = TryTransitions();
        const bool dropped = DropUnheardTriggers();
        // After a transition or a dropped trigger the next frame looks again, as other transitions
        // may hold by then. Unsettle() inside Take() is not enough, since this line overwrites the
        // flag.
        m_Settled = !took && !dropped;
        m_SettledRevision = m_Bound->GetRevision();
    }

    const AnimatorState& s = m_Bound->m_States[static_cast<std::size_t>(m_State)];
    // The step is in cycles, not seconds: 0.02 s at speed 1.5 in a state 0.6 s long is 0.05. The
    // controller's Resolve() replaces lengths of 0 or less, so the division is defined.
    const double step = static_cast<double>(dt) * static_cast<double>(GetCurrentSpeed()) / static_cast<double>(s.m_Length);
    if (step > 0) {
        double from = m_Time;
        m_Time += step;
        if (!s.m_Loop) m_Time = std::min(m_Time, 1.0);
        // Time itself moves the whole way and only the events are cut short: a step of 40 cycles
        // from 3 ends at 43 and fires from 27 on.
        from = std::max(from, m_Time - kMaxCyclesPerStep);
        FireEvents(from, m_Time);
        // An event may have destroyed this object or unbound the controller, so neither may be
        // used before this test.
        if (!IsAlive() || !m_Bound || m_State < 0) return;
    } else if (step < 0) {
        // Played backwards: time runs down (no events), a once-through state stops at its start.
        m_Time = s.m_Loop ? m_Time + step : std::max(0.0, m_Time + step);
    }

    // Looked up again, because an event may have changed the state or the controller that s came
    // from.
    const AnimatorState& now = m_Bound->m_States[static_cast<std::size_t>(m_State)];
    // A state without a pose leaves the last one showing and does not advance the fade.
    if (now.m_Pose == PoseKind::None) return;
    float blend = 1.f;  // below 1: this far through the cross-fade from m_FromPose
    if (m_Fading) {
        m_FadeElapsed += dt;
        // The fade runs on frame time, unaffected by the state's speed: 0.05 s into a fade of 0.2
        // s gives a blend of 0.25.
        const float t = m_FadeDuration > 0 ? m_FadeElapsed / m_FadeDuration : 1.f;
        if (t < 1.f) blend = t;
        else m_Fading = false;
    }
    if (!JointPosing::Of(GetWorld()).m_On) {
        // Nothing looks at the joints: keep what would be shown, for GetPose() to work out.
        m_ShownKind = now.m_Pose;
        m_ShownTime = m_Time;
        m_ShownLoop = now.m_Loop;
        m_ShownBlend = blend;
        m_PoseStale = true;
        return;
    }
    m_PoseStale = false;
    // Figures in step share the evaluated pose and its joint rotations.
    const PoseCache::Entry& target = PoseCache::Shared().Get(now.m_Pose, CyclePosition(m_Time, now.m_Loop));
    StickFigureRig* rig = m_Rig.Get();
    if (blend < 1.f) {
        m_Pose = BlendPoses(m_FromPose, target.pose, blend);
        // A blended pose is this animator's own, so there are no shared joint rotations to pass
        // along as in the unblended case below.
        if (rig) rig->ApplyPose(m_Pose);
        return;
    }
    m_Pose = target.pose;
    if (rig) rig->ApplyPose(target.pose, target.rotations);
}

}  // namespace engine
