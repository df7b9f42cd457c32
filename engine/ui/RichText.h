#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

/// A stretch of plain text in one colour.
struct TextRun {
    std::size_t begin = 0, end = 0;  // byte range in RichText::text
    Color color;                     // the base colour, or the one markup gave
    bool tagged = false;             // the colour came from markup (else the label's own colour)
};

/// Text with its markup taken out: the plain text and its coloured runs, in order.
struct RichText {
    std::string text;
    std::vector<TextRun> runs;
    void Clear() {
        text.clear();
        runs.clear();
    }
};

/// Parses "<color=#RRGGBBAA>...</color>" markup (also #RRGGBB, quoted values and a few colour
/// names: red, green, blue, white, black, yellow, orange, cyan, magenta, grey/gray), nested to
/// any depth. <b>, <i> and <size=...> are accepted and ignored (the UI has one face and lays
/// out one size per label). Anything else that looks like a tag, an unknown colour, or a
/// </color> with nothing open stays in the text as written. Without `markup` the source is
/// taken literally.
void ParseRichText(std::string_view source, const Color& baseColor, bool markup, RichText& out);

}  // namespace engine
