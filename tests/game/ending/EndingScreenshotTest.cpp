// The ending in a real window: the platforms with their colours, labels, blocks and the marker
// as the army crosses them, and the end object under its own camera. The frames are written as
// PNGs (RUNSHOT_SHOT_DIR, else the test's temporary folder) for a person to look at. Skipped
// without a display (`make test` runs the suites under xvfb-run) and under AddressSanitizer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "ending/EndingObject.h"
#include "ending/RunnerEndingGenerator.h"
#include "engine/core/Objects.h"
#include "game/ScreenshotWindow.h"
#include "engine/core/Scene.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/spline/PathFollower.h"
#include "game/GameTestWorld.h"
#include "runner/Runner.h"
#include "runner/Track/TrackFrame.h"

using namespace Vorlek;

namespace {

class EndingScreenshotTest : public gametest::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        if (const char* why = gametest::ScreenshotWindow::SkipReason()) GTEST_SKIP() << why;
        std::string error;
        ASSERT_TRUE(m_Shots.Open(World(), error)) << error;
    }
    /// Draws the frame, writes it as ending_<name>.png; the frame has many colours (not blank).
    void ExpectScene(const std::string& name) { EXPECT_GT(m_Shots.Shot("ending_" + name).size(), 150u) << name; }

    gametest::ScreenshotWindow m_Shots;
};

}  // namespace

TEST_F(EndingScreenshotTest, ThePlatformsAndTheEndObjectAreOnScreen) {
    Remote().m_Parameters.m_IsDebug = true;  // the level open at start is played
    Player().m_Data.m_FinishHighScore = 3;   // the marker stands at platform 3
    StartGame({"UIScene", "EndingCheck"});
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    TapToPlay();
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
    Game().m_IsPlayerAct = true;
    ASSERT_TRUE(StepUntilEvent("PlayStart"));
    // Every rendered frame costs: the runner is put down shortly before the finish, and later
    // shortly before the last platform.
    auto* level = Managers::LevelManager::Instance();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetGameObject().GetScene()->GetName(), "EndingCheck");
    level->m_Runner->m_SplineController->SetDistance(50);
    ASSERT_TRUE(StepUntilEvent("OnFinish", 300));
    ASSERT_TRUE(StepUntil([&] { return EventNames().size() > 0 && EventNames().back() == "TriggerFinishPlatform"; }, 300));
    Step(60);
    ExpectScene("platforms");

    auto* ending = engine::FindObjectOfType<RunnerGenerator::Ending::RunnerEndingGenerator>();
    ASSERT_NE(ending, nullptr);
    const engine::Transform* last = ending->PlatformHolder->GetChildren().back();
    level->m_Runner->m_SplineController->SetDistance(RunnerGenerator::TrackFrame::OfLevel().ToTrack(last->GetPosition()).distance - 4);
    ASSERT_TRUE(StepUntil([&] { return EventLines().back() == R"(event TriggerFinishPlatform {"_isLast":true})"; }, 300));
    Step(45);  // the camera moves over, the end object pops up
    auto* end = engine::FindObjectOfType<Game::EndingObject>();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->m_Vcam->GetPriority(), 1);
    ExpectScene("end_object");
}
