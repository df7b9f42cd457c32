#include "engine/core/PersistentEvent.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/InvokeHook.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/serialize/Json.h"

namespace engine {

RS_REGISTER(PersistentCall, "PersistentCall") {
    b.Field<&PersistentCall::m_Target>("m_Target");
    b.Field<&PersistentCall::m_Method>("m_Method");
    b.Field<&PersistentCall::m_Argument>("m_Argument");
}

RS_REGISTER(PersistentEvent, "PersistentEvent") { b.Field<&PersistentEvent::m_Calls>("m_Calls"); }

PersistentEvent::ListenerId PersistentEvent::AddListener(std::function<void()> listener) {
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
    const bool dynamic = value && call.m_Argument.kind == MethodArg::Kind::None;
    auto tryOn = [&](Reflected& r) {
        return (dynamic && InvokeMethod(r, call.m_Method, *value)) || InvokeMethod(r, call.m_Method, call.m_Argument);
    };
    if (auto* go = target.As<GameObject>()) {
        for (auto& c : go->GetComponents())
            if (c->IsAlive() && tryOn(*c)) return true;
        return false;
    }
    return tryOn(target);
}

void PersistentEvent::Invoke() const { InvokeCalls(nullptr); }

void PersistentEvent::InvokeWith(const MethodArg& value) const { InvokeCalls(&value); }

void PersistentEvent::InvokeCalls(const MethodArg* value) const {
    for (const PersistentCall& call : m_Calls) {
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
    for (auto& [id, fn] : listeners) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "in an event listener");
        }
    }
}

const TypeInfo* TypeOf<MethodArg>::Get() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.kind = TypeKind::Custom;
        t.name = "MethodArg";
        t.customRead = [](void* value, const Json& j, ReadContext& ctx) {
            MethodArg& a = *static_cast<MethodArg*>(value);
            a = MethodArg{};
            if (j.is_null()) return;
            if (j.is_boolean()) {
                a.kind = MethodArg::Kind::Bool;
                a.b = j.get<bool>();
            } else if (j.is_number_integer()) {
                a.kind = MethodArg::Kind::Int;
                a.i = j.get<std::int64_t>();
            } else if (j.is_number()) {
                a.kind = MethodArg::Kind::Float;
                a.f = j.get<double>();
            } else if (j.is_string()) {
                a.kind = MethodArg::Kind::String;
                a.s = j.get<std::string>();
            } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
                a.kind = MethodArg::Kind::Vec2;
                a.v = glm::vec2(j[0].get<float>(), j[1].get<float>());
            } else if (j.is_object() && (j.contains("ref") || j.contains("asset"))) {
                // The reference resolves with the document's other references, into the holder.
                auto holder = std::make_shared<MethodArgObject>();
                ReadValue(*TypeOf<Ref<Object>>::Get(), &holder->ref, j, ctx, "");
                a.kind = MethodArg::Kind::Object;
                a.object = std::move(holder);
            } else {
                ctx.Error("", "an argument is null, a boolean, a number, a string, a 2-vector [x, y] or a reference {\"ref\": ...}");
            }
        };
        t.customWrite = [](const void* value, Json& out, WriteContext& ctx) {
            const MethodArg& a = *static_cast<const MethodArg*>(value);
            switch (a.kind) {
                case MethodArg::Kind::None: out = nullptr; break;
                case MethodArg::Kind::Bool: out = a.b; break;
                case MethodArg::Kind::Int: out = a.i; break;
                case MethodArg::Kind::Float: out = a.f; break;
                case MethodArg::Kind::String: out = a.s; break;
                case MethodArg::Kind::Vec2: out = Json::array({FloatToJson(a.v.x), FloatToJson(a.v.y)}); break;
                case MethodArg::Kind::Object:
                    if (a.object) out = WriteValue(*TypeOf<Ref<Object>>::Get(), &a.object->ref, ctx);
                    else out = nullptr;
                    break;
            }
        };
        return t;
    }();
    return &info;
}

}  // namespace engine
