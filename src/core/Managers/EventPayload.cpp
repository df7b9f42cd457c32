/*
 * Stores an event's values as a small list of key and variant pairs, reads them back by key and
 * kind, and writes them as JSON for the trace. Set keeps keys unique, so the lookup behind the
 * typed getters can stop at the first match. Object references are resolved only when read or
 * written.
 */
#include "core/Managers/EventPayload.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Json.h"

namespace Vorlek::Managers {

// Replacing a value keeps the key's original position: setting a, b and then a again leaves the
// order a, b.
EventPayload& EventPayload::Set(std::string_view key, EventValue value) {
    for (auto& entry : m_Entries)
        if (entry.first == key) {
            entry.second = std::move(value);
            return *this;
        }
    m_Entries.emplace_back(std::string(key), std::move(value));
    return *this;
}

// The pointer leads into the entry list, so a later Set that adds a key can invalidate it.
const EventValue* EventPayload::Find(std::string_view key) const {
    for (const auto& entry : m_Entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

// The stored kind must match exactly, with no conversion: a key set to the float 2.0 yields the
// fallback here, as does a missing key.
std::int32_t EventPayload::GetInt(std::string_view key, std::int32_t fallback) const {
    const EventValue* v = Find(key);
    const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
    return i ? *i : fallback;
}

bool EventPayload::GetBool(std::string_view key, bool fallback) const {
    const EventValue* v = Find(key);
    const auto* b = v ? std::get_if<bool>(v) : nullptr;
    return b ? *b : fallback;
}

float EventPayload::GetFloat(std::string_view key, float fallback) const {
    const EventValue* v = Find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string EventPayload::GetString(std::string_view key, const std::string& fallback) const {
    const EventValue* v = Find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : fallback;
}

namespace {

engine::Json ObjectToJson(const engine::Object* o) {
    if (!o) return nullptr;
    if (const auto* go = o->As<engine::GameObject>()) return go->GetPath();
    // Tested before the general component case, which would otherwise catch transforms and add the
    // type suffix to their path.
    if (const auto* t = o->As<engine::Transform>()) return t->GetGameObject().GetPath();
    if (const auto* c = o->As<engine::Component>()) return c->GetGameObject().GetPath() + ":" + std::string(c->GetClass().name);
    return o->GetName();
}

struct ToJsonValue {
    engine::Json operator()(std::monostate) const { return nullptr; }
    engine::Json operator()(bool b) const { return b; }
    engine::Json operator()(std::int32_t i) const { return i; }
    engine::Json operator()(float f) const { return engine::FloatToJson(f); }
    engine::Json operator()(const std::string& s) const { return s; }
    // Get() gives null for a destroyed object, which ObjectToJson turns into a JSON null.
    engine::Json operator()(const engine::Ref<engine::Object>& r) const { return ObjectToJson(r.Get()); }
};

}  // namespace

std::string EventPayload::ToJson() const {
    engine::Json out = engine::Json::object();
    for (const auto& [key, value] : m_Entries) out[key] = std::visit(ToJsonValue{}, value);
    return out.dump();
}

}  // namespace Vorlek::Managers
