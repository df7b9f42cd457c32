#pragma once
// An event that content can wire up: a list of (target, method, argument) calls authored in a
// scene or template, plus listeners added by code. Buttons' click handlers, animation events
// and authored hooks use it.
//
//   "m_OnClick": { "m_Calls": [ { "m_Target": {"ref": "Managers:TutorialManager"},
//                                 "m_Method": "ShowTutorial", "m_Argument": "swipe" } ] }
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

/// The object of an Object argument, held weakly.
struct MethodArgObject {
    Ref<Object> ref;
};

/// One authored call. The target is a component or data asset (an object means: the first of
/// its components that has the method).
struct PersistentCall {
    RS_RECORD(PersistentCall)
public:
    Ref<Object> m_Target;
    std::string m_Method;
    /// Written as a JSON scalar, a 2-vector [x, y], an object reference {"ref": ...} (or a data
    /// asset {"asset": ...}), or absent for no argument.
    MethodArg m_Argument;
};

class PersistentEvent {
    RS_RECORD(PersistentEvent)
public:
    using ListenerId = std::uint64_t;
    std::vector<PersistentCall> m_Calls;

    ListenerId AddListener(std::function<void()> listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners() { m_Listeners.clear(); }
    /// Runs the authored calls in order, then the listeners in the order they were added. A call
    /// whose target is gone or lacks the method is logged and skipped.
    void Invoke() const;
    /// As Invoke, but an authored call that gives no argument of its own receives `value` (a
    /// slider's value, a joystick's position); a method taking nothing is called without it.
    void InvokeWith(const MethodArg& value) const;
    bool IsEmpty() const { return m_Calls.empty() && m_Listeners.empty(); }

private:
    void InvokeCalls(const MethodArg* value) const;
    std::vector<std::pair<ListenerId, std::function<void()>>> m_Listeners;
    ListenerId m_NextId = 1;
};

}  // namespace engine
