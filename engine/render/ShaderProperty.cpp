/*
 * Turns each distinct name into an integer by appending it to a list and using its position as the
 * id, while a hash map finds names already listed. Both live in one process-wide table that never
 * shrinks.
 */
#include "engine/render/ShaderProperty.h"

#include <deque>
#include <functional>
#include <unordered_map>

namespace engine {

namespace {
// The transparent hash lets the map be searched by string_view, without building a string.
struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Table {
    std::unordered_map<std::string, int, Hash, std::equal_to<>> ids;
    std::deque<std::string> names;  // a deque keeps the strings in place as it grows
};
Table& GetTable() {
    static Table table;
    return table;
}
}  // namespace

int ShaderProperty::ToId(std::string_view name) {
    Table& t = GetTable();
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    const int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(t.names.back(), id);
    return id;
}

const std::string& ShaderProperty::NameOf(int id) {
    static const std::string none;
    const Table& t = GetTable();
    // A negative or unassigned id yields the empty string.
    return id >= 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)] : none;
}

}  // namespace engine
