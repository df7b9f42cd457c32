/*
 * Loads the UICheck scene and exercises it as a player would, checking that the references and
 * calls authored in the content work together. SetUp fixes the screen size, loads the scene, keeps
 * its first root object and steps a frame so that layout is done before a test asks for screen
 * points. Tests look objects up by path below that root, queue input through Input::Script and
 * step frames to let it play out.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIParticleEmitter.h"

using namespace engine;

namespace {

class UICheckSceneTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The layout test compares against this same size.
        Screen::SetSize(540, 960);
        scene = World().GetScenes().LoadNow("UICheck", LoadSceneMode::Single);
        // A failed load ends SetUp here, and the log's errors tell why; the root lookup below
        // needs a scene.
        ASSERT_NE(scene, nullptr) << testing::PrintToString(m_Log.Errors());
        root = &scene->GetRootObjects().at(0)->GetTransform();
        Step();
    }
    // Gives null when the path leads nowhere, so callers check the result before using it.
    template <class T>
    T* Find(const char* path) {
        Transform* t = root->Find(path);
        return t ? t->GetGameObject().GetComponent<T>() : nullptr;
    }
    Scene* scene = nullptr;
    Transform* root = nullptr;
};

TEST_F(UICheckSceneTest, LoadsCleanlyAndLaysOutOnThePhoneScreen) {
    EXPECT_TRUE(m_Log.Errors().empty()) << testing::PrintToString(m_Log.Errors());
    auto* card = Find<RectTransform>("Card");
    ASSERT_NE(card, nullptr);
    vec3 corners[4];
    card->GetWorldCorners(corners);
    // Corners 0 and 2 are opposite, lower left and upper right, so these four checks bound the
    // whole card.
    EXPECT_GE(corners[0].x, 0);
    EXPECT_LE(corners[2].x, 540);
    EXPECT_GE(corners[0].y, 0);
    EXPECT_LE(corners[2].y, 960);
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    EXPECT_GT(CanvasSystem::Get().GetVertexCount(), 500);
}

TEST_F(UICheckSceneTest, TheButtonChangesTheLabelAndBurstsCoins) {
    auto* status = Find<Text>("Card/StatusLabel");
    auto* burst = Find<UIParticleEmitter>("Burst");
    auto* button = Find<RectTransform>("Card/Button");
    ASSERT_TRUE(status && burst && button);
    const std::string before = status->GetText();
    // Removes particles already alive, so that the count below can come only from the tap.
    burst->Clear();
    Input::Script().Tap(button->GetScreenPoint());
    Step(2);
    EXPECT_NE(status->GetText(), before);
    EXPECT_GT(burst->GetParticleCount(), 0);
    EXPECT_TRUE(m_Log.Errors().empty()) << testing::PrintToString(m_Log.Errors());
}

TEST_F(UICheckSceneTest, TheSliderDrivesTheRadialFill) {
    auto* slider = Find<Slider>("Card/Slider");
    auto* radial = Find<Image>("Card/Radial");
    auto* track = Find<RectTransform>("Card/Slider/FillArea");
    ASSERT_TRUE(slider && radial && track);
    // Pressing in the middle and dragging to 0.2 of the track shows that the value follows the
    // finger and not just the press. The waits spread the gesture over several frames, hence the
    // four steps.
    Input::Script().Down(0, track->GetScreenPoint({0.5f, 0.5f})).Wait().Move(0, track->GetScreenPoint({0.2f, 0.5f})).Wait().Up(0);
    Step(4);
    EXPECT_NEAR(slider->GetValue(), 0.2f, 0.01f);
    EXPECT_NEAR(radial->GetFillAmount(), slider->GetValue(), 1e-5f) << "the value reaches the image through the authored call";
}

TEST_F(UICheckSceneTest, TheLockedButtonShowsItsDisabledColour) {
    // The button may sit at the root or inside the card.
    auto* locked = Find<Button>("LockedButton") ? Find<Button>("LockedButton") : Find<Button>("Card/LockedButton");
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->GetCurrentState(), SelectionState::Disabled);
    auto* label = Find<Text>("Card/LockedButton/Label");
    ASSERT_NE(label, nullptr);
    // The disabled colour has to reach the label, not just the button's own state.
    EXPECT_EQ(label->GetTint(), locked->GetColors().m_DisabledColor);
}

}  // namespace
