#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

/// A label. `m_FontSize` is in canvas units (the em size), `m_FontStyle` picks the regular or
/// the bold face; the text is aligned in the rect,
/// wrapped to its width (Wrap) or not (Overflow), and with `m_RichText` coloured by
/// "<color=#RRGGBBAA>" markup. With `m_BestFit` the size shrinks (down to `m_MinSize`) until
/// the text fits the rect. Text is no raycast target unless asked.
class Text : public Graphic {
    RS_CLASS(Text, Graphic)
public:
    Text();

    std::string m_Text;
    float m_FontSize = 40;
    FontStyle m_FontStyle = FontStyle::Normal;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Overflow;
    float m_LineSpacing = 1;
    bool m_RichText = true;
    bool m_BestFit = false;
    float m_MinSize = 10;

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    float GetFontSize() const { return m_FontSize; }
    void SetFontSize(float size);
    void SetAlignment(TextAnchor alignment) { m_Alignment = alignment; }
    FontStyle GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(FontStyle style) { m_FontStyle = style; }

    /// The layout for the current rect (rebuilt only when the text, size or width changed).
    const TextLayout& GetLayout();
    /// The plain text and colour runs (markup taken out).
    const RichText& GetRichText();
    /// The font size used after best fit.
    float GetResolvedFontSize();
    /// Width and height the text needs unwrapped.
    vec2 GetPreferredSize();

    void Draw(UIDrawContext& context) override;

private:
    void Refresh();

    RichText m_Parsed;
    TextLayout m_Layout;
    // What the cached layout was built from.
    std::string m_BuiltText;
    Color m_BuiltColor;
    float m_BuiltSize = -1, m_BuiltWidth = -1, m_BuiltHeight = -1, m_BuiltSpacing = -1, m_BuiltMin = -1;
    int m_BuiltFlags = -1;
    float m_ResolvedSize = 0;
};

}  // namespace engine

RS_ENUM(engine::FontStyle, Normal, Bold)
RS_ENUM(engine::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight)
RS_ENUM(engine::HorizontalWrapMode, Wrap, Overflow)
RS_ENUM(engine::VerticalWrapMode, Truncate, Overflow)
