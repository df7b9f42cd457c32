#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIFont.h"

namespace engine {

/// Lines of text broken for a width: greedy word wrap at spaces (a word wider than the line is
/// broken between characters), explicit line breaks, trailing spaces not counted. Positions are
/// in the units of the font size.
class TextLayout {
public:
    struct Glyph {
        char32_t codepoint;
        float x;            // pen position from the line's start
        float advance;
        std::uint16_t run;  // index into the rich text's runs
    };
    struct Line {
        std::uint32_t first = 0, count = 0;  // glyphs
        float width = 0;
    };

    /// `wrapWidth` <= 0: no wrapping.
    void Build(const RichText& text, float fontSize, float wrapWidth, float lineSpacing, FontStyle style = FontStyle::Normal);

    const std::vector<Glyph>& GetGlyphs() const { return m_Glyphs; }
    const std::vector<Line>& GetLines() const { return m_Lines; }
    float GetLineHeight() const { return m_LineHeight; }
    float GetWidth() const;
    float GetHeight() const { return m_LineHeight * static_cast<float>(m_Lines.size()); }
    float GetFontSize() const { return m_FontSize; }

private:
    std::vector<Glyph> m_Glyphs;
    std::vector<Line> m_Lines;
    float m_LineHeight = 0;
    float m_FontSize = 0;
};

}  // namespace engine
