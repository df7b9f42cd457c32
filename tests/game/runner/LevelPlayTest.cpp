// The shipped level played headless from the first scene, with a scripted finger: the runner
// starts with the level loop, follows the swipes within the track's limits, and the pads on the
// curved road change its speed and height.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/input/Input.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/spline/PathFollower.h"
#include "game/runner/RunnerKit.h"
#include "runner/Runner.h"
#include "runner/Systems/HorizontalMovementSystem.h"
#include "ui/GameScreen.h"

using namespace Vorlek;
using namespace Vorlek::RunnerGenerator;
using engine::Input;

namespace {

class LevelPlayTest : public runnertest::RunnerTestWorld {
protected:
    Runner* runner = nullptr;
    float Distance() const { return runner->m_SplineController->GetDistance(); }
    float Speed() const { return runner->m_SplineController->GetSpeed(); }
    float Offset() const { return runner->m_MovementContainer->GetTransform().GetLocalPosition().x; }
    float Height() const { return runner->m_MovementContainer->GetTransform().GetLocalPosition().y; }

    /// A horizontal swipe of `pixels` over 10 frames, finger lifted after.
    void Swipe(float pixels) { Input::Script().Swipe(0, {270, 300}, {270 + pixels, 300}, 10); }

    struct Seen {
        float maxSpeed = 0, maxHeight = 0, maxAbsOffset = 0;
    };
    /// Steps until the runner has gone `distance` along the track, noting extremes on the way.
    Seen RunTo(float distance) {
        Seen seen;
        EXPECT_TRUE(StepUntil(
            [&] {
                seen.maxSpeed = std::max(seen.maxSpeed, Speed());
                seen.maxHeight = std::max(seen.maxHeight, Height());
                seen.maxAbsOffset = std::max(seen.maxAbsOffset, std::abs(Offset()));
                return Distance() >= distance;
            },
            3000))
            << "did not reach " << distance;
        return seen;
    }
};

}  // namespace

TEST_F(LevelPlayTest, TheRunnerStartsOnPlayFollowsTheSwipesAndThePadsChangeItsSpeedAndHeight) {
    StartGame();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    runner = Managers::LevelManager::Instance()->m_Runner.Get();
    ASSERT_NE(runner, nullptr);
    const Data::Remote::Parameters& tuning = Remote().m_Parameters;
    Step(30);
    EXPECT_EQ(Speed(), 0) << "waits for the tap";
    EXPECT_EQ(runner->m_VCamStart->GetPriority(), 1);

    TapToPlay();
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
    Game().m_IsPlayerAct = true;
    ASSERT_TRUE(StepUntilEvent("PlayStart"));
    EXPECT_FLOAT_EQ(Speed(), tuning.m_RunnerSpeed) << "moving from \"PlayStart\"";
    Step(2);
    EXPECT_EQ(runner->m_VCamShooter->GetPriority(), 1);

    // Far right: 300 pixels would be 9 units, the limit holds it at 4.
    Swipe(300);
    Seen seen = RunTo(28);
    EXPECT_NEAR(Offset(), tuning.m_RunnerHorizontalLimits.y, 1e-3f);
    EXPECT_LE(seen.maxAbsOffset, 4 + 1e-4f);
    // Back to the centre of the road (400 pixels left is -12: clamped at -4, then right again).
    Swipe(-400);
    RunTo(34);
    EXPECT_NEAR(Offset(), -4, 1e-3f);
    Swipe(133.333f);  // +4 units: the centre
    RunTo(40);
    EXPECT_NEAR(Offset(), 0, 0.01f);

    // The first speed pad (x 1.6 for 3 seconds, the whole width of the road) at 45.
    seen = RunTo(62);
    EXPECT_NEAR(seen.maxSpeed, tuning.m_RunnerSpeed * 1.6f, 1e-3f);
    seen = RunTo(90);
    EXPECT_FLOAT_EQ(Speed(), tuning.m_RunnerSpeed) << "the speed comes back after the pad's time";

    // The jump ramp at 95 lifts it 2.5 and sets it down; then steer onto the fly pad at 150,
    // right of the centre line.
    Swipe(83.333f);  // +2.5
    seen = RunTo(125);
    EXPECT_NEAR(seen.maxHeight, 2.5f, 1e-3f);
    EXPECT_EQ(Height(), 0);
    EXPECT_NEAR(Offset(), 2.5f, 0.01f);
    seen = RunTo(160);
    EXPECT_NEAR(Height(), 3, 1e-3f) << "the fly pad keeps it up";
    EXPECT_EQ(runner->m_AnimState, Runner::AnimationState::Flying);
    RunTo(185);
    EXPECT_EQ(Height(), 0) << "and lands it after its time";

    // The second speed pad (+4 for good) at 205, left of the centre line.
    Swipe(-166.667f);  // -2.5
    RunTo(220);
    EXPECT_FLOAT_EQ(Speed(), tuning.m_RunnerSpeed + 4);
    RunTo(260);
    EXPECT_FLOAT_EQ(Speed(), tuning.m_RunnerSpeed + 4) << "a continuous pad keeps its speed";

    // The enemy area's trigger at 285 starts the clash (how it ends is the army's business).
    ASSERT_TRUE(StepUntil([&] { return runner->GetRunnerState() == RunnerState::Clash; }, 600));
    EXPECT_NEAR(Distance(), 285, 3) << "where the trigger stands";
}

TEST_F(LevelPlayTest, TheRunnerShowsTheWeaponBarWhileShootingAndFlashesTheVignetteWithItsShake) {
    StartGame();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    runner = Managers::LevelManager::Instance()->m_Runner.Get();
    TapToPlay();
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
    Game().m_IsPlayerAct = true;
    ASSERT_TRUE(StepUntilEvent("PlayStart"));
    UI::GameScreen* screen = UI::GameScreen::Instance();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetWeaponSlider(), nullptr);
    runner->SetState(RunnerState::Shooter);
    EXPECT_TRUE(screen->GetWeaponSlider()->IsActiveSelf());
    for (bool on : {false, true}) {
        Remote().m_Parameters.m_VignetteActive = on;
        runner->ScreenShake(0.5f, 0.2f);
        EXPECT_EQ(screen->IsVignettePlaying(), on);
        Step(40);
    }
    runner->SetState(RunnerState::Finish);
    EXPECT_FALSE(screen->GetWeaponSlider()->IsActiveSelf()) << "hidden at the finish";
    runner->SetState(RunnerState::Finish);
    EXPECT_FALSE(screen->GetWeaponSlider()->IsActiveSelf()) << "and when already hidden";
}
