#pragma once
#include <type_traits>

#include "core/Managers/EventPayload.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Vorlek::Managers {

/// One subscriber of the event bus: a target and a method taking the payload (null when the
/// raiser passed none). Two handlers are equal when target and method are the same, so a
/// handler built anew from the same pair equals the earlier one:
///
///     EventManager::StartListening("PlayStart", EventHandler::Bind<&Runner::OnPlayStart>(this));
///     EventManager::StopListening("PlayStart", EventHandler::Bind<&Runner::OnPlayStart>(this));
///
/// A handler whose target object has been destroyed is skipped by the dispatch.
class EventHandler {
public:
    using Thunk = void (*)(void* self, const EventPayload* payload);

    EventHandler() = default;

    template <auto Method, class C>
    static EventHandler Bind(C* target) {
        using Owner = typename engine::detail::MemberType<decltype(Method)>::owner;
        static_assert(std::is_invocable_v<decltype(Method), Owner*, const EventPayload*>, "a handler method takes (const EventPayload*)");
        Owner* self = target;
        EventHandler h;
        h.m_Self = self;
        h.m_Thunk = &CallMember<Method, Owner>;
        if constexpr (std::is_base_of_v<engine::Object, Owner>) {
            h.m_Object = static_cast<engine::Object*>(self);
            h.m_IsObject = self != nullptr;
            h.m_Identity = self ? static_cast<engine::Object*>(self)->GetHandleBlock() : nullptr;
        } else {
            h.m_Identity = self;
        }
        return h;
    }

    /// A handler that is a plain function with a context (tools, tests): equal to another when
    /// both context and function are the same.
    static EventHandler Function(void* context, Thunk fn) {
        EventHandler h;
        h.m_Self = context;
        h.m_Identity = context;
        h.m_Thunk = fn;
        return h;
    }

    /// Same target and method (an object target is identified for as long as any handler holds it,
    /// so a new object at a dead one's address never equals it).
    friend bool operator==(const EventHandler& a, const EventHandler& b) { return a.m_Identity == b.m_Identity && a.m_Thunk == b.m_Thunk; }

    /// False once an object target has been destroyed.
    bool IsAlive() const { return m_Thunk && (!m_IsObject || m_Object); }
    /// Calls the method; a destroyed target is skipped.
    void Invoke(const EventPayload* payload) const {
        if (IsAlive()) m_Thunk(m_Self, payload);
    }

private:
    template <auto Method, class C>
    static void CallMember(void* self, const EventPayload* payload) {
        (static_cast<C*>(self)->*Method)(payload);
    }

    void* m_Self = nullptr;
    const void* m_Identity = nullptr;
    Thunk m_Thunk = nullptr;
    engine::Ref<engine::Object> m_Object;
    bool m_IsObject = false;
};

}  // namespace Vorlek::Managers
