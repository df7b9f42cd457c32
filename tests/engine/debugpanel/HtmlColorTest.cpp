/*
 * Runs one table of texts through ParseHtmlColor, pairing each with the colour it must give, or
 * with nullopt where it must be refused.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/debugpanel/HtmlColor.h"

using namespace engine;

namespace {

TEST(HtmlColorTest, ReadsTheHexFormsAndTheCommonNames) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    const float c8 = 0xC8 / 255.f, a5 = 0xA5 / 255.f, half = 0x80 / 255.f;
    // Short forms double each digit, so #F008 has alpha 0x88. The # is optional before hex digits
    // but not allowed before a name, and letter case and surrounding blanks do not matter. Lengths
    // of 2, 5 and 10 digits are refused.
    const Case cases[] = {
        {"#F00", Color(1, 0, 0)},
        {"f00", Color(1, 0, 0)},
        {"#F008", Color(1, 0, 0, 0x88 / 255.f)},
        {"#C8C8C8", Color(c8, c8, c8)},
        {"C8C8C8", Color(c8, c8, c8)},
        {" c8c8c8 ", Color(c8, c8, c8)},
        {"#FF000080", Color(1, 0, 0, half)},
        {"orange", Color(1, a5, 0)},
        {"Navy", Color(0, 0, half)},
        {"GREY", Color(half, half, half)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#12", std::nullopt},
        {"#12345", std::nullopt},
        {"GG0000", std::nullopt},
        {"#red", std::nullopt},
        {"blurple", std::nullopt},
        {"#FF0000FF00", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Color> got = ParseHtmlColor(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        // Both sides are empty here, so there are no channels to compare.
        if (!got) continue;
        EXPECT_FLOAT_EQ(got->r, c.expected->r);
        EXPECT_FLOAT_EQ(got->g, c.expected->g);
        EXPECT_FLOAT_EQ(got->b, c.expected->b);
        EXPECT_FLOAT_EQ(got->a, c.expected->a);
    }
}

}  // namespace
