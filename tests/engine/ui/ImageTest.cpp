/*
 * Checks the outline an Image builds for its fill settings, the vertices it adds to the canvas and
 * the lookup of sprites by name. The shape tests call BuildShape directly, without stepping a
 * frame: one suite compares areas, the other looks at which side of the centre the points fall.
 * The draw tests go through CanvasSystem, where BuildDrawData has to run before GetVertexCount
 * gives the new count. Errors a test provokes are announced with ExpectError before the step that
 * logs them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITestKit.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

using namespace engine;
using uitest::UITest;

namespace {

constexpr float kPi = 3.14159265358979f;

/// Area covered by a shape: the fan of triangles from its centre.
float Area(const Image::Shape& s) {
    // The absolute value makes the winding irrelevant. An open shape has no edge from its last
    // point back to the first, so an empty one gives -1 edges, no pass of the loop and area 0.
    float area = 0;
    const int edges = s.closed ? s.count : s.count - 1;
    for (int i = 0; i < edges; ++i) {
        const vec2 a = s.points[i] - s.center, b = s.points[(i + 1) % s.count] - s.center;
        area += 0.5f * std::abs(a.x * b.y - a.y * b.x);
    }
    return area;
}

struct FillCase {
    const char* name;
    vec2 size;
    FillMethod method;
    // The meaning depends on the method: Horizontal has 0 left and 1 right, Vertical has 1 top,
    // and Radial360 goes 0 bottom, 1 right, 2 top, 3 left.
    int origin;
    float amount;
    bool clockwise;
    float cornerRadius;
    float expectedShare;  // of the full shape's area
};

class FillTest : public UITest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, FilledImagesCoverTheirShareOfTheShape) {
    const FillCase c = GetParam();
    Canvas* canvas = MakeCanvas();
    auto* image = MakeCentered("Image", *canvas, {0, 0}, c.size)->AddComponent<Image>();
    image->SetCornerRadius(c.cornerRadius);
    // Built before the type becomes Filled, so this is the whole shape that the fill is measured
    // against.
    Image::Shape full;
    image->BuildShape(full);
    image->SetType(ImageType::Filled);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    image->SetFillClockwise(c.clockwise);
    Image::Shape part;
    image->BuildShape(part);
    // Four rounded corners together lose (4 - pi) r * r. A 300 x 300 box with radius 150 gives
    // 90000 - 19314 = 70686, the area of the disc.
    const float fullArea = c.cornerRadius > 0 ? c.size.x * c.size.y - (4 - kPi) * c.cornerRadius * c.cornerRadius : c.size.x * c.size.y;
    EXPECT_NEAR(Area(full), fullArea, fullArea * 0.01f);
    // The tolerance comes from the full area because the expected area is 0 in the Empty case.
    EXPECT_NEAR(Area(part), Area(full) * c.expectedShare, fullArea * 0.01f);
}

// The radial cases are picked so that a share of the angle is also that share of the area, or
// close to it. At 0.99 the missing 3.6 degree sliver is about 708 of 90000 instead of 900, which
// the tolerance of 900 absorbs.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillTest,
    ::testing::Values(FillCase{"HorizontalFromLeft", {400, 200}, FillMethod::Horizontal, 0, 0.3f, true, 0, 0.3f},
                      FillCase{"HorizontalFromRight", {400, 200}, FillMethod::Horizontal, 1, 0.8f, true, 0, 0.8f},
                      FillCase{"VerticalFromTop", {200, 400}, FillMethod::Vertical, 1, 0.6f, true, 0, 0.6f},
                      FillCase{"RadialQuarter", {300, 300}, FillMethod::Radial360, 0, 0.25f, true, 0, 0.25f},
                      FillCase{"RadialHalfOfAWideRect", {600, 200}, FillMethod::Radial360, 2, 0.5f, false, 0, 0.5f},
                      FillCase{"RadialThreeQuartersOfADisc", {300, 300}, FillMethod::Radial360, 1, 0.75f, true, 150, 0.75f},
                      FillCase{"RadialAlmostFull", {300, 300}, FillMethod::Radial360, 3, 0.99f, false, 0, 0.99f},
                      FillCase{"Empty", {300, 300}, FillMethod::Radial360, 0, 0, true, 0, 0},
                      FillCase{"RoundedBoxFull", {400, 200}, FillMethod::Horizontal, 0, 1, true, 40, 1}),
    [](const auto& param) { return std::string(param.param.name); });

struct SweepCase {
    int origin;
    bool clockwise;
    vec2 quadrant;  // signs of the points a quarter fill covers, relative to the centre
};

class RadialSweepTest : public UITest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(RadialSweepTest, AQuarterFillSweepsFromItsOriginInItsDirection) {
    Canvas* canvas = MakeCanvas();
    auto* image = MakeCentered("Image", *canvas, {0, 0}, {200, 200})->AddComponent<Image>();
    image->SetType(ImageType::Filled);
    image->SetFillMethod(FillMethod::Radial360);
    image->SetFillOrigin(GetParam().origin);
    image->SetFillClockwise(GetParam().clockwise);
    image->SetFillAmount(0.25f);
    Image::Shape s;
    image->BuildShape(s);
    // Without this an empty shape would pass, as the loop below would check nothing.
    ASSERT_GE(s.count, 3);
    EXPECT_FALSE(s.closed);
    for (int i = 0; i < s.count; ++i) {
        const vec2 p = s.points[i] - s.center;
        // Multiplying by the sign makes one test serve both sides: for quadrant (-1, -1) the point
        // (-100, 0) gives 100 and 0. The slack is for points on an axis.
        EXPECT_GE(p.x * GetParam().quadrant.x, -1e-3f) << "point " << i;
        EXPECT_GE(p.y * GetParam().quadrant.y, -1e-3f) << "point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Origins, RadialSweepTest,
                         ::testing::Values(SweepCase{0, true, {-1, -1}},   // from the bottom, clockwise: towards the left
                                           SweepCase{0, false, {1, -1}},   // from the bottom, anticlockwise: towards the right
                                           SweepCase{2, true, {1, 1}},     // from the top, clockwise: towards the right
                                           SweepCase{1, false, {1, 1}},    // from the right, anticlockwise: up
                                           SweepCase{3, true, {-1, 1}}));  // from the left, clockwise: up

class ImageDrawTest : public UITest {};

TEST_F(ImageDrawTest, OnlyVisibleGraphicsAddGeometry) {
    Canvas* canvas = MakeCanvas();
    GameObject* a = MakeCentered("A", *canvas, {0, 0}, {100, 100});
    a->AddComponent<Image>();
    Step();
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    const int one = CanvasSystem::Get().GetVertexCount();
    EXPECT_EQ(one, 1 + 2 * 4) << "centre, then an inner and a fringe vertex per corner";

    // Three ways to be invisible: a group's alpha of 0, the image's own alpha of 0, and an
    // inactive object.
    GameObject* faded = MakeCentered("Faded", *canvas, {0, 0}, {100, 100});
    faded->AddComponent<Image>();
    faded->AddComponent<CanvasGroup>()->SetAlpha(0);
    GameObject* clear = MakeCentered("Clear", *canvas, {0, 0}, {100, 100});
    clear->AddComponent<Image>()->SetAlpha(0);
    GameObject* hidden = MakeCentered("Hidden", *canvas, {0, 0}, {100, 100});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    EXPECT_EQ(CanvasSystem::Get().GetVertexCount(), one);
}

TEST_F(ImageDrawTest, AMissingSpriteIsReportedOnceAndDrawnAsABox) {
    ExpectError("sprite \"NoSuchSprite\": cannot read", 1);
    Canvas* canvas = MakeCanvas();
    auto* image = MakeCentered("A", *canvas, {0, 0}, {100, 100})->AddComponent<Image>();
    image->SetSprite("NoSuchSprite");
    // Several frames and two builds give the failed load repeated chances to be reported again.
    Step(3);
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    EXPECT_EQ(CanvasSystem::Get().GetVertexCount(), 9);
    int reports = 0;
    for (const std::string& e : m_Log.Errors()) reports += e.find("NoSuchSprite") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

TEST_F(ImageDrawTest, SpriteNamesStayInsideTheSpritesFolder) {
    ExpectError("a sprite name is a file name under assets/sprites, without \"..\"", 4);
    // A valid name goes first, to show that the failures below come from the names and not from a
    // library that finds nothing.
    const SpriteInfo* coin = SpriteLibrary::Current().Find("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->found);
    EXPECT_EQ(coin->width, 128);
    for (const char* bad : {"../data/ProjectSettings.asset", "/etc/passwd", "a/../../x", "a\\b"}) {
        const SpriteInfo* s = SpriteLibrary::Current().Find(bad);
        // A refused name still yields an info object, so the result is told by its found flag and
        // not by the pointer.
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->found) << bad;
        EXPECT_TRUE(s->path.empty()) << bad;
    }
}

}  // namespace
