// Rect masks, shadows and outlines, and the bold face.
#include <gtest/gtest.h>

#include "UITestKit.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFont.h"

using namespace engine;
using uitest::UITest;

namespace {

// Builds the masked strip of pages and records which page's button was clicked. The pages are 380
// wide at a spacing of 400, so the outer two miss the mask entirely instead of touching its edge.
class MaskTest : public UITest {
protected:
    // A 400 x 400 mask at the centre of a 1080 x 1920 screen, with a strip of three 400-wide
    // pages side by side: only the middle one is inside.
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas();
        mask = MakeCentered("Mask", *canvas, {0, 0}, {400, 400});
        mask->AddComponent<RectMask2D>();
        for (int i = 0; i < 3; ++i) {
            // Page 0 is centred at x = 140 and spans -50 to 330, while the mask begins at 340. The
            // centres of the outer pages, 140 and 940, are still on the screen, so it is the mask
            // that keeps taps from them.
            GameObject* page = MakeCentered("Page" + std::to_string(i), RectOf(mask), {(i - 1) * 400.f, 0}, {380, 380});
            page->AddComponent<Image>();
            auto* button = page->AddComponent<Button>();
            // The index is captured by value because the loop variable is gone by the time of a
            // click.
            button->GetOnClick().AddListener([this, i] { clicked.push_back(i); });
            pages.push_back(page);
        }
        Step();
    }
    Canvas* canvas = nullptr;
    GameObject* mask = nullptr;
    std::vector<GameObject*> pages;
    std::vector<int> clicked;
};

TEST_F(MaskTest, PointersOutsideTheMaskReachNothingBelowIt) {
    EXPECT_EQ(EventSystem::Get().Raycast(ScreenCenter(pages[0])), nullptr) << "page 0 lies left of the mask";
    ASSERT_NE(EventSystem::Get().Raycast(ScreenCenter(pages[1])), nullptr);
    EXPECT_EQ(EventSystem::Get().Raycast(ScreenCenter(pages[1]))->GetGameObject().GetName(), "Page1");
    Input::Script().Tap(ScreenCenter(pages[0])).Tap(ScreenCenter(pages[1])).Tap(ScreenCenter(pages[2]));
    // Enough frames for the three taps to play out. The result must be one click, from the middle
    // page.
    Step(8);
    EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST_F(MaskTest, GraphicsOutsideTheMaskAreNotDrawnAndMovingThemInDrawsThem) {
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    const int one = CanvasSystem::Get().GetVertexCount();
    EXPECT_GT(one, 0);
    // With the middle page gone, nothing inside the mask is left to draw.
    pages[1]->SetActive(false);
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    EXPECT_EQ(CanvasSystem::Get().GetVertexCount(), 0) << "the other pages are culled by the mask";
    // The page now spans 450 to 830 and the mask ends at 740. A graphic that is partly inside
    // keeps its full vertex count; culling drops whole graphics.
    RectOf(pages[0]).SetAnchoredPosition({100, 0});  // half inside
    Layout();
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    EXPECT_EQ(CanvasSystem::Get().GetVertexCount(), one);
    mask->GetComponent<RectMask2D>()->SetEnabled(false);
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    // Page 1 is still inactive, so the two are pages 0 and 2.
    EXPECT_EQ(CanvasSystem::Get().GetVertexCount(), 2 * one) << "without the mask both pages draw";
}

class EffectsTest : public UITest {};

TEST_F(EffectsTest, AShadowDrawsOneOffsetCopyAndAnOutlineEight) {
    Canvas* canvas = MakeCanvas(1080, 1920);
    GameObject* go = MakeCentered("Box", *canvas, {0, 0}, {200, 100});
    go->AddComponent<Image>();
    // No frame is stepped in this test, so BuildDrawData itself has to pick up the components
    // added between the builds.
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    const int plain = CanvasSystem::Get().GetVertexCount();
    vec2 min0, max0;
    ASSERT_TRUE(CanvasSystem::Get().GetLastDrawBounds(min0, max0));

    auto* shadow = go->AddComponent<Shadow>();
    shadow->SetEffectDistance({10, -20});
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    EXPECT_EQ(CanvasSystem::Get().GetVertexCount(), 2 * plain);
    vec2 min1, max1;
    ASSERT_TRUE(CanvasSystem::Get().GetLastDrawBounds(min1, max1));
    // The copy moves right and down, so the right and bottom edges of the bounds are the ones that
    // grow. The scale is 1 here, which makes units and pixels equal.
    EXPECT_NEAR(max1.x - max0.x, 10, 0.5f) << "offset right by 10 units";
    EXPECT_NEAR(min0.y - min1.y, 20, 0.5f) << "and down by 20";

    // The shadow is switched off first, so the count is the graphic plus the outline's eight
    // copies.
    shadow->SetEnabled(false);
    go->AddComponent<Outline>();
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    EXPECT_EQ(CanvasSystem::Get().GetVertexCount(), 9 * plain);
}

TEST_F(EffectsTest, ALabelDrawsItsShadowBeneathItInTheShadowsColour) {
    Canvas* canvas = MakeCanvas(1080, 1920);
    GameObject* go = MakeCentered("Label", *canvas, {0, 0}, {600, 120});
    auto* text = go->AddComponent<Text>();
    text->SetText("Level 12");
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    const int plain = CanvasSystem::Get().GetVertexCount();
    auto* shadow = go->AddComponent<Shadow>();
    shadow->SetEffectColor(Color(0, 0, 0, 0.8f));
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    // The glyphs are drawn twice, once for the shadow and once for the label, whatever the length
    // of the text.
    EXPECT_EQ(CanvasSystem::Get().GetVertexCount(), 2 * plain);
}

TEST_F(EffectsTest, BoldTextIsWiderAndLaysOutWithItsOwnAdvances) {
    const float normal = UIFont::MeasureWidth("FIRE RATE 250", 50);
    const float bold = UIFont::MeasureWidth("FIRE RATE 250", 50, FontStyle::Bold);
    // The margin of 5% is far above the 0.01 tolerance used below, so a layout left over from the
    // normal face could not pass as bold.
    EXPECT_GT(bold, normal * 1.05f);
    Canvas* canvas = MakeCanvas(1080, 1920);
    GameObject* go = MakeCentered("Label", *canvas, {0, 0}, {1000, 100});
    auto* text = go->AddComponent<Text>();
    text->SetText("FIRE RATE 250");
    text->SetFontSize(50);
    // Measured before the style changes, so that the label has already worked out a normal width
    // when the bold one is asked for.
    const float before = text->GetPreferredSize().x;
    text->SetFontStyle(FontStyle::Bold);
    EXPECT_NEAR(text->GetPreferredSize().x, bold, 0.01f);
    EXPECT_NEAR(text->GetLayout().GetWidth(), bold, 0.01f) << "the cached layout is rebuilt for the bold face";
    EXPECT_NEAR(before, normal, 0.01f);
}

}  // namespace
