/*
 * Turns a TrueType file into a one-channel glyph texture, and texts into triangles that sample it.
 * Load rasterises the glyphs, trims the unused rows and stores the font's metrics in pixels; until
 * it has succeeded, Layout returns no vertices. Layout decodes the UTF-8, moves a pen along each
 * line in pixels and converts the finished line to line units. The two share the glyph table and
 * the trimmed height, which keeps the texture coordinates in step with the texture.
 */
#include "engine/render/internal/FontAtlas.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine::render_internal {

namespace {
constexpr float kPixelHeight = 48.f;
// Wide gaps between glyphs, so the smaller mip levels of far labels do not blend neighbours in.
constexpr int kPadding = 8;
constexpr int kFirst = 32, kCount = 224;  // U+0020 .. U+00FF

/// Next code point of UTF-8 text; malformed bytes read as '?'.
std::uint32_t NextCodepoint(const std::string& s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many continuation bytes follow, and the mask below keeps its payload
    // bits. For 0xC3 0xA9, extra is 1, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9. A stray
    // continuation byte gets -1.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    std::uint32_t cp = c & (0x3Fu >> extra);
    while (extra-- > 0) {
        // The byte that breaks the sequence is not consumed, so a newline after a cut-off
        // character still ends its line.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    }
    return cp;
}
}  // namespace

struct FontAtlas::Impl {
    // info points into these bytes and the kerning lookups in Layout read them, so they must
    // outlive it unchanged.
    std::string ttf;
    stbtt_fontinfo info{};
    stbtt_packedchar chars[kCount]{};
    float scale = 1;  // font units to pixels
    float ascent = 0, descent = 0, lineGap = 0;  // pixels
};

FontAtlas::FontAtlas() : m_Impl(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(const std::string& path) {
    auto text = Files::ReadAllText(path);
    if (!text) {
        Log::Error("labels: cannot read the font " + path);
        return false;
    }
    Impl& f = *m_Impl;
    f.ttf = std::move(*text);
    const auto* data = reinterpret_cast<const unsigned char*>(f.ttf.data());
    if (!stbtt_InitFont(&f.info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        Log::Error("labels: " + path + " is not a TrueType font");
        return false;
    }
    m_Pixels.assign(static_cast<std::size_t>(kSize) * kSize, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, m_Pixels.data(), kSize, kSize, 0, kPadding, nullptr)) {
        Log::Error("labels: cannot pack the font " + path);
        return false;
    }
    stbtt_PackSetOversampling(&pack, 2, 2);
    const int packed = stbtt_PackFontRange(&pack, data, 0, kPixelHeight, kFirst, kCount, f.chars);
    stbtt_PackEnd(&pack);
    if (!packed) {
        Log::Error("labels: the glyphs of " + path + " do not fit the atlas");
        return false;
    }
    // Keep only the rows the glyphs (and their padding) reach.
    int used = 0;
    for (const stbtt_packedchar& c : f.chars) used = std::max(used, static_cast<int>(c.y1) + kPadding);
    // Rounds up to a multiple of 8, so 1001 rows become 1008. Rows are stored from the top, so the
    // resize cuts only from the bottom.
    m_Height = std::min(kSize, (used + 7) / 8 * 8);
    m_Pixels.resize(static_cast<std::size_t>(kSize) * static_cast<std::size_t>(m_Height));
    m_Pixels.shrink_to_fit();
    f.scale = stbtt_ScaleForPixelHeight(&f.info, kPixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    f.ascent = static_cast<float>(ascent) * f.scale;
    // stb_truetype reports the descent as negative below the baseline, hence the subtraction in
    // Layout's line height.
    f.descent = static_cast<float>(descent) * f.scale;
    f.lineGap = static_cast<float>(gap) * f.scale;
    m_Loaded = true;
    return true;
}

void FontAtlas::Layout(const std::string& text, TextAlignment alignment, std::vector<float>& out) const {
    out.clear();
    if (!m_Loaded) return;
    const Impl& f = *m_Impl;
    const float lineHeight = f.ascent - f.descent + f.lineGap;
    const float unit = 1.f / lineHeight;  // pixels to lines

    int lines = 1;
    for (char c : text) lines += c == '\n';
    const float blockTop = 0.5f * static_cast<float>(lines) * lineHeight;

    std::size_t i = 0;
    int line = 0;
    // The <= gives an empty last line its own pass, matching the line count above; the final ++i
    // then ends the loop.
    while (i <= text.size()) {
        const std::size_t lineStart = out.size();
        float x = 0;
        const float baseline = blockTop - f.ascent - static_cast<float>(line) * lineHeight;  // y up, pixels
        std::uint32_t prev = 0;
        while (i < text.size() && text[i] != '\n') {
            std::uint32_t cp = NextCodepoint(text, i);
            // Keeps the index into chars within 0..kCount - 1, as '?' itself is packed.
            if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
            if (prev) x += static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(prev), static_cast<int>(cp))) * f.scale;
            prev = cp;
            float qx = x, qy = 0;
            stbtt_aligned_quad q;
            // Moves qx on by the glyph's advance. qy stays 0, so the quad is relative to the
            // baseline; the last argument keeps fractional positions.
            stbtt_GetPackedQuad(f.chars, kSize, m_Height, static_cast<int>(cp) - kFirst, &qx, &qy, &q, 0);
            // Quad corners come y-down from the baseline; flip to y-up.
            const float x0 = q.x0, x1 = q.x1, y0 = baseline - q.y1, y1 = baseline - q.y0;
            const float corners[6][4] = {{x0, y0, q.s0, q.t1}, {x1, y0, q.s1, q.t1}, {x1, y1, q.s1, q.t0},
                                         {x0, y0, q.s0, q.t1}, {x1, y1, q.s1, q.t0}, {x0, y1, q.s0, q.t0}};
            for (const auto& c : corners) out.insert(out.end(), {c[0], c[1], c[2], c[3]});
            x = qx;
        }
        const float shift = alignment == TextAlignment::Left ? 0.f : alignment == TextAlignment::Right ? -x : -0.5f * x;
        for (std::size_t v = lineStart; v < out.size(); v += 4) {
            out[v] = (out[v] + shift) * unit;
            out[v + 1] *= unit;
        }
        ++i;  // past the '\n' (or the end)
        ++line;
    }
}

}  // namespace engine::render_internal
