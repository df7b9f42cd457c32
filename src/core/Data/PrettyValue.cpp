#include "core/Data/PrettyValue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/Register.h"

namespace Vorlek::Core::Data {

RS_REGISTER(PrettyValue, "PrettyValue") { b.Field<&PrettyValue::m_LongValue>("m_LongValue"); }

namespace {

constexpr std::array<const char*, 6> kSuffixes = {"", "K", "M", "B", "T", "Q"};
constexpr std::array<float, 6> kPowers = {1.f, 1e3f, 1e6f, 1e9f, 1e12f, 1e15f};

std::string CompactText(float f, bool floatForm) {
    int k = 0;
    if (f > 0) k = static_cast<int>(std::log10(f) / 3.f);  // truncated toward zero, in 32-bit float
    k = std::clamp(k, 0, static_cast<int>(kSuffixes.size()) - 1);
    const float scaled = f / kPowers[static_cast<std::size_t>(k)];
    const std::string number = floatForm && k == 0 ? PrettyValue::FormatNumber(scaled, 0, false) : PrettyValue::FormatNumber(scaled, 1, true);
    return number + kSuffixes[static_cast<std::size_t>(k)];
}

}  // namespace

std::string PrettyValue::FormatNumber(float value, int decimals, bool leadingZero) {
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    const bool negative = value < 0;
    // Seven significant digits: "d.dddddde+XX".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(std::fabs(value)));
    std::vector<int> digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p - '0');
    int pointPos = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;  // digits before the decimal point
    if (std::all_of(digits.begin(), digits.end(), [](int d) { return d == 0; })) digits.clear();

    // Round half away from zero at `decimals` places.
    const int keep = pointPos + decimals;
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        const bool up = digits[static_cast<std::size_t>(keep)] >= 5;
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == 9) digits[static_cast<std::size_t>(i--)] = 0;
            if (i >= 0) ++digits[static_cast<std::size_t>(i)];
            else {
                digits.insert(digits.begin(), 1);
                ++pointPos;
            }
        }
    }
    while (!digits.empty() && digits.back() == 0 && static_cast<int>(digits.size()) > pointPos) digits.pop_back();
    if (std::all_of(digits.begin(), digits.end(), [](int d) { return d == 0; })) digits.clear();

    // Digits before the point (padded with zeros), then the kept decimals.
    std::string integer;
    for (int i = 0; i < pointPos; ++i) integer.push_back(static_cast<char>('0' + (i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : 0)));
    std::string fraction;
    for (int i = std::max(pointPos, 0); i < static_cast<int>(digits.size()); ++i) fraction.push_back(static_cast<char>('0' + digits[static_cast<std::size_t>(i)]));
    const auto firstNonZero = integer.find_first_not_of('0');
    if (firstNonZero == std::string::npos) integer.clear();
    else integer.erase(0, firstNonZero);
    if (integer.empty() && leadingZero) integer.push_back('0');
    if (digits.empty()) return integer;  // zero: "0" or "" (no sign)
    std::string out;
    if (negative) out.push_back('-');
    out.append(integer);
    if (!fraction.empty()) {
        out.push_back('.');
        out.append(fraction);
    }
    return out;
}

std::string PrettyValue::GetPrettyValue(std::int64_t number) { return CompactText(static_cast<float>(number), false); }

std::string PrettyValue::GetPrettyValue(float number) { return CompactText(number, true); }

float PrettyValue::m_Value() const {
    if (m_LongValue < 1000) return static_cast<float>(m_LongValue);
    std::string text = m_PrettyValue();
    text.pop_back();
    return std::strtof(text.c_str(), nullptr);
}

std::string PrettyValue::m_Prefix() const {
    if (m_LongValue < 1000) return "";
    const std::string text = m_PrettyValue();
    return text.substr(text.size() - 1);
}

}  // namespace Vorlek::Core::Data
