#include "engine/ui/UIFont.h"

#include <stb_truetype.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/ui/internal/ImGuiFonts.h"

namespace engine {

namespace {

// Line heights baked into the atlas, in pixels. Drawing picks the nearest one at or above what
// it needs and scales it down, which keeps glyphs crisp on phones and tablets alike.
constexpr float kBakedSizes[] = {26.f, 52.f, 104.f};
constexpr float kPanelSize = 26.f;

// Basic Latin and Latin-1, dashes, quotes, bullet and ellipsis, the euro sign, arrows and stars.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193, 0x2605, 0x2606, 0};

constexpr int kStyles = 2;  // FontStyle::Normal, FontStyle::Bold

// Bold labels are short (titles, numbers, buttons): Basic Latin and Latin-1 are enough.
constexpr ImWchar kBoldGlyphRanges[] = {0x0020, 0x00FF, 0x2026, 0x2026, 0x2605, 0x2606, 0};

struct FontState {
    ~FontState() {
        if (atlas) atlas->Locked = false;  // a context that ended mid-frame may have left it locked
    }
    std::unique_ptr<ImFontAtlas> atlas;
    ImFont* faces[kStyles][std::size(kBakedSizes)] = {};
    std::string path;
    float lineHeightPerEm = 1.f;
    bool fromFile = false;
};

std::optional<std::string> FindFontFile(const char* fileName) {
    const std::string candidates[] = {Files::AssetsPath() + "/fonts/" + fileName, std::string("/usr/share/fonts/truetype/dejavu/") + fileName};
    for (const std::string& p : candidates)
        if (Files::IsReadableFile(p)) return p;  // ImGui opens it itself: a FIFO there would block
    return std::nullopt;
}

int StyleIndex(FontStyle style) { return style == FontStyle::Bold ? 1 : 0; }

// The ratio ImGui's sizes (line heights) and em sizes differ by, read from the font's tables.
float ReadLineHeightPerEm(const std::string& path) {
    const std::optional<std::string> data = Files::ReadAllText(path);
    if (!data) return 1.f;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data->data());
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&info, bytes, offset)) return 1.f;
    const float perEm = stbtt_ScaleForMappingEmToPixels(&info, 1.f);
    const float perLine = stbtt_ScaleForPixelHeight(&info, 1.f);
    return perLine > 0 ? perEm / perLine : 1.f;
}

FontState& State() {
    static FontState state;
    if (state.atlas) return state;
    state.atlas = std::make_unique<ImFontAtlas>();
    ImFontAtlas& atlas = *state.atlas;
    atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
    auto addFaces = [&](const std::string& path, ImFont** faces, const ImWchar* ranges) {
        for (std::size_t i = 0; i < std::size(kBakedSizes); ++i) {
            ImFontConfig config;
            // Oversampling sharpens small sizes; large glyphs have pixels enough already.
            config.OversampleH = kBakedSizes[i] < 40 ? 3 : 1;
            config.OversampleV = 1;
            config.PixelSnapH = false;
            faces[i] = atlas.AddFontFromFileTTF(path.c_str(), kBakedSizes[i], &config, ranges);
        }
    };
    if (const auto path = FindFontFile("DejaVuSans.ttf")) {
        state.path = *path;
        addFaces(*path, state.faces[0], kGlyphRanges);
        state.fromFile = state.faces[0][0] != nullptr;
        state.lineHeightPerEm = ReadLineHeightPerEm(*path);
    }
    if (state.fromFile) {
        // The bold face shares the regular face's line metrics; without its file it stands in.
        const auto bold = FindFontFile("DejaVuSans-Bold.ttf");
        if (bold) addFaces(*bold, state.faces[1], kBoldGlyphRanges);
        if (!bold || !state.faces[1][0]) {
            Log::Warning("UI font: DejaVuSans-Bold.ttf not found; bold labels use the regular face");
            std::copy(std::begin(state.faces[0]), std::end(state.faces[0]), std::begin(state.faces[1]));
        }
    } else {
        Log::Error("UI font: DejaVuSans.ttf found neither in " + Files::AssetsPath() +
                   "/fonts nor in /usr/share/fonts/truetype/dejavu; using ImGui's built-in font");
        atlas.Clear();
        ImFont* fallback = atlas.AddFontDefault();
        for (auto& style : state.faces)
            for (ImFont*& f : style) f = fallback;
        state.lineHeightPerEm = 1.f;
    }
    if (!atlas.Build()) Log::Error("UI font: the font atlas could not be built");
    // The baked glyphs are all the UI reads from here on. The atlas held a copy of the font
    // file for every baked size, 4.4 MB that nothing needs once the atlas is built.
    atlas.ClearInputData();
    return state;
}

}  // namespace

namespace ui_internal {

ImFontAtlas& SharedFontAtlas() { return *State().atlas; }

ImFont* MetricsFont(FontStyle style) { return State().faces[StyleIndex(style)][std::size(kBakedSizes) - 1]; }

ImFont* FontForPixels(float pixelLineHeight, FontStyle style) {
    ImFont* const* faces = State().faces[StyleIndex(style)];
    for (std::size_t i = 0; i < std::size(kBakedSizes); ++i)
        if (kBakedSizes[i] >= pixelLineHeight * 0.92f) return faces[i];
    return faces[std::size(kBakedSizes) - 1];
}

ImFont* PanelFont() {
    FontState& s = State();
    for (std::size_t i = 0; i < std::size(kBakedSizes); ++i)
        if (kBakedSizes[i] == kPanelSize) return s.faces[0][i];
    return s.faces[0][0];
}

float LineHeightPerEm() { return State().lineHeightPerEm; }

}  // namespace ui_internal

bool UIFont::Load() { return State().fromFile; }

const std::string& UIFont::GetSourcePath() { return State().path; }

float UIFont::LineHeight(float fontSize) { return fontSize * ui_internal::LineHeightPerEm(); }

float UIFont::Ascent(float fontSize) {
    const ImFont* f = ui_internal::MetricsFont();
    return f->Ascent / f->FontSize * LineHeight(fontSize);
}

float UIFont::Advance(char32_t codepoint, float fontSize, FontStyle style) {
    ImFont* f = ui_internal::MetricsFont(style);
    const ImWchar c = codepoint <= 0xFFFF ? static_cast<ImWchar>(codepoint) : static_cast<ImWchar>(0xFFFD);
    return f->GetCharAdvance(c) / f->FontSize * LineHeight(fontSize);
}

float UIFont::MeasureWidth(std::string_view utf8, float fontSize, FontStyle style) {
    float w = 0;
    for (std::size_t i = 0; i < utf8.size();) w += Advance(DecodeUtf8(utf8, i), fontSize, style);
    return w;
}

char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) {  // cut short
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace engine
