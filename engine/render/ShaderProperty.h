#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Material property names ("_BaseColor", "_Percent", ...) as small integers, so that drawing
/// looks properties up without comparing strings. Ids are stable for the life of the process.
class ShaderProperty {
public:
    static int ToId(std::string_view name);
    static const std::string& NameOf(int id);
};

}  // namespace engine
