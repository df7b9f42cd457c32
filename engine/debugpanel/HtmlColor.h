#pragma once
#include <optional>
#include <string_view>

#include "engine/core/Color.h"

namespace engine {

/// Parses a colour as testers type it into the debug panel: "#RGB", "#RGBA", "#RRGGBB",
/// "#RRGGBBAA" (the "#" may be left out before the digits) or one of the common colour names
/// (red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white, silver, grey,
/// gray, black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta), in any case.
/// Blanks around the text are ignored. Anything else is none.
std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace engine
