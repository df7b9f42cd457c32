#pragma once
// The ranges that authored values must keep, checked when the content loads (an editor would
// have enforced them while the level was made). A value outside its range is brought inside it
// with one warning naming the object and the field:
//
//     [Content] Level/Stickman: StickmanController.m_StickmanLevel: 7 is outside 1..4; clamped to 4
//
// Components call these from Awake (load time for scene content), data assets from OnLoaded.
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace Vorlek::Core::Utilities {

class FieldRange {
public:
    /// Clamps `value` into [min, max]; true (and one warning) when it had to.
    template <class T>
    static bool Clamp(T& value, T min, T max, const engine::Object& owner, std::string_view field) {
        if (!(value < min) && !(max < value)) return false;
        const T clamped = value < min ? min : max;
        Warn(owner, field, Text(value) + " is outside " + Text(min) + ".." + Text(max) + "; clamped to " + Text(clamped));
        value = clamped;
        return true;
    }
    /// Raises `value` to `min` when it is below; true (and one warning) when it had to.
    template <class T>
    static bool AtLeast(T& value, T min, const engine::Object& owner, std::string_view field) {
        if (!(value < min)) return false;
        Warn(owner, field, Text(value) + " is below " + Text(min) + "; raised to " + Text(min));
        value = min;
        return true;
    }
    /// "[Content] <object path or asset name>: <Type>.<field>: <what>", as a warning.
    static void Warn(const engine::Object& owner, std::string_view field, const std::string& what);
    /// The object path of a component, the name of anything else.
    static std::string OwnerName(const engine::Object& owner);

private:
    template <class T>
    static std::string Text(const T& v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
};

}  // namespace Vorlek::Core::Utilities
