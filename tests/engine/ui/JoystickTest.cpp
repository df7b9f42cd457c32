/*
 * Drives a Joystick with scripted touches and checks the values it reports and where its parts
 * stand on the screen. SetUp builds the area, background and handle, hands them to the stick and
 * collects the reported values in a list. Each test then queues a script whose Waits divide it
 * into frames, and steps through it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UITestKit.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"

using namespace engine;
using uitest::UITest;

namespace {

class JoystickTest : public UITest {
protected:
    // A joystick area over the lower half of a 1080 x 1920 screen, its 300-unit background
    // resting at the area's centre.
    void SetUp() override {
        UITest::SetUp();
        Canvas* canvas = MakeCanvas();
        area = MakeRect("Area", *canvas, {0, 0}, {1, 0.5f}, {0, 0}, {0, 0});
        // The area has to take touches without being seen, hence an image with zero alpha.
        area->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0));
        background = MakeCentered("Background", RectOf(area), {0, 0}, {300, 300});
        background->AddComponent<Image>();
        handle = MakeCentered("Handle", RectOf(background), {0, 0}, {120, 120});
        handle->AddComponent<Image>();
        stick = area->AddComponent<Joystick>();
        stick->m_Background = &RectOf(background);
        stick->m_Handle = &RectOf(handle);
        stick->m_Floating = GetFloating();
        stick->Awake();  // read the references set above (the component woke before them)
        stick->OnValueChanged().Add([this](vec2 v) { values.push_back(v); });
        Step();
    }
    // SetUp asks this before it wakes the stick. The override works there because SetUp runs after
    // construction; a call from the constructor would get this base version.
    virtual bool GetFloating() const { return true; }
    GameObject* area = nullptr;
    GameObject* background = nullptr;
    GameObject* handle = nullptr;
    Joystick* stick = nullptr;
    std::vector<vec2> values;
};

TEST_F(JoystickTest, DraggingMovesTheStickWithinItsRangeAndReleaseCentresIt) {
    EXPECT_FALSE(background->IsActiveSelf()) << "hidden while idle";
    const vec2 down(300, 500);
    // Both moves are measured from the press, not from each other. The second is 600 pixels up,
    // four times the radius, so it has to be clamped.
    Input::Script().Down(0, down).Wait().Move(0, down + vec2(75, 0)).Wait().Move(0, down + vec2(0, 600)).Wait().Up(0);
    Step(1);
    EXPECT_TRUE(background->IsActiveSelf());
    EXPECT_NEAR(ScreenCenter(background).x, down.x, 0.5f) << "floating: the stick jumps under the finger";
    EXPECT_NEAR(ScreenCenter(background).y, down.y, 0.5f);
    Step(1);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back().x, 0.5f, 1e-3f) << "75 pixels of a 150-pixel radius";
    EXPECT_NEAR(values.back().y, 0, 1e-3f);
    EXPECT_NEAR(ScreenCenter(handle).x, down.x + 75, 0.5f);
    Step(1);
    EXPECT_NEAR(values.back().x, 0, 1e-3f);
    EXPECT_NEAR(values.back().y, 1, 1e-3f) << "clamped to the rim";
    Step(2);
    // Release reports a zero as well, so a listener is not left holding the last direction.
    EXPECT_EQ(values.back(), vec2(0));
    EXPECT_EQ(stick->GetValue(), vec2(0));
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_FALSE(background->IsActiveSelf());
}

TEST_F(JoystickTest, TouchesOutsideItsAreaDoNothing) {
    // The area ends at y = 960, well below these touches.
    Input::Script().Down(0, {540, 1500}).Wait().Move(0, {700, 1500}).Wait().Up(0);
    Step(4);
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(background->IsActiveSelf());
}

class FixedJoystickTest : public JoystickTest {
    bool GetFloating() const override { return false; }
};

TEST_F(FixedJoystickTest, AFixedStickMeasuresFromItsRestingCentre) {
    const vec2 centre(540, 480);  // the area's centre: 1080 x 960 pixels from the bottom
    // The press lands on the rim, 150 below the centre, so the full value is due at once, without
    // a move.
    Input::Script().Down(0, centre + vec2(0, -150)).Wait().Up(0);
    Step(1);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back().y, -1, 1e-3f);
    EXPECT_NEAR(ScreenCenter(background).x, centre.x, 0.5f);
    Step(2);
    EXPECT_EQ(values.back(), vec2(0));
}

}  // namespace
