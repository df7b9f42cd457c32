#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Numbers as on-screen text, by the format names content and game code use:
///
/// | format        | what                                                                  | 12.5   | 1500      | -0.04 |
/// |---------------|-----------------------------------------------------------------------|--------|-----------|-------|
/// | "" or "G"     | the shortest text that reads back as the same float                   | 12.5   | 1500      | -0.04 |
/// | "G3" (Gn)     | at most n significant digits, trailing zeros dropped; exponent form    | 12.5   | 1.5E+03   | -0.04 |
/// |               | (mantissa, "E", sign, two or more digits) from 10^n up or below 1E-05  |        |           |       |
/// | "F1" (Fn)     | exactly n decimals                                                    | 12.5   | 1500.0    | 0.0   |
/// | "0", "0.0"    | custom: "0" digits always shown, "#" digits only when not zero         | 13, 12.5 | 1500, 1500.0 | 0, 0.0 |
/// | "0.#", "#"    | (the number is first taken to 7 significant digits, as for a float)    | 12.5, 13 | 1500, 1500 | 0, "" |
///
/// Rounding is half away from zero (2.5 -> "3" with "0"), on the float's exact value for the
/// standard formats. No group separators, "." as the decimal point, and never a "-0": a negative
/// number that rounds to zero is written as zero. NaN and infinities read "NaN", "Infinity" and
/// "-Infinity". An unknown format is written with "G" (and reported once per format).
class NumberFormat {
public:
    static std::string Format(float value, std::string_view format = {});
};

}  // namespace engine
