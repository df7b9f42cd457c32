#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Vorlek::Managers {

/// One value of an event payload: nothing, a bool, a 32-bit integer, a float, a string or a
/// (weak) reference to a scene object, transform or other component.
using EventValue = std::variant<std::monostate, bool, std::int32_t, float, std::string, engine::Ref<engine::Object>>;

/// The payload of one raise: string keys to values, in the order they were set. The raiser
/// makes a new one for each raise; handlers read the keys they expect.
class EventPayload {
public:
    EventPayload() = default;
    EventPayload(std::string_view key, EventValue value) { Set(key, std::move(value)); }

    /// Sets (or replaces) a key (a constant of GameEvents::Keys). Objects are given as pointers:
    /// payload.Set(GameEvents::Keys::_shooter, shooter).
    EventPayload& Set(std::string_view key, EventValue value);
    template <class T>
        requires std::is_base_of_v<engine::Object, T>
    EventPayload& Set(std::string_view key, T* object) {
        return Set(key, EventValue(engine::Ref<engine::Object>(static_cast<engine::Object*>(object))));
    }
    EventPayload& Set(std::string_view key, const char* text) { return Set(key, EventValue(std::string(text))); }

    const EventValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    /// The value of a key when it holds that kind, else `fallback`.
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, const std::string& fallback = {}) const;
    /// The referenced object when the key holds a live T, else null.
    template <class T>
    T* GetObject(std::string_view key) const {
        const EventValue* v = Find(key);
        const auto* ref = v ? std::get_if<engine::Ref<engine::Object>>(v) : nullptr;
        engine::Object* o = ref ? ref->Get() : nullptr;
        return o ? o->As<T>() : nullptr;
    }

    std::size_t Size() const { return m_Entries.size(); }
    const std::vector<std::pair<std::string, EventValue>>& Entries() const { return m_Entries; }

    /// Compact JSON: {"levelindex":0}. Objects are written as their hierarchy path ("Canvas/Coin"),
    /// components other than transforms as path + ":" + type; a destroyed or empty one as null.
    std::string ToJson() const;

private:
    std::vector<std::pair<std::string, EventValue>> m_Entries;
};

}  // namespace Vorlek::Managers
