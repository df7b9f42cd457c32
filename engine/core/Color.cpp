/*
 * Converts colours to and from hex text and blends them. Both directions map 0..1 onto one byte,
 * so writing loses HDR values above 1. Parsing reports bad text as an empty optional.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

static int ToByte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

std::string Color::ToHexRGBA() const {
    static const char* digits = "0123456789ABCDEF";
    std::string out(8, '0');
    const int bytes[4] = {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
    for (int i = 0; i < 4; ++i) {
        out[i * 2] = digits[bytes[i] >> 4];
        out[i * 2 + 1] = digits[bytes[i] & 15];
    }
    return out;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha stays 1 for six digits, since the loop then fills three channels.
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = HexDigit(text[i * 2]), lo = HexDigit(text[i * 2 + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    // Holds t to the two end colours; the channels themselves are not clamped.
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
