/*
 * Turns numbers into short text with a thousands suffix, and takes that text apart again. Both
 * GetPrettyValue forms go through CompactText, while m_Value and m_Prefix split its result.
 */
#include "core/Data/PrettyValue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/core/NumberFormat.h"
#include "engine/core/Register.h"

namespace Vorlek::Core::Data {

RS_REGISTER(PrettyValue, "PrettyValue") { b.Field<&PrettyValue::m_LongValue>("m_LongValue"); }

namespace {

constexpr std::array<const char*, 6> kSuffixes = {"", "K", "M", "B", "T", "Q"};
constexpr std::array<float, 6> kPowers = {1.f, 1e3f, 1e6f, 1e9f, 1e12f, 1e15f};

std::string CompactText(float f, bool floatForm) {
    int k = 0;
    // 1500 gives 3.18 / 3 = 1.06, so k is 1 and the text "1.5K". Zero and negatives skip the
    // logarithm, which has no finite value for them.
    if (f > 0) k = static_cast<int>(std::log10(f) / 3.f);  // truncated toward zero, in 32-bit float
    // 0.0001 gives -1 and 1e18 gives 6, both outside the tables, so they become 0 and 5.
    k = std::clamp(k, 0, static_cast<int>(kSuffixes.size()) - 1);
    const float scaled = f / kPowers[static_cast<std::size_t>(k)];
    const std::string number = floatForm && k == 0 ? PrettyValue::FormatNumber(scaled, 0, false) : PrettyValue::FormatNumber(scaled, 1, true);
    return number + kSuffixes[static_cast<std::size_t>(k)];
}

}  // namespace

std::string PrettyValue::FormatNumber(float value, int decimals, bool leadingZero) {
    std::string format = leadingZero ? "0" : "#";
    if (decimals > 0) format += "." + std::string(static_cast<std::size_t>(decimals), '#');
    return engine::NumberFormat::Format(value, format);
}

std::string PrettyValue::GetPrettyValue(std::int64_t number) { return CompactText(static_cast<float>(number), false); }

std::string PrettyValue::GetPrettyValue(float number) { return CompactText(number, true); }

float PrettyValue::m_Value() const {
    if (m_LongValue < 1000) return static_cast<float>(m_LongValue);
    std::string text = m_PrettyValue();
    // From 1000 up the text ends in one suffix letter, which strtof does not need.
    text.pop_back();
    return std::strtof(text.c_str(), nullptr);
}

std::string PrettyValue::m_Prefix() const {
    if (m_LongValue < 1000) return "";
    const std::string text = m_PrettyValue();
    return text.substr(text.size() - 1);
}

}  // namespace Vorlek::Core::Data
