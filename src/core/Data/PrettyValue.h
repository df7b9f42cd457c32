#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ClassInfo.h"

namespace Vorlek::Core::Data {

/// A number with its compact on-screen text: scaled down by powers of a thousand, at most one
/// decimal digit and a suffix (1500 -> "1.5K"; suffixes K, M, B, T, Q).
///
/// The text is made from the number as a 32-bit float, so large integers lose precision on the
/// way (999999999 -> "1B"). Numbers below 1000, negatives included, are written in full with no
/// suffix. Numbers beyond the suffix table (10^18 and above) keep the last suffix ("1000000Q"),
/// and positive numbers of a thousandth and below use no suffix.
class PrettyValue {
    RS_RECORD(PrettyValue)
public:
    PrettyValue() = default;
    explicit PrettyValue(std::int64_t value) : m_LongValue(value) {}

    std::int64_t m_LongValue = 0;

    /// The compact text of m_LongValue.
    std::string m_PrettyValue() const { return GetPrettyValue(m_LongValue); }
    /// The number part of the compact text ("1.5K" -> 1.5); the value itself below 1000.
    float m_Value() const;
    /// The suffix letter ("K" ...); empty below 1000.
    std::string m_Prefix() const;

    /// Compact text of an integer (the integer form).
    static std::string GetPrettyValue(std::int64_t number);
    /// Compact text of a float (the floating-point form: whole numbers below 1000, empty for 0).
    static std::string GetPrettyValue(float number);

    /// `value` in the custom number format "0.#" (decimals = 1, leading zero) or "#" (decimals =
    /// 0, no digits for zero) of engine::NumberFormat: 7 significant digits first, as a float
    /// is formatted, then rounded half away from zero to the decimals, trailing zeros dropped.
    static std::string FormatNumber(float value, int decimals, bool leadingZero);
};

}  // namespace Vorlek::Core::Data
