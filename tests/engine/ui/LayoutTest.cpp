/*
 * Checks where canvases, anchored rects and grid cells end up on the screen. The tests follow one
 * pattern: build a small tree, set its fields, call Layout, then read world corners and compare
 * them with places worked out by hand. World coordinates are screen pixels with y up, while
 * positions and sizes set on rects are canvas units, so the canvas scale factor stands between the
 * two. Most trees use a 1080 x 1920 screen, where the scale is 1 and the numbers agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITestKit.h"
#include "engine/core/Transform.h"
#include "engine/ui/GridLayoutGroup.h"

using namespace engine;
using uitest::UITest;

namespace {

void ExpectNear(vec2 actual, vec2 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y";
}

// A match of 0 scales by width and 1 by height, against a 1080 x 1920 reference; values between
// mix the two.
struct ScalerCase {
    int width, height;
    float match;
    float scale;  // screen pixels per canvas unit
};

class ScalerTest : public UITest, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(ScalerTest, ReferenceLayoutScalesToTheScreen) {
    const ScalerCase c = GetParam();
    Canvas* canvas = MakeCanvas(c.width, c.height, c.match);
    EXPECT_NEAR(canvas->GetScaleFactor(), c.scale, 1e-4f);
    const vec2 screen(static_cast<float>(c.width), static_cast<float>(c.height));
    // In units the canvas is as large as the screen divided by the scale: 1536 x 2048 matched by
    // width gives 1080 x 1440. One side keeps its reference length and the other takes up the
    // difference.
    ExpectNear(canvas->GetRectTransform()->GetSize(), screen / c.scale, 1e-2f, "canvas size in units");

    // A 400 x 200 panel hanging 100 units below the top centre; a button in its lower-right corner.
    GameObject* panel = MakeRect("Panel", *canvas, {0.5f, 1}, {0.5f, 1}, {0, -100}, {400, 200}, {0.5f, 1});
    // The pivot is the button's own lower-right corner, so the offset (-10, 10) is its margin from
    // the panel's corner.
    GameObject* button = MakeRect("Button", RectOf(panel), {1, 0}, {1, 0}, {-10, 10}, {80, 40}, {1, 0});
    Layout();
    // Corners run clockwise from the bottom left: 0 bottom-left, 1 top-left, 2 top-right, 3
    // bottom-right.
    vec3 corners[4];
    RectOf(panel).GetWorldCorners(corners);
    const float s = c.scale;
    // The panel hangs by its top edge at 100 units down and is 200 tall, so its bottom is 300
    // units below the screen's top.
    ExpectNear(vec2(corners[0]), {screen.x / 2 - 200 * s, screen.y - 300 * s}, 1e-2f, "panel bottom-left");
    ExpectNear(vec2(corners[2]), {screen.x / 2 + 200 * s, screen.y - 100 * s}, 1e-2f, "panel top-right");
    RectOf(button).GetWorldCorners(corners);
    // From the panel's corner at (200, -300), the margin leads to (190, -290). Taking off the
    // width of 80 and adding the height of 40 gives the top-left at (110, -250).
    ExpectNear(vec2(corners[3]), {screen.x / 2 + 190 * s, screen.y - 290 * s}, 1e-2f, "button bottom-right");
    ExpectNear(vec2(corners[1]), {screen.x / 2 + 110 * s, screen.y - 250 * s}, 1e-2f, "button top-left");
}

INSTANTIATE_TEST_SUITE_P(Screens, ScalerTest,
                         ::testing::Values(ScalerCase{1080, 1920, 0, 1}, ScalerCase{1080, 1920, 1, 1},
                                           ScalerCase{720, 1280, 0, 720.f / 1080}, ScalerCase{720, 1280, 1, 1280.f / 1920},
                                           ScalerCase{1536, 2048, 0, 1536.f / 1080}, ScalerCase{1536, 2048, 1, 2048.f / 1920},
                                           // halfway between is the geometric mean of the two ratios
                                           ScalerCase{1536, 2048, 0.5f, std::sqrt((1536.f / 1080) * (2048.f / 1920))}));

// A rect's size is the span between its anchors plus sizeDelta, and position moves its pivot away
// from the anchors. With equal anchors the span is zero and sizeDelta is the whole size.
struct AnchorCase {
    const char* name;
    vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    vec2 expectedMin, expectedMax;  // world corners, in a 600 x 400 parent whose bottom-left is (240, 760)
};

class AnchorTest : public UITest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, AnchorsAndPivotsPlaceTheRect) {
    const AnchorCase c = GetParam();
    Canvas* canvas = MakeCanvas();
    GameObject* parent = MakeCentered("Parent", *canvas, {0, 0}, {600, 400});
    GameObject* child = MakeRect("Child", RectOf(parent), c.anchorMin, c.anchorMax, c.position, c.sizeDelta, c.pivot);
    Layout();
    vec3 corners[4];
    RectOf(child).GetWorldCorners(corners);
    ExpectNear(vec2(corners[0]), c.expectedMin, 1e-3f, "bottom-left");
    ExpectNear(vec2(corners[2]), c.expectedMax, 1e-3f, "top-right");
    // The transform's local position is the pivot's place in the parent's rect.
    const vec2 pivotWorld = vec2(corners[0]) + (vec2(corners[2]) - vec2(corners[0])) * c.pivot;
    ExpectNear(vec2(child->GetTransform().GetPosition()), pivotWorld, 1e-3f, "pivot");
}

// AnchorSpanPlusSize: the anchors span half of 600 x 400, and sizeDelta adds 20 to the width, so
// 320 x 200 around (540, 960) runs from (380, 860) to (700, 1060). OffCentrePivot: the pivot sits
// at (540, 960) with a quarter of the 200 width to its left and three quarters of the 100 height
// below, so the bottom-left is (490, 885).
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorTest,
    ::testing::Values(
        AnchorCase{"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {250, 780}, {350, 830}},
        AnchorCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {730, 1050}, {830, 1150}},
        AnchorCase{"StretchWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {260, 780}, {820, 1140}},
        AnchorCase{"StretchShifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {30, -10}, {-40, -40}, {290, 770}, {850, 1130}},
        AnchorCase{"HorizontalBandOnTheMiddle", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 0}, {0, 80}, {240, 960}, {840, 1040}},
        AnchorCase{"OffCentrePivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {200, 100}, {490, 885}, {690, 985}},
        AnchorCase{"AnchorSpanPlusSize", {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {20, 0}, {380, 860}, {700, 1060}}),
    [](const auto& param) { return std::string(param.param.name); });

class RectTransformTest : public UITest {};

TEST_F(RectTransformTest, LocalScaleAndRotationComeFromTheTransform) {
    Canvas* canvas = MakeCanvas();
    GameObject* box = MakeCentered("Box", *canvas, {100, 0}, {200, 100});
    box->GetTransform().SetLocalScale(vec3(2, 2, 1));
    box->GetTransform().SetLocalEulerAngles(vec3(0, 0, 90));
    Layout();
    vec3 corners[4];
    RectOf(box).GetWorldCorners(corners);
    // The canvas centre (540, 960) plus the box's position of (100, 0).
    const vec2 centre(640, 960);
    // Rotated a quarter turn anticlockwise and doubled around the pivot: width along y.
    ExpectNear(vec2(corners[0]), centre + vec2(100, -200), 1e-2f, "bottom-left corner");
    // Corners keep their names from the unrotated rect. Scaled, the top-right is at (200, 100)
    // from the pivot, and a quarter turn takes (x, y) to (-y, x), hence (-100, 200).
    ExpectNear(vec2(corners[2]), centre + vec2(-100, 200), 1e-2f, "top-right corner");
    // The turned box reaches 100 to each side and 200 up and down, so this point is just inside
    // and its mirror image below is not.
    EXPECT_TRUE(RectOf(box).ContainsScreenPoint(centre + vec2(90, 190)));
    EXPECT_FALSE(RectOf(box).ContainsScreenPoint(centre + vec2(190, 90))) << "the unrotated rect's corner is outside";
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas(540, 960);  // half scale
    GameObject* box = MakeCentered("Box", *canvas, {0, 0}, {100, 100});
    Layout();
    const vec3 before = box->GetTransform().GetPosition();
    box->GetTransform().SetPosition(before + vec3(50, -25, 0));  // screen pixels
    // Layout must take the move over into the anchored position: 50 pixels at half scale are 100
    // units. If it placed the box from the old anchored position instead, the move would be lost.
    Layout();
    ExpectNear(RectOf(box).GetAnchoredPosition(), {100, -50}, 1e-3f, "anchored position in canvas units");
    ExpectNear(vec2(box->GetTransform().GetPosition()), vec2(before) + vec2(50, -25), 1e-3f, "the layout keeps the move");
}

TEST_F(RectTransformTest, ChildrenFollowAScreenResize) {
    Canvas* canvas = MakeCanvas(1080, 1920);
    GameObject* bar = MakeRect("Bar", *canvas, {0, 1}, {1, 1}, {0, 0}, {0, 200}, {0.5f, 1});
    Layout();
    EXPECT_NEAR(RectOf(bar).GetSize().x, 1080, 1e-3f);
    // The canvas is not told about the new size; the next Layout has to notice it.
    Screen::SetSize(1080, 2400);  // a taller phone, matched by width
    Layout();
    EXPECT_NEAR(RectOf(bar).GetSize().x, 1080, 1e-3f);
    vec3 corners[4];
    RectOf(bar).GetWorldCorners(corners);
    EXPECT_NEAR(corners[1].y, 2400, 1e-3f) << "still at the top";
    EXPECT_NEAR(corners[0].y, 2200, 1e-3f);
}

TEST_F(RectTransformTest, OffsetsAndSizeKeepTheOtherCorner) {
    Canvas* canvas = MakeCanvas();
    GameObject* box = MakeRect("Box", *canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectOf(box).SetOffsetMin({20, 30});
    // Setting the upper corner must leave the lower one at (20, 30), which the corner checks below
    // confirm.
    RectOf(box).SetOffsetMax({-40, -50});
    Layout();
    EXPECT_EQ(RectOf(box).GetSize(), vec2(1080 - 60, 1920 - 80));
    vec3 corners[4];
    RectOf(box).GetWorldCorners(corners);
    ExpectNear(vec2(corners[0]), {20, 30}, 1e-3f, "bottom-left");
    ExpectNear(vec2(corners[2]), {1040, 1870}, 1e-3f, "top-right");
    // The anchors still span the whole canvas, so a width of 500 needs a sizeDelta of 500 - 1080 =
    // -580. The new size can be read back without another Layout.
    RectOf(box).SetSize({500, 600});
    EXPECT_EQ(RectOf(box).GetSize(), vec2(500, 600));
}

TEST_F(RectTransformTest, CanvasesBelowCanvasesAreRects) {
    Canvas* canvas = MakeCanvas(540, 960);
    GameObject* inner = MakeCentered("Inner", *canvas, {0, 0}, {400, 400});
    // The object already has a rect of its own, and the added canvas must leave it in charge of
    // the size.
    inner->AddComponent<Canvas>();
    Layout();
    EXPECT_FALSE(inner->GetComponent<Canvas>()->IsRootCanvas());
    EXPECT_EQ(inner->GetComponent<Canvas>()->GetRootCanvas(), canvas);
    EXPECT_EQ(RectOf(inner).GetSize(), vec2(400, 400)) << "not stretched to the screen";
}

}  // namespace

namespace {

// One grid setup and the places its cells should take. The constraint count matters for the fixed
// constraints; the flexible case passes 0 and fits as many columns as the width allows.
struct GridCase {
    const char* name;
    GridCorner corner;
    GridAxis axis;
    GridConstraint constraint;
    int constraintCount;
    TextAnchor alignment;
    std::vector<vec2> expectedTopLefts;  // of the five children, relative to the parent's top-left corner (y down)
};

class GridTest : public UITest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, CellsFillTheGridFromTheStartCorner) {
    const GridCase& c = GetParam();
    Canvas* canvas = MakeCanvas();
    GameObject* parent = MakeCentered("Grid", *canvas, {0, 0}, {500, 400});  // top-left at (290, 1160)
    auto* grid = parent->AddComponent<GridLayoutGroup>();
    grid->m_CellSize = {100, 50};
    // Together with the cell size this puts neighbours 120 apart across and 60 apart down.
    grid->m_Spacing = {20, 10};
    grid->m_Padding.m_Left = 10;
    grid->m_Padding.m_Top = 5;
    grid->m_StartCorner = c.corner;
    grid->m_StartAxis = c.axis;
    grid->m_Constraint = c.constraint;
    grid->m_ConstraintCount = c.constraintCount;
    grid->m_ChildAlignment = c.alignment;
    std::vector<GameObject*> cells;
    // The children start at 10 x 10 in the centre, so both the place and the size checked below
    // must come from the grid.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeCentered("Cell", RectOf(parent), {0, 0}, {10, 10}));
    // An inactive child takes no cell, so the expected places cover the other five.
    GameObject* hidden = MakeCentered("Hidden", RectOf(parent), {0, 0}, {10, 10});
    hidden->SetActive(false);
    Layout();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        vec3 corners[4];
        RectOf(cells[i]).GetWorldCorners(corners);
        // Turns a world corner with y up into an offset from the parent's top-left with y down:
        // (300, 1155) becomes (10, 5).
        const vec2 topLeft(corners[1].x - 290, 1160 - corners[1].y);
        EXPECT_NEAR(topLeft.x, c.expectedTopLefts[i].x, 1e-3f) << "cell " << i;
        EXPECT_NEAR(topLeft.y, c.expectedTopLefts[i].y, 1e-3f) << "cell " << i;
        EXPECT_EQ(RectOf(cells[i]).GetSize(), vec2(100, 50));
    }
}

// Four columns take 4 * 100 + 3 * 20 = 460 of the 490 available, and a fifth would need 580, so
// the flexible grid wraps. A fixed single row does not wrap: its fifth cell starts at 490 and runs
// past the parent's edge. Starting from the right reverses the order inside the block, while the
// alignment still holds the block at the left. A short last row keeps to the block's columns and
// is not centred by itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTest,
    ::testing::Values(
        // 490 wide inside the padding: four columns of 120
        GridCase{"FlexibleRows", GridCorner::UpperLeft, GridAxis::Horizontal, GridConstraint::Flexible, 0, TextAnchor::UpperLeft,
                 {{10, 5}, {130, 5}, {250, 5}, {370, 5}, {10, 65}}},
        GridCase{"OneRowOfPages", GridCorner::UpperLeft, GridAxis::Horizontal, GridConstraint::FixedRowCount, 1, TextAnchor::UpperLeft,
                 {{10, 5}, {130, 5}, {250, 5}, {370, 5}, {490, 5}}},
        GridCase{"TwoColumnsFromTheRight", GridCorner::UpperRight, GridAxis::Horizontal, GridConstraint::FixedColumnCount, 2,
                 TextAnchor::UpperLeft, {{130, 5}, {10, 5}, {130, 65}, {10, 65}, {130, 125}}},
        GridCase{"ColumnsFirst", GridCorner::UpperLeft, GridAxis::Vertical, GridConstraint::FixedRowCount, 2, TextAnchor::UpperLeft,
                 {{10, 5}, {10, 65}, {130, 5}, {130, 65}, {250, 5}}},
        GridCase{"CentredBlock", GridCorner::UpperLeft, GridAxis::Horizontal, GridConstraint::FixedColumnCount, 3, TextAnchor::MiddleCenter,
                 // block 340 x 110 in 490 x 395: offset (75, 142.5) from the padding
                 {{85, 147.5f}, {205, 147.5f}, {325, 147.5f}, {85, 207.5f}, {205, 207.5f}}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
