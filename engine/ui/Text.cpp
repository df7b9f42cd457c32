/*
 * Lays out a label and writes its glyphs as quads into a draw list. Setters only store values;
 * Refresh compares the inputs with those of the last build and parses or lays out again when they
 * differ. The getters call it first, so they return current results even after public fields were
 * changed directly. Draw works in the rect's local units, with y pointing up, and transforms each
 * corner at the end.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/internal/ImGuiFonts.h"
#include "engine/ui/internal/UIDraw.h"

namespace engine {

RS_REGISTER(Text, "Text") {
    b.Field<&Text::m_Text>("m_Text");
    b.Field<&Text::m_FontSize>("m_FontSize");
    b.Field<&Text::m_FontStyle>("m_FontStyle");
    b.Field<&Text::m_Alignment>("m_Alignment");
    b.Field<&Text::m_HorizontalOverflow>("m_HorizontalOverflow");
    b.Field<&Text::m_VerticalOverflow>("m_VerticalOverflow");
    b.Field<&Text::m_LineSpacing>("m_LineSpacing");
    b.Field<&Text::m_RichText>("m_RichText");
    b.Field<&Text::m_BestFit>("m_BestFit");
    b.Field<&Text::m_MinSize>("m_MinSize");
    b.Method<&Text::SetText>("SetText");
    b.Method<&Text::SetFontSize>("SetFontSize");
}

Text::Text() { m_RaycastTarget = false; }

void Text::SetText(const std::string& text) {
    if (m_Text != text) m_Text = text;
}

void Text::SetFontSize(float size) { m_FontSize = std::max(0.f, size); }

const RichText& Text::GetRichText() {
    Refresh();
    return m_Parsed;
}

const TextLayout& Text::GetLayout() {
    Refresh();
    return m_Layout;
}

float Text::GetResolvedFontSize() {
    Refresh();
    return m_ResolvedSize;
}

vec2 Text::GetPreferredSize() {
    Refresh();
    TextLayout unwrapped;
    // A wrap width of 0 means no wrapping. It measures at the authored font size, not the one best
    // fit settled on.
    unwrapped.Build(m_Parsed, m_FontSize, 0, m_LineSpacing, m_FontStyle);
    return {unwrapped.GetWidth(), unwrapped.GetHeight()};
}

void Text::Refresh() {
    const RectTransform* rt = GetRectTransform();
    const vec2 size = rt ? rt->GetSize() : vec2(0);
    // The small floor keeps a wrapping label of zero width from passing 0, which would turn
    // wrapping off.
    const float wrapWidth = m_HorizontalOverflow == HorizontalWrapMode::Wrap ? std::max(size.x, 1e-3f) : 0.f;
    // Packs the switches into one number to compare: rich text with bold gives 1 + 4 = 5.
    const int flags = (m_RichText ? 1 : 0) | (m_BestFit ? 2 : 0) | (m_FontStyle == FontStyle::Bold ? 4 : 0);
    if (m_Text != m_BuiltText || flags != m_BuiltFlags) {
        // White is only a placeholder for untagged runs. Draw uses the label's own colour for
        // them, so changing that colour needs no new parse.
        ParseRichText(m_Text, Color::White(), m_RichText, m_Parsed);
        m_BuiltText = m_Text;
        // Wrap widths are never negative, so -1 cannot match and the check below falls through to
        // the layout.
        m_BuiltWidth = -1;  // layout again
    }
    if (flags == m_BuiltFlags && m_FontSize == m_BuiltSize && wrapWidth == m_BuiltWidth && m_LineSpacing == m_BuiltSpacing &&
        (!m_BestFit || (size.y == m_BuiltHeight && m_MinSize == m_BuiltMin)))
        return;
    m_BuiltFlags = flags;
    m_BuiltSize = m_FontSize;
    m_BuiltWidth = wrapWidth;
    m_BuiltHeight = size.y;
    m_BuiltSpacing = m_LineSpacing;
    m_BuiltMin = m_MinSize;

    m_ResolvedSize = m_FontSize;
    m_Layout.Build(m_Parsed, m_FontSize, wrapWidth, m_LineSpacing, m_FontStyle);
    if (!m_BestFit) return;
    // With wrapping on, only the height is tested, because the lines are already broken to the
    // width.
    auto fits = [&](const TextLayout& l) { return l.GetHeight() <= size.y + 1e-3f && (wrapWidth > 0 || l.GetWidth() <= size.x + 1e-3f); };
    if (fits(m_Layout)) return;
    // The largest whole size from the minimum up to the authored size that fits.
    int lo = static_cast<int>(std::ceil(std::min(m_MinSize, m_FontSize))), hi = static_cast<int>(std::floor(m_FontSize));
    // If no size fits, the minimum is used and the text overflows.
    int best = lo;
    // Bisects on the assumption that smaller text fits whenever larger does. From 10 to 20 with 13
    // the largest that fits, it tries 15, 12, 13 and 14.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        m_Layout.Build(m_Parsed, static_cast<float>(mid), wrapWidth, m_LineSpacing, m_FontStyle);
        if (fits(m_Layout)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    m_ResolvedSize = static_cast<float>(best);
    // The last size tried may be one that did not fit, such as 14 above, so the layout is built
    // again at the chosen size.
    m_Layout.Build(m_Parsed, m_ResolvedSize, wrapWidth, m_LineSpacing, m_FontStyle);
}

void Text::Draw(UIDrawContext& ctx) {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return;
    const TextLayout& layout = GetLayout();
    const auto& lines = layout.GetLines();
    if (lines.empty()) return;
    const UIRect rect = rt->GetRect();
    const float lineHeight = layout.GetLineHeight();
    std::size_t visible = lines.size();
    // A rect 50 high with lines of 20 shows two. The small addition keeps an exact fit from losing
    // a line to rounding.
    if (m_VerticalOverflow == VerticalWrapMode::Truncate && lineHeight > 0)
        visible = std::min(visible, static_cast<std::size_t>(std::floor(rect.size.y / lineHeight + 1e-3f)));
    if (visible == 0) return;

    const Affine2D m(GetTransform().LocalToWorld());
    const float pixelsPerUnit = m.Scale();
    const float fontLine = UIFont::LineHeight(layout.GetFontSize());  // without the line spacing
    // The font is picked for its size on screen, so scaled labels use glyphs baked near the pixels
    // they cover.
    ImFont* font = ui_internal::FontForPixels(fontLine * pixelsPerUnit, m_FontStyle);
    const float k = fontLine / font->FontSize;  // local units per baked pixel

    // The alignment values run row by row, three to a row: 5 gives column 2 (right) and row 1
    // (middle).
    const int column = static_cast<int>(m_Alignment) % 3;
    const int row = static_cast<int>(m_Alignment) / 3;
    // Counts only the visible lines, so truncated text is aligned by what is drawn.
    const float blockHeight = lineHeight * static_cast<float>(visible);
    float top = rect.Max().y;
    if (row == 1) top = rect.Center().y + blockHeight * 0.5f;
    if (row == 2) top = rect.min.y + blockHeight;
    // Extra line spacing is shared above and below the glyphs.
    top -= (lineHeight - fontLine) * 0.5f;

    const Color tint = GetTint();
    const auto& runs = GetRichText().runs;
    const auto& glyphs = layout.GetGlyphs();
    for (std::size_t li = 0; li < visible; ++li) {
        const TextLayout::Line& line = lines[li];
        float x = rect.min.x;
        if (column == 1) x = rect.Center().x - line.width * 0.5f;
        if (column == 2) x = rect.Max().x - line.width;
        const float lineTop = top - lineHeight * static_cast<float>(li);

        // PrimReserve needs the exact number of quads beforehand, so this loop must skip the same
        // glyphs as the writing loop below.
        int quads = 0;
        for (std::uint32_t g = line.first; g < line.first + line.count; ++g) {
            // Code points above 0xFFFF are replaced by U+FFFD, the replacement character, before
            // the cast to ImWchar.
            const ImFontGlyph* fg = font->FindGlyph(static_cast<ImWchar>(glyphs[g].codepoint <= 0xFFFF ? glyphs[g].codepoint : 0xFFFD));
            quads += fg && fg->Visible ? 1 : 0;
        }
        if (quads == 0) continue;
        ctx.list->PrimReserve(quads * 6, quads * 4);
        for (std::uint32_t g = line.first; g < line.first + line.count; ++g) {
            const TextLayout::Glyph& glyph = glyphs[g];
            const ImFontGlyph* fg = font->FindGlyph(static_cast<ImWchar>(glyph.codepoint <= 0xFFFF ? glyph.codepoint : 0xFFFD));
            if (!fg || !fg->Visible) continue;
            const TextRun& run = runs[glyph.run];
            const ImU32 col = ctx.Pack(MultiplyColors(run.tagged ? run.color : m_Color, tint));
            const float x0 = x + glyph.x + fg->X0 * k, x1 = x + glyph.x + fg->X1 * k;
            // Glyph offsets grow downwards from the top of the line while local y grows upwards,
            // hence the subtraction.
            const float y0 = lineTop - fg->Y0 * k, y1 = lineTop - fg->Y1 * k;
            const vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            const ImVec2 uv[4] = {{fg->U0, fg->V0}, {fg->U1, fg->V0}, {fg->U1, fg->V1}, {fg->U0, fg->V1}};
            // Taken before the four vertices are written, because PrimWriteVtx advances this
            // counter. The six indices then form two triangles sharing the diagonal from corner 0
            // to corner 2.
            const auto base = static_cast<ImDrawIdx>(ctx.list->_VtxCurrentIdx);
            for (int c = 0; c < 4; ++c) ctx.list->PrimWriteVtx(ctx.ToImGui(m(corners[c])), uv[c], col);
            const ImDrawIdx idx[6] = {0, 1, 2, 0, 2, 3};
            for (ImDrawIdx i : idx) ctx.list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        }
    }
}

}  // namespace engine
