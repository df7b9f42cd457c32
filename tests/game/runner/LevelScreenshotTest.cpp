// The level through each of the runner's cameras in a real window: the track, the runner and
// the pads are on screen. The frames are written as PNGs (RUNSHOT_SHOT_DIR, else the test's
// temporary folder) for a person to look at. Skipped without a display (`make test` runs the
// suites under xvfb-run) and under AddressSanitizer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "game/ScreenshotWindow.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/spline/PathFollower.h"
#include "game/FriendStickmanArmy.h"
#include "game/runner/RunnerKit.h"
#include "runner/Runner.h"
#include "runner/Systems/HorizontalMovementSystem.h"

using namespace Vorlek;
using namespace Vorlek::RunnerGenerator;

namespace {

class LevelScreenshotTest : public runnertest::RunnerTestWorld {
protected:
    void SetUp() override {
        RunnerTestWorld::SetUp();
        if (const char* why = gametest::ScreenshotWindow::SkipReason()) GTEST_SKIP() << why;
        std::string error;
        ASSERT_TRUE(m_Shots.Open(World(), error)) << error;
    }
    /// Draws the frame, writes it as level_<name>.png and returns a sample of its colours.
    std::set<int> Shot(const std::string& name) { return m_Shots.Shot("level_" + name); }
    /// The frame has many colours (not a blank or one-colour frame).
    void ExpectScene(const std::string& name) { EXPECT_GT(Shot(name).size(), 150u) << name; }

    gametest::ScreenshotWindow m_Shots;
};

}  // namespace

TEST_F(LevelScreenshotTest, EachCameraShowsTheTrackTheRunnerAndThePads) {
    StartGame();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    Runner* runner = Managers::LevelManager::Instance()->m_Runner.Get();
    ASSERT_NE(runner, nullptr);
    Step(60);
    ExpectScene("start");

    TapToPlay();
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
    Game().m_IsPlayerAct = true;
    ASSERT_TRUE(StepUntilEvent("PlayStart"));
    // Every rendered frame costs, so the runner is put down shortly before each view rather
    // than run there; the cameras settle over the frames after.
    const auto viewFrom = [&](float distance, float offset) {
        runner->m_SplineController->SetDistance(distance);
        runner->m_MovementContainer->GetTransform().SetLocalPosition({offset, 0, 0});
        runner->m_MovementSystem->As<HorizontalMovementSystem>()->HorizontalPos = offset;
        Step(40);
    };
    viewFrom(22, 0);
    ExpectScene("shooter_speedpad");
    viewFrom(72, 0);
    ExpectScene("shooter_jumppad");
    viewFrom(126, 2.5f);
    ExpectScene("shooter_flypad");
    ASSERT_TRUE(StepUntil([&] { return runner->m_SplineController->GetDistance() >= 151; }, 600));
    ExpectScene("shooter_flying");

    FriendStickmanArmy::Instance()->m_MinionList.emplace_back();  // someone to fight: the clash goes on
    ASSERT_TRUE(StepUntil([&] { return runner->m_MovementContainer->GetTransform().GetLocalPosition().y == 0; }, 600)) << "landed";
    viewFrom(270, 0);
    ASSERT_TRUE(StepUntil([&] { return runner->GetRunnerState() == RunnerState::Clash; }, 600));
    Step(60);
    ExpectScene("clash");
    runner->ScreenShake(1.5f, 0.5f);
    Step(5);
    ExpectScene("clash_shake");

    Managers::EventManager::TriggerEvent("OnFinish");
    Step(60);
    EXPECT_EQ(runner->m_VCamFinish->GetPriority(), 1);
    ExpectScene("finish");
}
