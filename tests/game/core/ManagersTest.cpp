/*
 * Drives the manager components through simulated frames and checks what they change: camera
 * priorities, sound and haptic state, the debug counter and panel, announced events, and scenes.
 * The first group builds single components in an empty scene, while the restart group starts the
 * real game and goes through the loader scene. Both step time by hand, and a default step counts
 * as 0.02 s, so waits are written as frame counts. Saved data is read back from the file, and
 * events are compared as text lines, so key order and spacing matter in those checks.
 */
#include <gtest/gtest.h>

#include "core/Managers/EventManager.h"
#include "core/Managers/FPSCounter.h"
#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "core/Managers/PerformanceManager.h"
#include "engine/debugpanel/DebugPanel.h"
#include "core/Managers/TutorialManager.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/Register.h"
#include "engine/ui/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Objects.h"
#include "engine/core/Files.h"
#include "core/Managers/StartSceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/ui/Text.h"
#include "game/GameTestWorld.h"

using namespace Vorlek;

namespace {

class ManagersTest : public gametest::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        // The objects the tests make need a scene to live in, and this one is empty, so no other
        // cameras or managers take part.
        World().GetScenes().CreateScene("Test");
    }
};

}  // namespace

TEST_F(ManagersTest, SelectCameraHappensLaterAndTheLastDueCallWins) {
    auto* a = MakeObject("CamA")->AddComponent<engine::VirtualCamera>();
    auto* b = MakeObject("CamB")->AddComponent<engine::VirtualCamera>();
    // Both start at 5, a value a selection does not write, so a later 1 or 0 can come only from
    // SelectCamera.
    a->m_Priority = b->m_Priority = 5;
    auto* level = MakeObject("LevelManager")->AddComponent<Managers::LevelManager>();
    Step(1);  // the first frame collects the cameras
    ASSERT_EQ(level->GetCameras().size(), 2u);
    // The call with the longer delay is made first. The second camera is due after 1 s and the
    // first on the next frame, so the final winner is decided by due time and not by call order.
    level->SelectCamera(b, 1);
    level->SelectCamera(a, 0);
    EXPECT_EQ(a->m_Priority, 5) << "never within the call";
    Step(1);
    EXPECT_EQ(a->m_Priority, 1);
    EXPECT_EQ(b->m_Priority, 0);
    // 50 frames of 0.02 s add the full second the other selection was waiting for.
    Step(50);
    EXPECT_EQ(a->m_Priority, 0);
    EXPECT_EQ(b->m_Priority, 1);

    // This camera is made after the first frame, when the list was already collected, so a
    // selection of it finds no match in the list.
    auto* late = MakeObject("Late")->AddComponent<engine::VirtualCamera>();
    late->m_Priority = 5;
    level->SelectCamera(late, 0);
    Step(1);
    EXPECT_EQ(a->m_Priority, 0);
    EXPECT_EQ(b->m_Priority, 0) << "a camera that is not listed leaves every listed camera at 0";
    EXPECT_EQ(late->m_Priority, 5);
}

TEST_F(ManagersTest, LowMemoryHoldsSoundAndHapticsOffForTheRunWithoutSavingIt) {
    auto* performance = MakeObject("Performance")->AddComponent<Managers::PerformanceManager>();
    Player().m_Data.m_Settings.m_IsSoundOn = true;
    // The broadcast turns off what the getters report but leaves the stored setting alone. Two
    // separate values are therefore involved, and only the stored one goes into the save file.
    World().BroadcastLowMemory();
    EXPECT_FALSE(Player().IsSoundOn());
    EXPECT_FALSE(Player().IsHapticOn());
    EXPECT_TRUE(Player().m_Data.m_Settings.m_IsSoundOn) << "the player's own choice is kept";
    Player().SaveData();
    Player().FlushSaves();
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_Settings":{"m_IsSoundOn":true,"m_IsHapticOn":true})"), std::string::npos)
        << "a restart has sound and vibration as the player chose";
    performance->SetEnabled(false);
    // The suspension lasts until it is cleared, so it is reset by hand here. Otherwise the last
    // check would see the effect of the first broadcast.
    Player().m_SoundSuspended = false;
    World().BroadcastLowMemory();
    EXPECT_TRUE(Player().IsSoundOn()) << "a disabled manager does not listen";
}

TEST_F(ManagersTest, SetupShowsTheFrameRateCounterAndThePanelExactlyWhenTheDebugConsoleIsOn) {
    engine::GameObject* counter = MakeObject("FPS");
    auto* performance = MakeObject("Performance")->AddComponent<Managers::PerformanceManager>();
    performance->m_FPSCounter = counter;
    // Off comes before on, because the panel has to be seen uninitialized before a Setup call with
    // the console on initializes it.
    for (bool on : {false, true}) {
        Remote().m_Parameters.m_DebugConsole = on;
        performance->Setup();
        EXPECT_EQ(counter->IsActiveSelf(), on);
        EXPECT_EQ(performance->IsDebugConsoleOn(), on);
        EXPECT_EQ(engine::DebugPanel::Get().IsInitialized(), on);
    }
}

TEST_F(ManagersTest, TheFrameRateCounterShowsFramesPerSecondTwiceASecond) {
    auto* text = MakeObject("Label")->AddComponent<engine::Text>();
    text->GetGameObject().AddComponent<Managers::FPSCounter>();
    EXPECT_EQ(text->GetText(), "FPS");
    // 24 frames of 0.02 s make 0.48 s, just short of the refresh. Two more pass 0.5 s, and one
    // frame per 0.02 s gives 50.
    Step(24);
    EXPECT_EQ(text->GetText(), "FPS") << "not yet half a second";
    Step(2);
    EXPECT_EQ(text->GetText(), "FPS 50");
    // 13 frames of 0.04 s make 0.52 s, enough for one more refresh, now at 1 / 0.04 = 25. The old
    // rate does not leak into the new number.
    Step(13, 0.04f);
    EXPECT_EQ(text->GetText(), "FPS 25");
}

TEST_F(ManagersTest, InDebugModeTheGamesFrameRateCounterIsShownWithANumber) {
    // The remote value is set before StartGame so that it is in place when the game's own startup
    // decides whether to show the counter.
    m_RemoteConfig->Set("Parameters", R"({"m_DebugConsole":true})");
    StartGame();
    // 40 frames make 0.8 s, so at least one refresh has replaced the label's initial text.
    Step(40);
    auto* performance = Managers::PerformanceManager::Instance();
    ASSERT_NE(performance, nullptr);
    engine::GameObject* counter = performance->m_FPSCounter.Get();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->IsActiveInHierarchy());
    auto* label = counter->GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "FPS 50");
}

TEST_F(ManagersTest, TutorialsAreAnnouncedOnTheBus) {
    MakeObject("Bus")->AddComponent<Managers::EventManager>();
    auto* tutorials = MakeObject("Tutorials")->AddComponent<Managers::TutorialManager>();
    tutorials->ShowTutorial("swipe");
    // HideTutorial is called by its name as text, so the assertion also proves that the method is
    // registered for such calls. The argument is of kind String and carries the id in its last
    // field.
    ASSERT_TRUE(engine::InvokeMethod(*tutorials, "HideTutorial", engine::MethodArg{engine::MethodArg::Kind::String, false, 0, 0, "swipe"}));
    EXPECT_EQ(EventLines(), (std::vector<std::string>{R"(event OnTutorialShow {"id":"swipe"})", R"(event OnTutorialHide {"id":"swipe"})"}));
}

// Adds no "Test" scene, so the checks on the scene count and on the scene at index 0 see just what
// the game itself loaded.
class RestartTest : public gametest::GameTestWorld {};

TEST_F(RestartTest, LoadLevelStoresTheIndexSavesAndStartsOverThroughTheLoaderScene) {
    StartGame();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    // A weak handle that turns false when its object is destroyed. A raw pointer could not tell
    // the old manager from a new one.
    const engine::Ref<Managers::GameManager> before = &Game();
    Managers::PerformanceManager::Instance()->LoadLevel(2);
    // No frame has been stepped since LoadLevel, so the file must have been written within the
    // call. The argument counts from 1 and the stored index from 0, so 2 is saved as 1.
    EXPECT_NE(ReadDataFile("data.json").find(R"({"m_CurrentLevelIndex":1,)"), std::string::npos);
    // Drops the events of the first run, so that front() below is the first event after the
    // restart.
    ClearEvents();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    EXPECT_FALSE(before) << "the first scene was loaded again: a new game manager";
    EXPECT_EQ(EventLines().front(), R"(event LevelClearStart {"levelindex":1})");
    EXPECT_EQ(World().GetScenes().GetAt(0)->GetName(), "Game");
    EXPECT_EQ(World().GetScenes().GetActive()->GetName(), "Level_2") << "index 1 plays the second level";

    Managers::PerformanceManager::Instance()->LoadLevel(1);
    ClearEvents();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    EXPECT_EQ(EventLines().front(), R"(event LevelClearStart {"levelindex":0})");
}

// A broken first scene on the restart path (LoaderScene, then "Game") changes nothing: the
// loader scene stays, frames go on, and the error is in the log and on the screen.
TEST_F(RestartTest, ABrokenFirstSceneKeepsTheGameRunningAndShowsTheError) {
    StartGame();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    std::string game = engine::Files::ReadAllText(engine::Files::AssetsPath() + "/scenes/Game.scene.json").value_or("");
    // If the scene file cannot be read, the text is empty and this search fails the test at once,
    // before anything is replaced.
    const auto at = game.find("\"type\": \"GameManager\"");
    ASSERT_NE(at, std::string::npos);
    // 21 is the length of the searched text, quotes and blank included. The misspelt type leaves
    // the JSON well formed, so the load fails on the unknown component and not on parsing.
    game.replace(at, 21, "\"type\": \"GameManagr\"");
    World().GetScenes().RegisterSceneText("Game", game);
    ExpectError("Game.scene.json: GameManager: components[0]: unknown component type \"GameManagr\"", 1);
    ExpectError("[StartSceneLoader] the game could not start over: scene \"Game\" did not load", 1);

    Managers::PerformanceManager::Instance()->LoadLevel(2);
    engine::Scene* loader = nullptr;
    // Steps until the starter's load has ended, which a failed load also does. The scene pointer
    // is captured by reference and compared later with the scene that stays.
    ASSERT_TRUE(StepUntil([&] {
        loader = World().GetScenes().GetByName("LoaderScene");
        auto* starter = loader ? engine::FindObjectOfType<Managers::StartSceneLoader>() : nullptr;
        return starter && starter->GetLoad().IsDone();
    }));
    Step(2);
    auto* starter = engine::FindObjectOfType<Managers::StartSceneLoader>();
    EXPECT_TRUE(starter->GetLoad().Failed());
    // A count of one shows that the failed load left no half-built "Game" scene beside the loader
    // scene.
    ASSERT_EQ(World().GetScenes().GetCount(), 1);
    EXPECT_EQ(World().GetScenes().GetAt(0), loader);
    engine::Text* text = starter->m_ErrorText.Get();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->GetGameObject().IsActiveInHierarchy());
    EXPECT_NE(text->GetText().find("unknown component type \"GameManagr\""), std::string::npos) << text->GetText();
    const auto frame = engine::Time::FrameCount();
    Step(30);
    EXPECT_EQ(engine::Time::FrameCount(), frame + 30) << "the game keeps running";
}

