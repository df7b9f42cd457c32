#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Linear RGBA colour with float channels, as authored (0..1, HDR values allowed above 1).
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;

    /// "RRGGBBAA" in upper-case hex, channels clamped to 0..1 and rounded.
    std::string ToHexRGBA() const;
    /// Parses "#RRGGBB", "#RRGGBBAA" (the '#' is optional).
    static std::optional<Color> FromHex(std::string_view text);
    static Color Lerp(const Color& a, const Color& b, float t);
};

}  // namespace engine
