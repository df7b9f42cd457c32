// The level through each of the runner's cameras in a real window: the track, the runner and
// the pads are on screen. The frames are written as PNGs (RUNSHOT_SHOT_DIR, else the test's
// temporary folder) for a person to look at. Skipped without a display (`make test` runs the
// suites under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/spline/PathFollower.h"
#include "game/FriendStickmanArmy.h"
#include "game/runner/RunnerKit.h"
#include "runner/Runner.h"

using namespace Vorlek;
using namespace Vorlek::RunnerGenerator;

namespace {

class LevelScreenshotTest : public runnertest::RunnerTestWorld {
protected:
    void SetUp() override {
        RunnerTestWorld::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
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
    const auto runTo = [&](float d) { ASSERT_TRUE(StepUntil([&] { return runner->m_SplineController->GetDistance() >= d; }, 3000)); };
    runTo(30);
    ExpectScene("shooter_speedpad");
    runTo(80);
    ExpectScene("shooter_jumppad");
    engine::Input::Script().Swipe(0, {180, 300}, {263, 300}, 10);  // onto the fly pad, right of the centre
    runTo(135);
    ExpectScene("shooter_flypad");
    runTo(151);
    ExpectScene("shooter_flying");

    FriendStickmanArmy::Instance()->m_MinionList.emplace_back();  // someone to fight: the clash goes on
    ASSERT_TRUE(StepUntil([&] { return runner->GetRunnerState() == RunnerState::Clash; }, 3000));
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
