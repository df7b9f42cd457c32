#pragma once
// JSON text in and out of messages: the one parser every JSON document goes through (content,
// data assets, saves, remote texts, input scripts), and short excerpts of values for errors.
//
// Whatever a text holds, parsing it cannot crash, throw or exhaust the stack: nesting is bounded
// (checked on the text before a tree is built, so no later walk over a value, reading, copying
// or printing it, can recurse without end), a number beyond double range is an error, and every
// error of the library becomes a one-line problem. Messages never hold a whole value: a value
// or a name from a text is shown as a short excerpt with its control characters escaped (a
// NUL in a name cannot cut a line short).
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

/// Deepest nesting of arrays and objects a JSON text may have. The game's own files nest fewer
/// than 20 levels.
inline constexpr int kMaxJsonDepth = 256;

/// Parses a whole text into `out`. False with a one-line `problem` (where, and a short excerpt)
/// when it is not JSON, nests deeper than kMaxJsonDepth, holds a number beyond double range,
/// or is too large for the memory left. Never throws.
bool ParseJsonText(std::string_view text, Json& out, std::string& problem);

/// A value as messages show it: compact JSON cut to about `maxChars` characters ("..." marks
/// the cut), strings quoted and escaped.
std::string Excerpt(const Json& value, std::size_t maxChars = 60);
/// A name or text from a file as messages show it: quoted, escaped like a JSON string (a NUL
/// is \u0000) and cut to about `maxChars` characters.
std::string Quote(std::string_view text, std::size_t maxChars = 60);
/// A key or object name where messages name a field or an object path: as it is when it is
/// short (at most `maxChars`) and printable, otherwise quoted as above.
std::string NameForMessage(std::string_view name, std::size_t maxChars = 60);

}  // namespace engine
