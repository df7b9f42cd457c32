/*
 * Checks the screen diagonal in inches for known and unknown densities. Each case sets a size and
 * a dpi, then compares the result with a worked value or with one of the assumed sizes in Screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "engine/core/Screen.h"

using namespace engine;

namespace {

struct InchesCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    int width, height;
    float dpi;
    float inches;
};

class ScreenInchesTest : public testkit::TestWorld, public ::testing::WithParamInterface<InchesCase> {};

TEST_P(ScreenInchesTest, TheDiagonalIsFiniteAndPlausible) {
    const InchesCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    Screen::SetDpi(c.dpi);
    const float inches = Screen::GetDiagonalInches();
    // Dividing by a dpi of 0 would give infinity and by NaN would give NaN.
    EXPECT_TRUE(std::isfinite(inches));
    EXPECT_NEAR(inches, c.inches, 0.01f);
}

// With a density, 1080 x 2400 has a diagonal of 2631.8 pixels, and 2631.8 / 432 = 6.092. Without
// one, 960 / 540 = 1.78 counts as a phone and 1920 / 1200 = 1.6 as a tablet.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenInchesTest,
    ::testing::Values(InchesCase{"Phone432Dpi", 1080, 2400, 432, 6.092f}, InchesCase{"Tablet264Dpi", 1536, 2048, 264, 9.697f},
                      InchesCase{"ExactlySevenAndAHalf", 720, 1080, 173.07f, 7.5f},
                      // No density (desktops, headless): the shape decides.
                      InchesCase{"UnknownPhone", 540, 960, 0, Screen::kAssumedPhoneInches},
                      InchesCase{"UnknownTallPhone", 1080, 2340, 0, Screen::kAssumedPhoneInches},
                      InchesCase{"UnknownTablet", 768, 1024, 0, Screen::kAssumedTabletInches},
                      InchesCase{"UnknownWideTablet", 1200, 1920, 0, Screen::kAssumedTabletInches},
                      InchesCase{"UnknownLandscapeWindow", 1280, 720, 0, Screen::kAssumedTabletInches},
                      InchesCase{"NegativeDpiIsUnknown", 540, 960, -3, Screen::kAssumedPhoneInches},
                      InchesCase{"NaNDpiIsUnknown", 540, 960, std::nanf(""), Screen::kAssumedPhoneInches}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
