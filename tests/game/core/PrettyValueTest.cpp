/*
 * Checks how numbers are shortened for display, such as 1500 to "1.5K", with tables of inputs and
 * expected texts. The same integer table runs through several entry points, so they cannot drift
 * apart unnoticed. A second table covers the float form, which differs for zero, and the last test
 * reads the number and the suffix back out of the text.
 */
#include <gtest/gtest.h>

#include "core/Data/PrettyValue.h"
#include "core/Utilities/Utilities.h"
#include "data/CustomUtilities.h"
#include "data/Local/GameData.h"

using Vorlek::Core::Data::PrettyValue;
using Vorlek::Core::Utilities::Utilities;

namespace {

struct IntegerCase {
    std::int64_t input;
    const char* text;
};

// From 1000 up, the value is divided by the largest fitting power of 1000 and written with at most
// one decimal: 12345 gives 12.345 and so "12.3K". A zero decimal is dropped, as in "1K", and
// negative numbers are not shortened.
const IntegerCase kIntegers[] = {
    {0, "0"},
    {7, "7"},
    {999, "999"},
    {1000, "1K"},
    {1500, "1.5K"},
    {12345, "12.3K"},
    {999999, "1000K"},  // 999.999 rounds to 1000; the suffix stays K
    {1000000, "1M"},
    {999999999, "1B"},  // the float conversion rounds it to 10^9
    {2500000000LL, "2.5B"},
    {-5000, "-5000"},
    {1000000000000LL, "1T"},
    {1000000000000000LL, "1Q"},
    {1050, "1.1K"},  // half way rounds away from zero
    {1949, "1.9K"},
    {99950, "100K"},
    {1000000000000000000LL, "1000Q"},  // beyond the table: the last suffix
};

struct FloatCase {
    float input;
    const char* text;
};

const FloatCase kFloats[] = {
    {0.f, ""},
    {12.7f, "13"},
    {1234.5f, "1.2K"},
    {999.f, "999"},
    {0.4f, ""},
    {0.5f, "1"},
    {1500.f, "1.5K"},
    {-12.7f, "-13"},
};

}  // namespace

TEST(PrettyValueTest, TheThreePlacesAgreeOnEveryIntegerOfTheTable) {
    for (const IntegerCase& c : kIntegers) {
        // Adds the input to a failure message, since one loop covers the whole table.
        SCOPED_TRACE(c.input);
        EXPECT_EQ(PrettyValue::GetPrettyValue(c.input), c.text);
        EXPECT_EQ(Utilities::GetPrettyValue(c.input), c.text);
        EXPECT_EQ(Vorlek::Custom::Utilities::CustomUtilities::PrettyValue(c.input).m_PrettyValue(), c.text);
        Vorlek::Data::Local::Currency currency;
        currency.m_Value = c.input;
        EXPECT_EQ(currency.m_PrettyValue().m_PrettyValue(), c.text);
    }
}

TEST(PrettyValueTest, TheFloatingPointFormWritesWholeNumbersBelowAThousand) {
    for (const FloatCase& c : kFloats) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Utilities::GetPrettyValue(c.input), c.text);
        EXPECT_EQ(PrettyValue::GetPrettyValue(c.input), c.text);
    }
}

TEST(PrettyValueTest, NumberPartAndSuffixAreReadFromTheText) {
    const PrettyValue k(1500);
    EXPECT_EQ(k.m_Value(), 1.5f);
    EXPECT_EQ(k.m_Prefix(), "K");
    const PrettyValue below(999);
    EXPECT_EQ(below.m_PrettyValue(), "999");
    EXPECT_EQ(below.m_Value(), 999.f);
    EXPECT_EQ(below.m_Prefix(), "");
    const PrettyValue negative(-5000);
    EXPECT_EQ(negative.m_Value(), -5000.f);
    EXPECT_EQ(negative.m_Prefix(), "");
    // The number comes from the rounded text "1000K", so it is 1000 and not 999.999. The original
    // amount cannot be rebuilt from the two parts.
    EXPECT_EQ(PrettyValue(999999).m_Value(), 1000.f);
    EXPECT_EQ(PrettyValue(2500000000LL).m_Prefix(), "B");
}
