// Floating-point numbers to text and back (std::to_chars / std::from_chars), as the JSON writer
// and the typed debug options use them. The browser build's standard library lacks these and gets
// them from tools/web/include/charconv: the same table runs there under node, so both builds write
// and read the same numbers.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>

namespace {

// The shortest text of a double takes at most 24 characters, so 64 are ample. to_chars writes no
// closing NUL, which is why the string is built from the end it returns.
template <class T>
std::string ToText(T value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(ec, std::errc());
    return std::string(buffer, end);
}

// What one read gave: the value, how many characters it took from the start, and the error code.
struct Parsed {
    double value;
    std::ptrdiff_t used;
    std::errc ec;
};

Parsed ParseDouble(const char* text) {
    // A marker: no text in these tests reads as 42, so finding it afterwards shows that a failed
    // read left the value alone.
    double value = 42;
    const auto [end, ec] = std::from_chars(text, text + std::strlen(text), value);
    return {value, end - text, ec};
}

// The shorter of the plain and the exponent form is written, and the plain one when they tie.
// 1e+07 takes 5 characters against 8 for 10000000, while 0.000123 and 1.23e-04 both take 8, so the
// plain form stays.
TEST(NumberTextTest, FloatsPrintTheirShortestRoundTripText) {
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"},           {100.f, "100"},        {1e10f, "1e+10"},         {1e7f, "1e+07"},
        {12345678.f, "12345678"}, {123456.7f, "123456.7"}, {0.000123f, "0.000123"}, {1e-7f, "1e-07"},
        {-0.f, "-0"},            {1.17549435e-38f, "1.1754944e-38"},             {1e-45f, "1e-45"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(ToText(value), text) << text;
    EXPECT_EQ(ToText(std::numeric_limits<float>::quiet_NaN()), "nan");
}

// The same rule for doubles: 1e-04 is one character shorter than 0.0001, and 123456789012345680 at
// 18 characters beats its exponent form at 22.
TEST(NumberTextTest, DoublesPrintTheirShortestRoundTripText) {
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"},       {1.0 / 3, "0.3333333333333333"}, {1e300, "1e+300"}, {5e-324, "5e-324"},
        {1e21, "1e+21"},    {123456789012345680.0, "123456789012345680"},     {1e-4, "1e-04"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(ToText(value), text) << text;
}

TEST(NumberTextTest, ToCharsReportsATooSmallBuffer) {
    // 0.125 needs five characters, two more than there are.
    char small[3];
    EXPECT_EQ(std::to_chars(small, small + sizeof small, 0.125).ec, std::errc::value_too_large);
}

TEST(NumberTextTest, TextReadsBackAsTheSameBits) {
    // The seed is fixed, so a failure comes back when the same build runs again. Drawing whole bit
    // patterns reaches tiny and huge magnitudes as readily as ordinary ones.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t b = bits(random);
        float value;
        std::memcpy(&value, &b, sizeof value);
        // Infinities and NaNs have their own test below; a NaN's text need not give back the same
        // bits.
        if (!std::isfinite(value)) continue;
        const std::string text = ToText(value);
        float back = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(ec, std::errc()) << text;
        ASSERT_EQ(end, text.data() + text.size()) << text;
        // Compared as bytes, because == would let -0 pass for 0.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
}

// The longest valid start of the text is read: "1e" gives 1 from one character, since an exponent
// needs digits, and "0x10" stops after the 0. Where nothing is valid no character is used, while a
// number out of range is used up whole; both leave the 42 in place.
TEST(NumberTextTest, FromCharsReadsPlainDecimalsOnly) {
    struct Case {
        const char* text;
        double value;  // when read
        std::ptrdiff_t used;
        std::errc ec;
    };
    const Case cases[] = {
        {"1.5", 1.5, 3, std::errc()},          {".5", 0.5, 2, std::errc()},
        {"5.", 5, 2, std::errc()},             {"-.5e-1", -0.05, 6, std::errc()},
        {"1e5x", 1e5, 3, std::errc()},         {"1e", 1, 1, std::errc()},
        {"0x10", 0, 1, std::errc()},           {"1e-320", 1e-320, 6, std::errc()},
        {"+1", 42, 0, std::errc::invalid_argument},  {" 1", 42, 0, std::errc::invalid_argument},
        {"e5", 42, 0, std::errc::invalid_argument},  {".", 42, 0, std::errc::invalid_argument},
        {"-", 42, 0, std::errc::invalid_argument},   {"1e400", 42, 5, std::errc::result_out_of_range},
        {"-1e400", 42, 6, std::errc::result_out_of_range}, {"1e-400", 42, 6, std::errc::result_out_of_range},
    };
    for (const Case& c : cases) {
        const Parsed p = ParseDouble(c.text);
        EXPECT_EQ(p.ec, c.ec) << c.text;
        EXPECT_EQ(p.used, c.used) << c.text;
        EXPECT_EQ(p.value, c.value) << c.text;
    }
}

// The longer spelling wins where it is complete, so "infinityx" uses 8 characters and "infx" 3.
// The brackets after nan belong to the number too.
TEST(NumberTextTest, FromCharsReadsInfinityAndNan) {
    const Parsed inf = ParseDouble("infinityx");
    EXPECT_TRUE(std::isinf(inf.value) && inf.value > 0);
    EXPECT_EQ(inf.used, 8);
    EXPECT_EQ(ParseDouble("infx").used, 3);
    const Parsed nan = ParseDouble("-nan");
    EXPECT_TRUE(std::isnan(nan.value) && std::signbit(nan.value));
    EXPECT_EQ(ParseDouble("nan(abc)").used, 8);
}

TEST(NumberTextTest, FloatsOutOfRangeKeepTheValue) {
    // The last text lies just beyond the point, about 3.40282357e38, up to which a number would
    // still round to the largest float, so it has to be refused and not rounded down.
    for (const char* text : {"1e39", "1e-50", "3.4028236e38"}) {
        float value = 42;
        EXPECT_EQ(std::from_chars(text, text + std::strlen(text), value).ec, std::errc::result_out_of_range) << text;
        EXPECT_EQ(value, 42.f) << text;
    }
}

}  // namespace
