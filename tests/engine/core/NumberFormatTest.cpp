#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "TestWorld.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/NumberText.h"

using engine::NumberFormat;

namespace {

struct Case {
    float value;
    const char* format;
    const char* text;
};

TEST(NumberFormatTest, EachFormatWritesItsCases) {
    const Case cases[] = {
        // General, three significant digits: the gates' values and increase steps.
        {5, "G3", "5"},
        {12.5f, "G3", "12.5"},
        {1.f / 3.f, "G3", "0.333"},
        {100, "G3", "100"},
        {999, "G3", "999"},
        {999.5f, "G3", "1E+03"},  // rounds up into the exponent form
        {1000, "G3", "1E+03"},
        {1500, "G3", "1.5E+03"},
        {-3, "G3", "-3"},
        {-0.5f, "G3", "-0.5"},
        {0, "G3", "0"},
        {-0.f, "G3", "0"},
        {0.0001f, "G3", "0.0001"},
        {0.00001f, "G3", "0.00001"},
        {0.000012345f, "G3", "0.0000123"},
        {0.000001f, "G3", "1E-06"},  // below 0.00001: the exponent form
        {0.0000012345f, "G3", "1.23E-06"},
        {0.125f, "G2", "0.13"},  // an exact half goes away from zero
        {1234567, "G3", "1.23E+06"},
        // A float's own text: the shortest that reads back the same.
        {1, "", "1"},
        {12.5f, "", "12.5"},
        {0.1f, "G", "0.1"},
        {150, "", "150"},
        {-2.25f, "", "-2.25"},
        {1e9f, "", "1E+09"},
        // Fixed decimals, from the float's exact value.
        {0.14f, "F1", "0.1"},
        {10, "F1", "10.0"},
        {0.25f, "F1", "0.3"},
        {-0.04f, "F1", "0.0"},  // never a "-0"
        {2.5f, "F0", "3"},
        {1.005f, "F2", "1.00"},  // the float is a hair below 1.005
        // Exact digits across the whole range: the smallest and largest magnitudes, a value past
        // 64 bits and the last digits of a float that is not what it was written as.
        {0.1f, "F12", "0.100000001490"},
        {1e-6f, "F9", "0.000001000"},
        {4e-7f, "G3", "4E-07"},
        {1e-30f, "G2", "1E-30"},
        {18446744073709551616.f, "F0", "18446744073709551616"},
        {std::numeric_limits<float>::max(), "F0", "340282346638528859811704183484516925440"},
        // Custom: "0" and "0.0" always write their digits, "#" only what is not zero.
        {12.3f, "0", "12"},
        {12.5f, "0", "13"},
        {-12.5f, "0", "-13"},
        {0.4f, "0", "0"},
        {-0.4f, "0", "0"},
        {0.14f, "0.0", "0.1"},
        {10, "0.0", "10.0"},
        {0, "0.0", "0.0"},
        {1.05f, "0.0", "1.1"},  // seven digits first (1.050000), then the half goes up
        {1.5f, "0.#", "1.5"},
        {2, "0.#", "2"},
        {0.04f, "0.#", "0"},
        {0, "#", ""},
        {7.6f, "#", "8"},
        {0.5f, "#.#", ".5"},
        // Not numbers.
        {std::numeric_limits<float>::quiet_NaN(), "G3", "NaN"},
        {std::numeric_limits<float>::infinity(), "0.0", "Infinity"},
        {-std::numeric_limits<float>::infinity(), "F1", "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberFormat::Format(c.value, c.format), c.text) << c.value << " as \"" << c.format << "\"";
}

TEST(NumberFormatTest, AnUnknownFormatWritesTheGeneralFormAndSaysSoOnce) {
    testkit::LogCapture log;
    EXPECT_EQ(NumberFormat::Format(12.5f, "N2x"), "12.5");
    EXPECT_EQ(NumberFormat::Format(3, "N2x"), "3");
    int warnings = 0;
    for (const std::string& line : log.Messages(engine::LogKind::Warning)) warnings += line.find("number format \"N2x\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// A kept text must be what formatting afresh gives at every call, whatever changed since the last:
// the value by a bit, its sign at zero, the format, the suffix, or nothing at all.
TEST(NumberFormatTest, AKeptNumberTextIsWhatFormattingAfreshGives) {
    struct Call {
        float value;
        const char* format;
        const char* suffix;
    };
    const Call calls[] = {
        {12.5f, "0", " lbs"},  {12.5f, "0", " lbs"},  {std::nextafter(12.5f, 13.f), "0", " lbs"},
        {12.5f, "0.0", " lbs"}, {12.5f, "0.0", ""},    {0.f, "0.0", ""},
        {-0.f, "0.0", ""},      {-0.f, "G", ""},       {std::numeric_limits<float>::quiet_NaN(), "G", ""},
        {std::numeric_limits<float>::quiet_NaN(), "G", ""}, {3.f, "", " lbs"}, {3.f, "", " lbs"},
    };
    engine::NumberText text;
    for (const Call& c : calls) {
        EXPECT_EQ(text.Get(c.value, c.format, c.suffix), NumberFormat::Format(c.value, c.format) + c.suffix)
            << c.value << " as \"" << c.format << "\" + \"" << c.suffix << "\"";
    }
}

}  // namespace
