/*
 * Turns typed text into a colour in stages: trim, try hex digits, then look the lowercased text up
 * in a fixed table. Failure travels as an empty optional, so a caller can tell bad input from
 * black. The helpers work on views of the caller's text, and only the name lookup makes a copy.
 */
#include "engine/debugpanel/HtmlColor.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {
struct NamedColor {
    std::string_view name;
    Color color;
};

constexpr float Byte(int v) { return static_cast<float>(v) / 255.f; }

// Names must be written in lowercase here, as the lookup compares them with lowercased input.
constexpr std::array<NamedColor, 23> kNames{{
    {"red", {1, 0, 0}},
    {"cyan", {0, 1, 1}},
    {"blue", {0, 0, 1}},
    {"darkblue", {0, 0, Byte(0xA0)}},
    {"lightblue", {Byte(0xAD), Byte(0xD8), Byte(0xE6)}},
    {"purple", {Byte(0x80), 0, Byte(0x80)}},
    {"yellow", {1, 1, 0}},
    {"lime", {0, 1, 0}},
    {"fuchsia", {1, 0, 1}},
    {"white", {1, 1, 1}},
    {"silver", {Byte(0xC0), Byte(0xC0), Byte(0xC0)}},
    {"grey", {Byte(0x80), Byte(0x80), Byte(0x80)}},
    {"gray", {Byte(0x80), Byte(0x80), Byte(0x80)}},
    {"black", {0, 0, 0}},
    {"orange", {1, Byte(0xA5), 0}},
    {"brown", {Byte(0xA5), Byte(0x2A), Byte(0x2A)}},
    {"maroon", {Byte(0x80), 0, 0}},
    {"green", {0, Byte(0x80), 0}},
    {"olive", {Byte(0x80), Byte(0x80), 0}},
    {"navy", {0, 0, Byte(0x80)}},
    {"teal", {0, Byte(0x80), Byte(0x80)}},
    {"aqua", {0, 1, 1}},
    {"magenta", {1, 0, 1}},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "RGB", "RGBA" (one digit a channel, doubled) or "RRGGBB", "RRGGBBAA".
std::optional<Color> ParseHexDigits(std::string_view digits) {
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    const std::size_t width = n <= 4 ? 1 : 2;
    // Alpha starts at 1, so the forms with three channels come out opaque.
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t c = 0; c < n / width; ++c) {
        int value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            const int d = HexDigit(digits[c * width + k]);
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        // Times 17 doubles a single digit: "f80" gives 255, 136 and 0, the same as "ff8800".
        channels[c] = Byte(width == 1 ? value * 17 : value);
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

// The cast to unsigned char is needed because isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    // A leading "#" commits to hex, so "#red" is none and never reaches the names.
    if (text.front() == '#') return ParseHexDigits(text.substr(1));
    // Hex goes first without hiding a name, since each name in the table has a letter beyond f.
    if (auto hex = ParseHexDigits(text)) return hex;
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& named : kNames)
        if (named.name == lower) return named.color;
    return std::nullopt;
}

}  // namespace engine
