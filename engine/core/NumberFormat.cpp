#include "engine/core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

#include "engine/core/Log.h"

namespace engine {

namespace {

/// A number as decimal digits: value = 0.d1 d2 d3 ... x 10^point (point = digits before the
/// decimal point; it may be zero or negative). No digits means zero.
/// Decimal digits in place (a label formats its number every frame: no heap). A float's exact
/// digits number 61 at most as read here, one more after rounding up.
class DigitList {
public:
    bool empty() const { return m_Size == 0; }
    std::size_t size() const { return m_Size; }
    int& operator[](std::size_t i) { return m_Digits[i]; }
    int operator[](std::size_t i) const { return m_Digits[i]; }
    int back() const { return m_Digits[m_Size - 1]; }
    void pop_back() { --m_Size; }
    void clear() { m_Size = 0; }
    void push_back(int digit) {
        if (m_Size < kCapacity) m_Digits[m_Size++] = digit;
    }
    void push_front(int digit) {
        if (m_Size == kCapacity) --m_Size;
        for (std::size_t i = m_Size; i > 0; --i) m_Digits[i] = m_Digits[i - 1];
        m_Digits[0] = digit;
        ++m_Size;
    }
    void erase_front(std::size_t count) {
        for (std::size_t i = count; i < m_Size; ++i) m_Digits[i - count] = m_Digits[i];
        m_Size -= count;
    }
    void shrink(std::size_t count) { m_Size = std::min(m_Size, count); }
    bool operator==(const DigitList& other) const { return std::equal(m_Digits, m_Digits + m_Size, other.m_Digits, other.m_Digits + other.m_Size); }

private:
    static constexpr std::size_t kCapacity = 128;
    int m_Digits[kCapacity];
    std::size_t m_Size = 0;
};

struct Digits {
    DigitList d;
    int point = 0;
    bool negative = false;
    bool IsZero() const { return d.empty(); }
};

void Trim(Digits& n) {
    while (!n.d.empty() && n.d.back() == 0) n.d.pop_back();
    std::size_t lead = 0;
    while (lead < n.d.size() && n.d[lead] == 0) ++lead;
    if (lead) {
        n.d.erase_front(lead);
        n.point -= static_cast<int>(lead);
    }
    if (n.d.empty()) n.point = 0;
}

/// The digits of a number written "d.ddd...e+XX".
Digits FromScientific(const char* text, bool negative) {
    Digits n;
    n.negative = negative;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') n.d.push_back(*p - '0');
    n.point = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    Trim(n);
    return n;
}

#ifdef __SIZEOF_INT128__
/// The exact digits of a float by integer arithmetic, for every float from about 5e-7 to 1e38
/// (false outside): |value| = m * 2^e exactly, which is m * 5^-e / 10^-e when e < 0. Formatting
/// through printf's exact path costs a microsecond or more a number, and labels format theirs
/// every frame.
bool ExactDigitsByIntegers(float value, Digits& n) {
    __extension__ typedef unsigned __int128 Wide;  // GCC and Clang have it on 64-bit targets
    int exponent = 0;
    const float fraction = std::frexp(std::fabs(value), &exponent);  // |value| = fraction * 2^exponent
    n = Digits{};
    n.negative = std::signbit(value);
    if (fraction == 0) return true;
    auto m = static_cast<std::uint32_t>(std::ldexp(fraction, 24));  // exact: a float has 24 bits
    int e = exponent - 24;
    while ((m & 1u) == 0) {
        m >>= 1;
        ++e;
    }
    Wide big = m;
    int scale = 0;  // |value| = big / 10^scale
    if (e >= 0) {
        if (e > 103) return false;  // m < 2^24: the product stays below 2^127
        big <<= e;
    } else {
        if (-e > 44) return false;  // 5^44 * 2^24 < 2^127
        for (int i = 0; i < -e; ++i) big *= 5;
        scale = -e;
    }
    char text[48];
    int length = 0;
    const auto emit = [&](std::uint64_t part, int minDigits) {
        char chunk[20];
        int count = 0;
        do {
            chunk[count++] = static_cast<char>('0' + part % 10);
            part /= 10;
        } while (part || count < minDigits);
        while (count) text[length++] = chunk[--count];
    };
    constexpr std::uint64_t kChunk = 10000000000000000000ull;  // 10^19
    if (big >> 64) {
        const Wide high = big / kChunk;
        const auto low = static_cast<std::uint64_t>(big % kChunk);
        if (high >> 64) {
            emit(static_cast<std::uint64_t>(high / kChunk), 1);
            emit(static_cast<std::uint64_t>(high % kChunk), 19);
        } else {
            emit(static_cast<std::uint64_t>(high), 1);
        }
        emit(low, 19);
    } else {
        emit(static_cast<std::uint64_t>(big), 1);
    }
    for (int i = 0; i < length; ++i) n.d.push_back(text[i] - '0');
    n.point = length - scale;
    Trim(n);
    return true;
}
#endif

/// The exact digits of a float (a float's decimal expansion is finite; 60 significant digits
/// hold it for every value the game shows).
Digits ExactDigits(float value) {
#ifdef __SIZEOF_INT128__
    if (Digits n; ExactDigitsByIntegers(value, n)) return n;
#endif
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.60e", std::fabs(static_cast<double>(value)));
    return FromScientific(buf, std::signbit(value));
}

/// The shortest digits that read back as the same float.
Digits ShortestDigits(float value) {
    char buf[64] = {};
    std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific);
    return FromScientific(buf, std::signbit(value));
}

/// Keeps `keep` digits (counted from the first one), rounding half away from zero.
void KeepDigits(Digits& n, int keep) {
    if (keep < 0) {
        n.d.clear();
        n.point = 0;
        return;
    }
    if (keep >= static_cast<int>(n.d.size())) return;
    const bool up = n.d[static_cast<std::size_t>(keep)] >= 5;
    n.d.shrink(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && n.d[static_cast<std::size_t>(i)] == 9) n.d[static_cast<std::size_t>(i--)] = 0;
        if (i >= 0) ++n.d[static_cast<std::size_t>(i)];
        else {
            n.d.push_front(1);
            ++n.point;
        }
    }
    Trim(n);
}

void KeepDecimals(Digits& n, int decimals) { KeepDigits(n, n.point + decimals); }

/// Digits written without an exponent: at least `minDecimals`, at most what is left after
/// rounding; `leadingZero` writes "0" before the point of a number below 1.
std::string Fixed(const Digits& n, int minDecimals, bool leadingZero) {
    std::string out;
    if (n.negative && !n.IsZero()) out.push_back('-');
    for (int i = 0; i < n.point; ++i) out.push_back(static_cast<char>('0' + (i < static_cast<int>(n.d.size()) ? n.d[static_cast<std::size_t>(i)] : 0)));
    if (n.point <= 0 && leadingZero) out.push_back('0');
    std::string fraction;
    for (int i = n.point; i < static_cast<int>(n.d.size()); ++i) fraction.push_back(static_cast<char>('0' + (i < 0 ? 0 : n.d[static_cast<std::size_t>(i)])));
    while (static_cast<int>(fraction.size()) < minDecimals) fraction.push_back('0');
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

std::string Exponent(const Digits& n) {
    std::string out = n.negative ? "-" : "";
    out.push_back(static_cast<char>('0' + n.d[0]));
    if (n.d.size() > 1) {
        out.push_back('.');
        for (std::size_t i = 1; i < n.d.size(); ++i) out.push_back(static_cast<char>('0' + n.d[i]));
    }
    const int e = n.point - 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    return out + buf;
}

/// The general form: fixed while the exponent stays below `expLimit` and at -5 or above.
std::string General(Digits n, int expLimit) {
    if (n.IsZero()) return "0";
    const int e = n.point - 1;
    if (e >= expLimit || e < -5) return Exponent(n);
    return Fixed(n, 0, true);
}

struct Custom {
    bool leadingZero = false;
    int minDecimals = 0, maxDecimals = 0;
};

/// "0", "0.0", "0.#", "#", "#.##" ...: only '0', '#' and one '.'.
bool ParseCustom(std::string_view f, Custom& c) {
    if (f.empty()) return false;
    const std::size_t dot = f.find('.');
    const std::string_view whole = f.substr(0, dot);
    for (char ch : whole)
        if (ch != '0' && ch != '#') return false;
    c.leadingZero = whole.find('0') != std::string_view::npos;
    if (dot == std::string_view::npos) return true;
    bool optional = false;
    for (char ch : f.substr(dot + 1)) {
        if (ch == '0' && !optional) ++c.minDecimals;
        else if (ch == '#') optional = true;
        else return false;
        ++c.maxDecimals;
    }
    return true;
}

/// "G", "G3", "F1": the letter and its number (-1 when none).
bool ParseStandard(std::string_view f, char& letter, int& precision) {
    if (f.empty() || (f[0] != 'G' && f[0] != 'g' && f[0] != 'F' && f[0] != 'f')) return false;
    letter = static_cast<char>(f[0] & ~0x20);
    precision = -1;
    if (f.size() == 1) return true;
    int p = 0;
    const auto r = std::from_chars(f.data() + 1, f.data() + f.size(), p);
    if (r.ec != std::errc() || r.ptr != f.data() + f.size() || p > 99) return false;
    precision = p;
    return true;
}

void ReportUnknown(std::string_view format) {
    static std::set<std::string, std::less<>> reported;
    if (reported.contains(format)) return;
    reported.emplace(format);
    Log::Warning("number format \"" + std::string(format) + "\" is not known; the number is written in the general form");
}

}  // namespace

std::string NumberFormat::Format(float value, std::string_view format) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char letter = 0;
    int precision = -1;
    if (format.empty() || (ParseStandard(format, letter, precision) && letter == 'G' && precision <= 0))
        return General(ShortestDigits(value), 9);  // a float's own text: exponent form from 1E+09
    if (letter == 'G') {
        Digits n = ExactDigits(value);
        KeepDigits(n, precision);
        return General(n, precision);
    }
    if (letter == 'F') {
        Digits n = ExactDigits(value);
        const int decimals = precision < 0 ? 2 : precision;
        KeepDecimals(n, decimals);
        return Fixed(n, decimals, true);
    }
    Custom custom;
    if (ParseCustom(format, custom)) {
        Digits n = ExactDigits(value);
        KeepDigits(n, 7);  // a float's custom text starts from its seven significant digits
        KeepDecimals(n, custom.maxDecimals);
        return Fixed(n, custom.minDecimals, custom.leadingZero);
    }
    ReportUnknown(format);
    return General(ShortestDigits(value), 9);
}

}  // namespace engine
