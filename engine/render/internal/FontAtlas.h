#pragma once
// The labels' font: a TrueType face packed into one glyph texture (stb_truetype), and the layout
// of a text into glyph quads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextLabel.h"

namespace engine::render_internal {

class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    /// Packs ASCII and Latin-1 of the font at `path` into the atlas; false (logged) on failure.
    bool Load(const std::string& path);
    bool IsLoaded() const { return m_Loaded; }
    int GetWidth() const { return kSize; }
    /// The rows the glyphs use (a multiple of 8, so the mip levels keep the full atlas's texel grid).
    int GetHeight() const { return m_Height; }
    /// One byte of coverage per texel, GetWidth() x GetHeight(), rows from the top; empty after
    /// ReleasePixels() (once the GPU has its copy).
    const std::vector<std::uint8_t>& GetPixels() const { return m_Pixels; }
    void ReleasePixels() { std::vector<std::uint8_t>().swap(m_Pixels); }
    /// Glyph quads of `text` (UTF-8) as triangles of x, y, u, v: one line is 1 unit high, the
    /// block is centred vertically on 0 and aligned horizontally on 0.
    void Layout(const std::string& text, TextAlignment alignment, std::vector<float>& out) const;

private:
    static constexpr int kSize = 2048;
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    std::vector<std::uint8_t> m_Pixels;
    int m_Height = kSize;
    bool m_Loaded = false;
};

}  // namespace engine::render_internal
