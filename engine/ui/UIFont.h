#pragma once
#include <string>
#include <string_view>

namespace engine {

/// The faces of the UI's font.
enum class FontStyle { Normal, Bold };

/// The UI's font: DejaVu Sans and DejaVu Sans Bold from assets/fonts (or the system's copies),
/// baked by Dear ImGui into one atlas at a few pixel sizes, shared by the whole process. Sizes here are font sizes
/// in the usual sense (the em square), in whatever units the caller lays out in; metrics scale
/// linearly, so layout is the same headless and windowed and at every screen size.
class UIFont {
public:
    /// Builds the atlas now (it is built on first use otherwise). False when no TTF was found;
    /// ImGui's built-in font stands in then.
    static bool Load();
    static const std::string& GetSourcePath();

    /// Distance between the baselines of two lines.
    static float LineHeight(float fontSize);
    /// From the top of a line to its baseline.
    static float Ascent(float fontSize);
    static float Advance(char32_t codepoint, float fontSize, FontStyle style = FontStyle::Normal);
    /// Width of one line of UTF-8 text.
    static float MeasureWidth(std::string_view utf8, float fontSize, FontStyle style = FontStyle::Normal);
};

/// Decodes one UTF-8 character at `text[i]`, advancing `i`; malformed bytes give U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);

}  // namespace engine
