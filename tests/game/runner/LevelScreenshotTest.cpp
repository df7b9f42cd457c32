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
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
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
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver and the display connection keep allocations to the end of the process,
        // which the leak checker reports; the sanitizer run leaves the window to the normal one.
        GTEST_SKIP() << "windowed checks run in the normal build, not under AddressSanitizer";
#endif
        engine::WindowOptions options;
        options.width = 360;
        options.height = 640;
        options.vsync = false;
        std::string error;
        m_Window = engine::Window::Open(World(), options, &error);
        ASSERT_NE(m_Window, nullptr) << error;
        World().AddSystem<engine::Renderer>();
        const char* dir = std::getenv("RUNSHOT_SHOT_DIR");
        m_Dir = dir && *dir ? dir : ::testing::TempDir();
    }
    /// Draws the frame, writes it as <name>.png and returns a sample of its colours.
    std::set<int> Shot(const std::string& name) {
        engine::Renderer::Get()->Render();
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(m_Window->ReadPixels(rgba));
        EXPECT_TRUE(m_Window->SaveScreenshot(m_Dir + "/level_" + name + ".png"));
        std::set<int> colours;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4 * 11) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
        return colours;
    }
    /// The frame has many colours (not a blank or one-colour frame).
    void ExpectScene(const std::string& name) { EXPECT_GT(Shot(name).size(), 150u) << name; }

    engine::Window* m_Window = nullptr;
    std::string m_Dir;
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
