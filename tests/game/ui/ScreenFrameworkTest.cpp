// The screen base, the game's button and the tutorial objects, on small hand-made screens.
#include <gtest/gtest.h>

#include <memory>

#include "core/Managers/EventManager.h"
#include "core/Managers/TutorialManager.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FeedbackSetActive.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTestWorld.h"
#include "game/ui/UIBuild.h"
#include "ui/CoreButton.h"
#include "ui/Screen.h"
#include "ui/SplashScreen.h"
#include "ui/Tutorial.h"
#include "ui/UISettingsAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/serialize/ContentLoader.h"

using namespace Vorlek;
using engine::vec2;

using uigametest::RecordingStep;

/// A screen that follows two events of its own.
class ProbeScreen : public Core::UI::Screen<ProbeScreen> {
    RS_CLASS(ProbeScreen, Core::UI::ScreenBase)
public:
    // The names are set in the constructor, before the screen is first enabled and starts to
    // listen. They must match the events that the fixture declares in SetUp.
    ProbeScreen() { SetShowHideEvents("ProbeShow", "ProbeHide"); }
};
RS_REGISTER(ProbeScreen, "ProbeScreen") {}

namespace {

class ScreenTest : public gametest::GameTestWorld {
protected:
    // The base set-up comes first because the world is used right after it. The event bus is made
    // here so that it already exists when a test creates a screen that listens to it.
    void SetUp() override {
        GameTestWorld::SetUp();
        World().GetScenes().CreateScene("Test");
        MakeObject("Bus")->AddComponent<Managers::EventManager>();
        Managers::EventManager::DeclareEvent("ProbeShow");
        Managers::EventManager::DeclareEvent("ProbeHide");
        // Taps in these tests are given in pixels of this size, so {540, 960} is the middle of the
        // screen.
        engine::Screen::SetSize(1080, 1920);
    }

    /// A screen object: content (canvas, scaler, a full-screen button) first, then the two
    /// feedback players (each a counting step; the show one also switches the content on).
    template <class T>
    T* MakeScreen(const std::string& name, bool withFeedbacks = true) {
        engine::GameObject* root = MakeObject(name);
        engine::GameObject* content = MakeObject("Content", &root->GetTransform());
        content->AddComponent<engine::RectTransform>();
        content->AddComponent<engine::Canvas>();
        content->AddComponent<engine::CanvasScaler>();
        engine::GameObject* button = MakeObject("Button", &content->GetTransform());
        auto* rect = button->AddComponent<engine::RectTransform>();
        // Anchors at opposite corners with no extra size stretch the button over its whole parent,
        // so a tap anywhere on the screen lands on it.
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        button->AddComponent<engine::Image>();
        m_Button = button->AddComponent<Core::UI::CoreButton>();
        // The counter and m_Button belong to the screen made last; making another one starts the
        // count again and points m_Button at the new button.
        m_Clicks = 0;
        m_Button->GetOnClick().AddListener([this] { ++m_Clicks; });
        engine::FeedbackPlayer* show = nullptr;
        engine::FeedbackPlayer* hide = nullptr;
        if (withFeedbacks) {
            show = MakePlayer("Show", *root, m_ShowCount);
            hide = MakePlayer("Hide", *root, m_HideCount);
            auto activate = std::make_unique<engine::FeedbackSetActive>();
            activate->m_Target = content;
            // The counting step was added by MakePlayer, so it stands before this one. The show
            // step keeps its default action, while the hide step below has to be told to
            // deactivate.
            show->AddStep(std::move(activate));
            auto deactivate = std::make_unique<engine::FeedbackSetActive>();
            deactivate->m_Target = content;
            deactivate->m_OnPlay = engine::ActiveChange::Deactivate;
            hide->AddStep(std::move(deactivate));
        }
        // Fields are read when the screen wakes, as content gives them before then.
        root->SetActive(false);
        T* screen = root->AddComponent<T>();
        screen->m_ShowFeedback = show;
        screen->m_HideFeedback = hide;
        // The screen wakes here, with its feedbacks in place. When this call returns, Instance()
        // finds the screen and its content has been switched off.
        root->SetActive(true);
        return screen;
    }
    // Makes a player as a child of the given object, with one counting step in it. The player owns
    // the step, and counter only borrows it, so it must not be used after the player is destroyed.
    engine::FeedbackPlayer* MakePlayer(const std::string& name, engine::GameObject& parent, RecordingStep*& counter) {
        auto* player = MakeObject(name, &parent.GetTransform())->AddComponent<engine::FeedbackPlayer>();
        // AddStep returns a reference to the very step passed in, which is why the cast back to
        // RecordingStep is valid.
        counter = static_cast<RecordingStep*>(&player->AddStep(std::make_unique<RecordingStep>()));
        return player;
    }
    static void Raise(const char* name) { Managers::EventManager::TriggerEvent(name); }

    // This and the next pointer are replaced by each MakeScreen call with feedbacks; a call
    // without them leaves the old values in place.
    RecordingStep* m_ShowCount = nullptr;
    RecordingStep* m_HideCount = nullptr;
    Core::UI::CoreButton* m_Button = nullptr;
    int m_Clicks = 0;
};

TEST_F(ScreenTest, CreationLeavesTheContentOffAndTheFirstFrameDoesNotReplayTheHide) {
    ProbeScreen* screen = MakeScreen<ProbeScreen>("Probe");
    EXPECT_EQ(ProbeScreen::Instance(), screen);
    EXPECT_FALSE(screen->GetContent()->IsActiveSelf());
    // MakeScreen adds no CanvasGroup, so finding one shows that the screen added it while waking.
    EXPECT_NE(screen->GetContent()->GetComponent<engine::CanvasGroup>(), nullptr) << "a group is added for the taps";
    // Gives a hide that was put off to a later frame the chance to play, which the zero below
    // rules out.
    Step(2);
    EXPECT_EQ(m_HideCount->Plays(), 0) << "a screen that starts hidden is hidden already";
}

TEST_F(ScreenTest, ShowAndHidePlayTheirFeedbackOnceEach) {
    MakeScreen<ProbeScreen>("Probe");
    Step(1);
    Raise("ProbeShow");
    Raise("ProbeShow");
    EXPECT_EQ(m_ShowCount->Plays(), 1);
    Raise("ProbeHide");
    Raise("ProbeHide");
    EXPECT_EQ(m_HideCount->Plays(), 1) << "hiding a hidden screen plays nothing";
    // Showing works again after a hide: repeated events are dropped because the screen is already
    // in that state, not because the feedback can play only once.
    Raise("ProbeShow");
    EXPECT_EQ(m_ShowCount->Plays(), 2);
}

TEST_F(ScreenTest, AHiddenScreenTakesNoTapsEvenWhileItsContentIsStillOn) {
    ProbeScreen* screen = MakeScreen<ProbeScreen>("Probe");
    Step(1);
    screen->Show();
    Step(1);
    // Proves that a tap at this point reaches the button while the screen is shown. Without this,
    // the unchanged count after the hide would mean nothing.
    engine::Input::Script().Tap({540, 960});
    Step(3);
    EXPECT_EQ(m_Clicks, 1);
    // The hide feedback here leaves the content on (a fade-out would, for a while).
    screen->m_HideFeedback = nullptr;
    // With no feedback to play, hiding changes only the screen's own state, and nothing switches
    // the content off.
    screen->Hide();
    ASSERT_TRUE(screen->GetContent()->IsActiveInHierarchy());
    engine::Input::Script().Tap({540, 960});
    Step(3);
    EXPECT_EQ(m_Clicks, 1) << "the tap went through nothing";
}

TEST_F(ScreenTest, AScreenFollowsItsEventsOnlyWhileEnabled) {
    ProbeScreen* screen = MakeScreen<ProbeScreen>("Probe");
    Step(1);
    screen->SetEnabled(false);
    Raise("ProbeShow");
    EXPECT_FALSE(screen->IsShown());
    screen->SetEnabled(true);
    // The event has to be raised again, since one that came while the screen was disabled is not
    // made up for later.
    Raise("ProbeShow");
    EXPECT_TRUE(screen->IsShown());
    // One handler after a round of disabling and enabling: the old one was removed before the new
    // one was added.
    EXPECT_EQ(Managers::EventManager::Instance()->GetHandlerCount("ProbeShow"), 1u);
}

struct MatchCase {
    const char* name;
    int width, height;
    // Pixels per inch. With 0 no size in inches can be worked out, and the two desktop cases have
    // to be told apart by their pixels alone.
    float dpi;
    // 0 fits the canvas to the screen's width, 1 to its height.
    float match;
};

class ScreenMatchTest : public ScreenTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(ScreenMatchTest, PhonesMatchWidthAndTabletsHeight) {
    // Size and density are set before the screen is made, because it picks its fit while waking;
    // no frame runs before the check.
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    engine::Screen::SetDpi(GetParam().dpi);
    ProbeScreen* screen = MakeScreen<ProbeScreen>("Probe");
    ASSERT_NE(screen->GetCanvasScaler(), nullptr);
    EXPECT_EQ(screen->GetCanvasScaler()->GetMatchWidthOrHeight(), GetParam().match);
}

// The diagonal in inches decides. 1080 x 2400 is about 2632 pixels, or 6.1 inches at 432 dpi, a
// phone; 1536 x 2048 is 2560 pixels, or 9.7 inches at 264, a tablet. 720 x 1080 is about 1298
// pixels, just over 7.5 inches at 173, and already counts as a tablet.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenMatchTest,
                         ::testing::Values(MatchCase{"Phone6Inch", 1080, 2400, 432, 0}, MatchCase{"Tablet97Inch", 1536, 2048, 264, 1},
                                           MatchCase{"ExactlySevenAndAHalf", 720, 1080, 173.0f, 1}, MatchCase{"DesktopPhoneWindow", 540, 960, 0, 0},
                                           MatchCase{"DesktopTabletWindow", 768, 1024, 0, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScreenTest, AResizedWindowIsFittedAgain) {
    ProbeScreen* screen = MakeScreen<ProbeScreen>("Probe");
    EXPECT_EQ(screen->GetCanvasScaler()->GetMatchWidthOrHeight(), 0);
    engine::Screen::SetSize(768, 1024);
    // The new size is picked up in the next frame; the screen does not have to be enabled again.
    Step(1);
    EXPECT_EQ(screen->GetCanvasScaler()->GetMatchWidthOrHeight(), 1);
}

TEST_F(ScreenTest, TheCanvasDrawsForTheCameraTaggedUICamera) {
    engine::GameObject* cameraObject = MakeObject("UI Camera");
    // The camera is tagged and in the scene before the screen is made, since the checks follow
    // without a frame in which it could be found later.
    cameraObject->SetTag("UICamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    ProbeScreen* screen = MakeScreen<ProbeScreen>("Probe");
    ASSERT_NE(screen->GetCanvas(), nullptr);
    EXPECT_EQ(screen->GetCanvas()->GetWorldCamera(), camera);
    EXPECT_EQ(screen->GetUICamera(), camera);
}

TEST_F(ScreenTest, TheSplashCoversTheFirstLoadOnlyUnlessAskedToShowEveryTime) {
    for (bool everyLoad : {false, true}) {
        SCOPED_TRACE(everyLoad ? "every load" : "first load only");
        UI::SplashScreen* splash = MakeScreen<UI::SplashScreen>(everyLoad ? "Every" : "First");
        splash->m_ShowEveryLoad = everyLoad;
        // Without a minimum time the hide follows LevelSetupEnd at once, so the three loads below
        // need no frames between their events.
        splash->m_MinimumShowSeconds = 0;
        Step(1);
        for (int level = 0; level < 3; ++level) {
            Raise("LevelClearStart");
            Raise("LevelSetupEnd");
        }
        EXPECT_EQ(m_ShowCount->Plays(), everyLoad ? 3 : 1);
        EXPECT_EQ(m_HideCount->Plays(), everyLoad ? 3 : 1) << "no replayed hide at later loads";
        EXPECT_FALSE(splash->IsShown());
        // The splash must be gone before the next round, or it would answer the same events beside
        // the new one.
        DestroyNow(&splash->GetGameObject());
    }
}

TEST_F(ScreenTest, TheSplashStaysUpItsMinimumTimeWhenTheLevelLoadsAtOnce) {
    UI::SplashScreen* splash = MakeScreen<UI::SplashScreen>("Splash");
    splash->m_MinimumShowSeconds = 0.5f;
    Step(1);
    Raise("LevelClearStart");
    Step(2);
    // The level is ready after only two frames, so the request to hide is kept pending, neither
    // dropped nor carried out early.
    Raise("LevelSetupEnd");
    EXPECT_TRUE(splash->IsShown());
    EXPECT_TRUE(splash->IsHidePending());
    Step(20);  // 0.42 s in all
    EXPECT_TRUE(splash->IsShown());
    // Six more frames take the splash past its half second, and the pending hide then plays
    // exactly once.
    Step(6);
    EXPECT_FALSE(splash->IsShown());
    EXPECT_EQ(m_HideCount->Plays(), 1);
}

TEST_F(ScreenTest, TheInterfaceSettingsAssetsLoadWithTheirClipsAndTemplates) {
    const auto* haptics = Core::Settings::HapticSettings::Instance();
    ASSERT_NE(haptics, nullptr);
    EXPECT_NE(haptics->m_SuccessSound.Get(), nullptr);
    const auto* ui = Core::Settings::UISettings::Instance();
    ASSERT_NE(ui, nullptr);
    // Each template is instantiated and not just looked up, because a reference can be filled in
    // and still fail to produce an object.
    for (const engine::TemplateRef* t : {&ui->m_ButtonBox, &ui->m_CurrencyBar, &ui->m_StaticLevelBar, &ui->m_SettingsBar, &ui->m_Tutorial}) {
        engine::GameObject* piece = engine::Instantiate(*t);
        EXPECT_NE(piece, nullptr) << t->GetName();
    }
}

// --- the game's button --------------------------------------------------------------------------

class CoreButtonTest : public ScreenTest {};

TEST_F(CoreButtonTest, ADisabledButtonDimsEveryGraphicByMultiplyingKeepingLabelsReadable) {
    ProbeScreen* screen = MakeScreen<ProbeScreen>("Probe");
    screen->Show();
    engine::GameObject* label = MakeObject("Label", &m_Button->GetTransform());
    label->AddComponent<engine::RectTransform>();
    auto* text = label->AddComponent<engine::Text>();
    text->SetColor(engine::Color(1, 0.8f, 0.2f, 1));
    auto colors = m_Button->GetColors();
    colors.m_DisabledColor = engine::Color(0.6f, 0.6f, 0.6f, 1);
    m_Button->SetColors(colors);
    Step(1);
    m_Button->SetInteractable(false);
    // The displayed colour is the graphic's own colour times the button's: 1 x 0.6 = 0.6 for red
    // and 0.8 x 0.6 = 0.48 for green. Alpha stays at 1 because both factors are 1.
    const engine::Color shown = text->GetDisplayedColor();
    EXPECT_NEAR(shown.r, 0.6f, 1e-4f);
    EXPECT_NEAR(shown.g, 0.48f, 1e-4f) << "its own colour times the state's";
    EXPECT_NEAR(shown.a, 1, 1e-4f);
    // Read without a frame in between, so the change must be complete when SetInteractable
    // returns.
    const engine::Color box = m_Button->GetGameObject().GetComponent<engine::Image>()->GetDisplayedColor();
    EXPECT_NEAR(box.r, 0.6f, 1e-4f) << "the box too, at once";
}

TEST_F(CoreButtonTest, TheClickFeedbackPlaysWhenReleasedOverTheButtonOnly) {
    ProbeScreen* screen = MakeScreen<ProbeScreen>("Probe");
    screen->Show();
    RecordingStep* clicks = nullptr;
    m_Button->m_ClickFeedback = MakePlayer("Click", screen->GetGameObject(), clicks);
    Step(1);
    engine::Input::Script().Tap({540, 960});
    Step(3);
    EXPECT_EQ(clicks->Plays(), 1);
    // Pressed on the button, released beyond the screen's edge: the press is taken back.
    m_Button->GetGameObject().GetComponent<engine::RectTransform>()->SetAnchors({0, 0}, {0.5f, 0.5f});
    Step(1);
    // The button now covers only the lower left quarter, up to 540 x 960. The press at {100, 100}
    // is on it, and the release at {1000, 1800} is well outside.
    engine::Input::Script().Down(0, {100, 100}).Wait().Move(0, {1000, 1800}).Wait().Up(0);
    Step(4);
    EXPECT_EQ(clicks->Plays(), 1);
    // Still the one click from the first tap: the button's listeners and its feedback agree on
    // what counts as a click.
    EXPECT_EQ(m_Clicks, 1);
}

// --- tutorials ----------------------------------------------------------------------------------

class TutorialTest : public ScreenTest {
protected:
    UI::TutorialObject* MakeTutorial(const std::string& id) {
        engine::GameObject* root = MakeObject("Tutorial " + id);
        engine::GameObject* hint = MakeObject("Hint", &root->GetTransform());
        // The object stays inactive until the id and the hint are set, so the component already
        // has both when it is first enabled and hides the hint.
        root->SetActive(false);
        auto* tutorial = root->AddComponent<UI::TutorialObject>();
        tutorial->m_Id = id;
        // The hint is a child of the tutorial's object, so hiding it leaves the component active
        // and able to hear the next show event.
        tutorial->m_TutorialObject = hint;
        root->SetActive(true);
        return tutorial;
    }
    static engine::GameObject* HintOf(UI::TutorialObject* t) { return t->m_TutorialObject.Get(); }
};

TEST_F(TutorialTest, EventsShowAndHideOnlyTheTutorialTheyName) {
    auto* manager = MakeObject("Tutorials")->AddComponent<Managers::TutorialManager>();
    UI::TutorialObject* swipe = MakeTutorial("swipe");
    UI::TutorialObject* shoot = MakeTutorial("shoot");
    EXPECT_FALSE(HintOf(swipe)->IsActiveSelf()) << "hidden when enabled";
    manager->ShowTutorial("swipe");
    EXPECT_TRUE(HintOf(swipe)->IsActiveSelf());
    EXPECT_FALSE(HintOf(shoot)->IsActiveSelf());
    // Raised directly on the bus in order to carry a number where the id should be text.
    Managers::EventManager::TriggerEvent("OnTutorialShow", Managers::EventPayload("id", 3));
    EXPECT_FALSE(HintOf(shoot)->IsActiveSelf()) << "an id that is not a string names nobody";
    manager->HideTutorial("swipe");
    EXPECT_FALSE(HintOf(swipe)->IsActiveSelf());
}

TEST_F(TutorialTest, ADisabledOrDestroyedTutorialHearsNothingAndReenablingDoesNotDoubleIt) {
    UI::TutorialObject* swipe = MakeTutorial("swipe");
    swipe->SetEnabled(false);
    // This tutorial is the only listener in the test, so the count must fall to zero when it is
    // disabled.
    EXPECT_EQ(Managers::EventManager::Instance()->GetHandlerCount("OnTutorialShow"), 0u);
    swipe->SetEnabled(true);
    swipe->SetEnabled(false);
    // The second round of disabling and enabling would leave an extra handler behind if either
    // step failed to undo the other.
    swipe->SetEnabled(true);
    EXPECT_EQ(Managers::EventManager::Instance()->GetHandlerCount("OnTutorialShow"), 1u);
    DestroyNow(&swipe->GetGameObject());
    // Destroying the object must remove its handlers for both events, or the bus would go on
    // calling a component that no longer exists.
    EXPECT_EQ(Managers::EventManager::Instance()->GetHandlerCount("OnTutorialShow"), 0u);
    EXPECT_EQ(Managers::EventManager::Instance()->GetHandlerCount("OnTutorialHide"), 0u);
}

}  // namespace
