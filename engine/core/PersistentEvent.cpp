/*
 * Runs an event's authored calls by method name, then the listeners added by code. Invoke and
 * InvokeWith share InvokeCalls, which resolves each weak target and leaves CallOn to pick the
 * argument and the component. A missing target, a missing method or a std::exception is logged,
 * and the calls after it still run.
 */
#include "engine/core/PersistentEvent.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/InvokeHook.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(PersistentCall, "PersistentCall") {
    b.Field<&PersistentCall::m_Target>("m_Target");
    b.Field<&PersistentCall::m_Method>("m_Method");
    b.Field<&PersistentCall::m_Argument>("m_Argument");
}

RS_REGISTER(PersistentEvent, "PersistentEvent") { b.Field<&PersistentEvent::m_Calls>("m_Calls"); }

PersistentEvent::ListenerId PersistentEvent::AddListener(std::function<void()> listener) {
    // Ids count up and are not reused, so removing a stale id does nothing.
    const ListenerId id = m_NextId++;
    m_Listeners.emplace_back(id, std::move(listener));
    return id;
}

void PersistentEvent::RemoveListener(ListenerId id) {
    std::erase_if(m_Listeners, [id](auto& p) { return p.first == id; });
}

// A call without an argument of its own takes `value` when given, else (or when no method takes
// it) nothing.
static bool CallOn(Object& target, const PersistentCall& call, const MethodArg* value) {
    // With InvokeWith(0.5), a call that has its own "swipe" still passes "swipe"; one without an
    // argument tries 0.5 first, then none.
    const bool dynamic = value && call.m_Argument.kind == MethodArg::Kind::None;
    auto tryOn = [&](Reflected& r) {
        return (dynamic && InvokeMethod(r, call.m_Method, *value)) || InvokeMethod(r, call.m_Method, call.m_Argument);
    };
    if (auto* go = target.As<GameObject>()) {
        for (auto& c : go->GetComponents())
            if (c->IsAlive() && tryOn(*c)) return true;
        // The game object itself is not tried; only its components can take the call.
        return false;
    }
    return tryOn(target);
}

void PersistentEvent::Invoke() const { InvokeCalls(nullptr); }

void PersistentEvent::InvokeWith(const MethodArg& value) const { InvokeCalls(&value); }

void PersistentEvent::InvokeCalls(const MethodArg* value) const {
    for (const PersistentCall& call : m_Calls) {
        // Resolved just before its call, since an earlier call may have destroyed the target.
        Object* target = call.m_Target.Get();
        if (!target) {
            Log::Warning("an event call to " + call.m_Method + " has no target (it was destroyed or never set)");
            continue;
        }
        bool called = false;
        try {
            called = CallOn(*target, call, value);
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "in an event call to " + call.m_Method + " on " + target->GetName());
            continue;
        }
        if (!called)
            Log::Error("event call: " + std::string(target->GetClass().name) + " \"" + target->GetName() + "\" has no method " + call.m_Method +
                       " taking that argument");
    }
    // A listener may remove listeners; run a copy.
    const auto listeners = m_Listeners;
    // A listener removed by an earlier one still runs this time, and one added now waits for the
    // next invoke.
    for (auto& [id, fn] : listeners) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "in an event listener");
        }
    }
}

}  // namespace engine
