// Canvases lay out and collect their graphics again only when something changed. Each case here
// is a change that a stale layout or hit-test list would miss: the first frames settle the
// canvas, then the change, then what a fresh layout would show.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UITestKit.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UITest;

namespace {

void ExpectNear(vec2 actual, vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class LayoutChangesTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas(1080, 1920);
        left = MakeRect("Left", *canvas, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
        right = MakeRect("Right", *canvas, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0});
        Step(2);
    }
    /// A tappable image under `parent`.
    GameObject* MakeImage(const std::string& name, Component& parent, vec2 position, vec2 size) {
        GameObject* go = MakeCentered(name, parent, position, size);
        go->AddComponent<Image>();
        return go;
    }
    static std::string Hit(vec2 screen) {
        Graphic* g = EventSystem::Get().Raycast(screen);
        return g ? g->GetGameObject().GetName() : "nothing";
    }

    Canvas* canvas = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
};

TEST_F(LayoutChangesTest, ARectAddedWithoutSettersIsLaidOutOnTheNextFrame) {
    // As a loader makes it: the component's fields as authored, no setter called.
    GameObject* go = MakeObject("Loaded", &left->GetTransform());
    go->AddComponent<RectTransform>();  // 100 x 100, centred
    Step(1);
    EXPECT_EQ(RectOf(go).GetSize(), vec2(100, 100));
    ExpectNear(ScreenCenter(go), {270, 960});
}

TEST_F(LayoutChangesTest, ARectMovedToAnotherParentIsLaidOutInIt) {
    GameObject* box = MakeCentered("Box", RectOf(left), {0, 0}, {100, 100});
    Step(1);
    ExpectNear(ScreenCenter(box), {270, 960});
    box->GetTransform().SetParent(&right->GetTransform(), false);
    Step(1);
    ExpectNear(ScreenCenter(box), {810, 960});
}

TEST_F(LayoutChangesTest, AScreenResizeAfterSettledFramesReachesEveryRect) {
    GameObject* box = MakeRect("Box", RectOf(right), {1, 1}, {1, 1}, {-50, -50}, {100, 100});
    Step(3);
    ExpectNear(ScreenCenter(box), {1030, 1870});
    Screen::SetSize(540, 1200);  // half as wide: scaled by 0.5, the canvas 2400 units tall
    Step(1);
    EXPECT_NEAR(canvas->GetScaleFactor(), 0.5f, 1e-6f);
    ExpectNear(ScreenCenter(box), {515, 1175});
}

TEST_F(LayoutChangesTest, AGridArrangesAgainWhenAChildIsActivatedOrItsSettingsChange) {
    GameObject* gridObject = MakeRect("Grid", *canvas, {0, 1}, {0, 1}, {0, 0}, {1000, 1000}, {0, 1});
    auto* grid = gridObject->AddComponent<GridLayoutGroup>();
    grid->m_CellSize = {100, 100};
    GameObject* first = MakeRect("A", RectOf(gridObject), {0, 0}, {0, 0}, {0, 0}, {10, 10});
    GameObject* second = MakeRect("B", RectOf(gridObject), {0, 0}, {0, 0}, {0, 0}, {10, 10});
    first->SetActive(false);
    Step(2);
    ExpectNear(ScreenCenter(second), {50, 1870});  // alone, in the first cell

    first->SetActive(true);
    Step(1);
    ExpectNear(ScreenCenter(first), {50, 1870});
    ExpectNear(ScreenCenter(second), {150, 1870});

    grid->m_Spacing = {20, 0};  // a plain field: no setter tells anyone
    Step(1);
    ExpectNear(ScreenCenter(second), {170, 1870});

    // A setter on a child the grid drives: the grid keeps it in its cell, as before.
    RectOf(second).SetAnchoredPosition({400, -400});
    ExpectNear(ScreenCenter(second), {170, 1870});
    EXPECT_EQ(RectOf(second).GetSize(), vec2(100, 100));
}

TEST_F(LayoutChangesTest, TapsFollowWhatChangedInTheTree) {
    GameObject* back = MakeImage("Back", RectOf(left), {0, 0}, {200, 200});
    GameObject* front = MakeImage("Front", RectOf(left), {0, 0}, {200, 200});
    const vec2 at(270, 960);
    Step(1);
    EXPECT_EQ(Hit(at), "Front") << "later siblings are on top";

    GameObject* made = nullptr;
    struct Case {
        const char* change;
        std::function<void()> apply;
        const char* expected;
    };
    const Case cases[] = {
        {"the front one is moved behind", [&] { front->GetTransform().SetAsFirstSibling(); }, "Back"},
        {"the back one's graphic is disabled", [&] { back->GetComponent<Image>()->SetEnabled(false); }, "Front"},
        {"the front one is deactivated", [&] { front->SetActive(false); }, "nothing"},
        {"the back one's graphic is enabled again", [&] { back->GetComponent<Image>()->SetEnabled(true); }, "Back"},
        {"a new image is made over both", [&] { made = MakeImage("New", RectOf(left), {0, 0}, {200, 200}); }, "New"},
        {"the new image is destroyed", [&] { World().Destroy(made); }, "Back"},
    };
    for (const Case& c : cases) {
        c.apply();
        Step(1);
        EXPECT_EQ(Hit(at), c.expected) << "after " << c.change;
    }
}

TEST_F(LayoutChangesTest, CanvasGroupFieldsAndMaskMovesReachTheHitTestList) {
    GameObject* panel = MakeCentered("Panel", RectOf(left), {0, 0}, {400, 400});
    auto* group = panel->AddComponent<CanvasGroup>();
    MakeImage("Button", RectOf(panel), {0, 0}, {200, 200});
    const vec2 at(270, 960);
    Step(1);
    ASSERT_EQ(Hit(at), "Button");

    group->m_BlocksRaycasts = false;  // plain fields, as content and tweens write them
    Step(1);
    EXPECT_EQ(Hit(at), "nothing");
    group->m_BlocksRaycasts = true;
    group->m_Alpha = 0.25f;
    Step(1);
    EXPECT_EQ(Hit(at), "Button");
    const auto& items = CanvasSystem::Get().Collect();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].alpha, 0.25f);

    // A mask that scrolls away by its transform alone (no setter, no tree change).
    panel->AddComponent<RectMask2D>();
    Step(1);
    EXPECT_EQ(Hit(at), "Button");
    panel->GetTransform().SetPosition(panel->GetTransform().GetPosition() + vec3(500, 0, 0));
    panel->GetTransform().GetChild(0)->SetPosition(vec3(at, 0));  // the button stays put
    Step(1);
    EXPECT_EQ(Hit(at), "nothing") << "the button now lies outside its mask";
}

TEST_F(LayoutChangesTest, ChangedTextIsDrawnChanged) {
    GameObject* label = MakeCentered("Label", RectOf(left), {0, 0}, {500, 100});
    auto* text = label->AddComponent<Text>();
    text->SetText("12");
    Step(1);
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    const int two = CanvasSystem::Get().GetVertexCount();
    text->SetText("12345");
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    EXPECT_GT(CanvasSystem::Get().GetVertexCount(), two) << "five glyphs take more vertices than two";
}

}  // namespace
