#include <gtest/gtest.h>

#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "core/Managers/PerformanceManager.h"
#include "engine/debugpanel/DebugPanel.h"
#include "core/Managers/TutorialManager.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/rig/VirtualCamera.h"
#include "game/GameTestWorld.h"

using namespace Vorlek;

namespace {

class ManagersTest : public gametest::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        World().GetScenes().CreateScene("Test");
    }
};

}  // namespace

TEST_F(ManagersTest, SelectCameraHappensLaterAndTheLastDueCallWins) {
    auto* a = MakeObject("CamA")->AddComponent<engine::VirtualCamera>();
    auto* b = MakeObject("CamB")->AddComponent<engine::VirtualCamera>();
    a->m_Priority = b->m_Priority = 5;
    auto* level = MakeObject("LevelManager")->AddComponent<Managers::LevelManager>();
    Step(1);  // the first frame collects the cameras
    ASSERT_EQ(level->GetCameras().size(), 2u);
    level->SelectCamera(b, 1);
    level->SelectCamera(a, 0);
    EXPECT_EQ(a->m_Priority, 5) << "never within the call";
    Step(1);
    EXPECT_EQ(a->m_Priority, 1);
    EXPECT_EQ(b->m_Priority, 0);
    Step(50);
    EXPECT_EQ(a->m_Priority, 0);
    EXPECT_EQ(b->m_Priority, 1);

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
    World().BroadcastLowMemory();
    EXPECT_FALSE(Player().IsSoundOn());
    EXPECT_FALSE(Player().IsHapticOn());
    EXPECT_TRUE(Player().m_Data.m_Settings.m_IsSoundOn) << "the player's own choice is kept";
    Player().SaveData();
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_Settings":{"m_IsSoundOn":true,"m_IsHapticOn":true})"), std::string::npos)
        << "a restart has sound and vibration as the player chose";
    performance->SetEnabled(false);
    Player().m_SoundSuspended = false;
    World().BroadcastLowMemory();
    EXPECT_TRUE(Player().IsSoundOn()) << "a disabled manager does not listen";
}

TEST_F(ManagersTest, SetupShowsTheFrameRateCounterAndThePanelExactlyWhenTheDebugConsoleIsOn) {
    engine::GameObject* counter = MakeObject("FPS");
    auto* performance = MakeObject("Performance")->AddComponent<Managers::PerformanceManager>();
    performance->m_FPSCounter = counter;
    for (bool on : {false, true}) {
        Remote().m_Parameters.m_DebugConsole = on;
        performance->Setup();
        EXPECT_EQ(counter->IsActiveSelf(), on);
        EXPECT_EQ(performance->IsDebugConsoleOn(), on);
        EXPECT_EQ(engine::DebugPanel::Get().IsInitialized(), on);
    }
}

TEST_F(ManagersTest, TutorialsAreAnnouncedOnTheBus) {
    auto* tutorials = MakeObject("Tutorials")->AddComponent<Managers::TutorialManager>();
    tutorials->ShowTutorial("swipe");
    ASSERT_TRUE(engine::InvokeMethod(*tutorials, "HideTutorial", engine::MethodArg{engine::MethodArg::Kind::String, false, 0, 0, "swipe"}));
    EXPECT_EQ(EventLines(), (std::vector<std::string>{R"(event OnTutorialShow {"id":"swipe"})", R"(event OnTutorialHide {"id":"swipe"})"}));
}

class RestartTest : public gametest::GameTestWorld {};

TEST_F(RestartTest, LoadLevelStoresTheIndexSavesAndStartsOverThroughTheLoaderScene) {
    StartGame();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    Managers::GameManager* before = &Game();
    Managers::PerformanceManager::Instance()->LoadLevel(2);
    EXPECT_NE(ReadDataFile("data.json").find(R"({"m_CurrentLevelIndex":1,)"), std::string::npos);
    ClearEvents();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    EXPECT_NE(&Game(), before);
    EXPECT_EQ(EventLines().front(), R"(event LevelClearStart {"levelindex":1})");
    EXPECT_EQ(World().GetScenes().GetAt(0)->GetName(), "Game");
    EXPECT_EQ(World().GetScenes().GetActive()->GetName(), "Level_2");

    Managers::PerformanceManager::Instance()->LoadLevel(1);
    ClearEvents();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    EXPECT_EQ(EventLines().front(), R"(event LevelClearStart {"levelindex":0})");
}
