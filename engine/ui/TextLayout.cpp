/*
 * Turns parsed rich text into positioned glyphs and line records in one forward pass. Build drops
 * the previous result, then walks the colour runs in order with the pen position carrying over
 * from run to run, so a colour change inside a word is no break point. One lambda closes each line
 * and resets the state for the next. GetWidth reads what the last Build left.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/UIFont.h"

namespace engine {

namespace {
float LineWidth(const std::vector<TextLayout::Glyph>& glyphs, std::uint32_t first, std::uint32_t count) {
    float width = 0;  // trailing spaces do not count
    for (std::uint32_t i = first; i < first + count; ++i)
        if (glyphs[i].codepoint != U' ') width = std::max(width, glyphs[i].x + glyphs[i].advance);
    return width;
}
}  // namespace

float TextLayout::GetWidth() const {
    float w = 0;
    for (const Line& l : m_Lines) w = std::max(w, l.width);
    return w;
}

void TextLayout::Build(const RichText& text, float fontSize, float wrapWidth, float lineSpacing, FontStyle style) {
    m_Glyphs.clear();
    m_Lines.clear();
    m_FontSize = fontSize;
    m_LineHeight = UIFont::LineHeight(fontSize) * lineSpacing;
    if (text.text.empty()) return;

    const bool wrap = wrapWidth > 0;
    Line line;
    float x = 0;
    std::uint32_t breakAt = 0;  // first glyph after the last space of this line (0: none yet)
    float breakX = 0;
    auto endLine = [&](std::uint32_t end) {
        line.count = end - line.first;
        line.width = LineWidth(m_Glyphs, line.first, line.count);
        m_Lines.push_back(line);
        line = Line{};
        line.first = end;
        breakAt = 0;
    };

    for (std::size_t r = 0; r < text.runs.size(); ++r) {
        const TextRun& run = text.runs[r];
        const std::string_view bytes(text.text.data() + run.begin, run.end - run.begin);
        for (std::size_t i = 0; i < bytes.size();) {
            const char32_t c = DecodeUtf8(bytes, i);
            if (c == U'\n') {
                endLine(static_cast<std::uint32_t>(m_Glyphs.size()));
                x = 0;
                continue;
            }
            if (c == U'\r') continue;
            const float advance = UIFont::Advance(c, fontSize, style);
            const auto index = static_cast<std::uint32_t>(m_Glyphs.size());
            // With a wrap width of 50 and advances of 10, "aaa bbb" overflows at the second b (50
            // + 10 > 50): the line ends after the space, the first b moves from 40 to 0 and the
            // pen from 50 to 10. Spaces are exempt and may hang past the edge. A line needs one
            // glyph before it can break, so an overwide glyph is still placed.
            if (wrap && c != U' ' && x + advance > wrapWidth && index > line.first) {
                if (breakAt > line.first) {
                    // Wrap at the last space: the word so far moves to the next line.
                    endLine(breakAt);
                    for (std::uint32_t g = line.first; g < index; ++g) m_Glyphs[g].x -= breakX;
                    x -= breakX;
                } else {
                    endLine(index);  // one word wider than the line: break it here
                    x = 0;
                }
            }
            m_Glyphs.push_back({c, x, advance, static_cast<std::uint16_t>(r)});
            x += advance;
            if (c == U' ') {
                breakAt = index + 1;
                breakX = x;
            }
        }
    }
    // Text that ends in a line break gets an empty last line here.
    endLine(static_cast<std::uint32_t>(m_Glyphs.size()));
}

}  // namespace engine
