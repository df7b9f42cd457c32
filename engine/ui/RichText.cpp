/*
 * Turns a marked-up string into plain text plus colour runs in a single left-to-right pass. Each
 * bracketed piece is classified first, and what is not accepted as a tag is copied through as
 * text. Open colours save the previous colour on a stack, so a closing tag restores the enclosing
 * one. The runs are byte ranges in the output text, in order, without gaps or overlaps.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace engine {

namespace {

// Keys must be lower case, since the lookup compares them with a lowered name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kColorNames = {{
    {"aqua", "00FFFF"},    {"black", "000000"}, {"blue", "0000FF"},  {"brown", "A52A2A"},   {"cyan", "00FFFF"},
    {"darkblue", "0000A0"}, {"fuchsia", "FF00FF"}, {"green", "008000"}, {"grey", "808080"},  {"gray", "808080"},
    {"lightblue", "ADD8E6"}, {"lime", "00FF00"}, {"magenta", "FF00FF"}, {"maroon", "800000"}, {"navy", "000080"},
    {"olive", "808000"},   {"orange", "FFA500"}, {"purple", "800080"}, {"red", "FF0000"},    {"silver", "C0C0C0"},
    {"teal", "008080"},    {"white", "FFFFFF"},
}};

// The cast to unsigned char matters: std::tolower is undefined for negative values, which UTF-8
// bytes can be where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::optional<Color> ParseColorValue(std::string_view value) {
    value = Trim(value);
    // The size check keeps a lone quote character from counting as both its opening and closing
    // quote.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.empty()) return std::nullopt;
    if (value.front() == '#') {
        std::string_view hex = value.substr(1);
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // For example "#F80" widens to "FF8800". Lengths other than 3, 4, 6 and 8 give no colour,
        // so the tag stays as text.
        if (hex.size() == 3 || hex.size() == 4) {  // #RGB, #RGBA: each digit doubled
            std::string wide;
            for (char c : hex) wide.append(2, c);
            return Color::FromHex(wide);
        }
        if (hex.size() == 6 || hex.size() == 8) return Color::FromHex(hex);
        return std::nullopt;
    }
    const std::string name = Lower(value);
    for (const auto& [n, hex] : kColorNames)
        if (n == name) return Color::FromHex(hex);
    return std::nullopt;
}

enum class TagKind { None, OpenColor, CloseColor, Ignored };

// Writes `color` only when it returns OpenColor. Tag names match in any letter case.
TagKind ClassifyTag(std::string_view tag, Color& color) {
    // Tags are written without spaces inside the brackets: "a < b > c" is text.
    const std::string lower = Lower(tag);
    if (lower.rfind("color=", 0) == 0) {
        const auto c = ParseColorValue(std::string_view(tag).substr(std::string_view(tag).find('=') + 1));
        if (!c) return TagKind::None;
        color = *c;
        return TagKind::OpenColor;
    }
    if (lower == "/color") return TagKind::CloseColor;
    if (lower == "b" || lower == "/b" || lower == "i" || lower == "/i" || lower == "/size") return TagKind::Ignored;
    if (lower.rfind("size=", 0) == 0 && lower.size() > 5) return TagKind::Ignored;
    return TagKind::None;
}

}  // namespace

void ParseRichText(std::string_view source, const Color& baseColor, bool markup, RichText& out) {
    out.Clear();
    out.text.reserve(source.size());
    Color current = baseColor;
    std::vector<Color> stack;
    std::size_t runStart = 0;
    // Must run before `current` or the stack changes, because it records the run that ends here
    // with the colour and tagged state it was written in. Empty stretches add no run.
    auto closeRun = [&] {
        if (out.text.size() > runStart) out.runs.push_back({runStart, out.text.size(), current, !stack.empty()});
        runStart = out.text.size();
    };

    for (std::size_t i = 0; i < source.size();) {
        if (markup && source[i] == '<') {
            const std::size_t close = source.find('>', i + 1);
            const std::size_t nextOpen = source.find('<', i + 1);
            // Another '<' before the '>' makes this one plain text: in "a < b <color=red>" only
            // the second bracket opens a tag.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
                Color color;
                const TagKind kind = ClassifyTag(source.substr(i + 1, close - i - 1), color);
                if (kind == TagKind::OpenColor || (kind == TagKind::CloseColor && !stack.empty()) || kind == TagKind::Ignored) {
                    if (kind == TagKind::OpenColor) {
                        closeRun();
                        stack.push_back(current);
                        current = color;
                    } else if (kind == TagKind::CloseColor) {
                        closeRun();
                        current = stack.back();
                        stack.pop_back();
                    }
                    // "a<color=red>b</color>c" ends as "abc" with runs 0-1, 1-2 and 2-3, the
                    // middle one tagged. Ignored tags are skipped without splitting a run.
                    i = close + 1;
                    continue;
                }
            }
        }
        out.text.push_back(source[i]);
        ++i;
    }
    // Ends the last run, also when a colour was left open.
    closeRun();
}

}  // namespace engine
