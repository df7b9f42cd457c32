/*
 * Drives a runner rig through its level states, by raising named events or by calling the runner,
 * army and shake directly, and reads the result back from the follower, cameras, gun, army and
 * log. The fixture puts a fresh rig at distance 10 on a straight path before a test begins. Time
 * passes only through Step and StepUntil, with 50 frames to a second, so the frame counts stand
 * for durations. Remote parameters and the game state are set by hand before the action that
 * depends on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameManager.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/TargetGroup.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/SplineJunction.h"
#include "engine/spline/SplinePath.h"
#include "engine/anim/Animator.h"
#include "engine/serialize/AssetDatabase.h"
#include "game/FriendStickmanArmy.h"
#include "game/StickmanController.h"
#include "game/WeaponPointPositioner.h"
#include "game/RunnerShooterController.h"
#include "game/runner/RunnerKit.h"
#include "runner/CameraShake.h"
#include "runner/Runner.h"
#include "runner/Systems/ConnectionSelectSystem.h"
#include "runner/Systems/HorizontalMovementSystem.h"

using namespace Vorlek;
using namespace Vorlek::RunnerGenerator;
using Managers::EventManager;
using GameState = Managers::GameManager::State;
using runnertest::RunnerRig;

namespace {

// Holds one rig per test. The fatal assertion in SetUp makes gtest skip the test body, so the
// tests can use rig.runner without checking it again.
class RunnerTest : public runnertest::RunnerTestWorld {
protected:
    void SetUp() override {
        RunnerTestWorld::SetUp();
        rig = runnertest::MakeRunner(runnertest::MakeStraightPath(), 10);
        ASSERT_NE(rig.runner, nullptr);
        Step(2);  // first frame, then the start camera's selection
    }
    /// The camera that has priority 1 (the selected one), or null.
    engine::VirtualCamera* Selected() const {
        // The references are read again on every call, because the selection moves between these
        // cameras as the state changes. An unset reference is passed over.
        for (engine::VirtualCamera* c : {rig.runner->m_VCamStart.Get(), rig.runner->m_VCamShooter.Get(), rig.runner->m_VCamFinish.Get(),
                                         rig.runner->m_VCamClash.Get()})
            if (c && c->GetPriority() == 1) return c;
        return nullptr;
    }
    // Triggers the event, then runs one frame, so that reactions which wait for the next update
    // are done before the caller checks them.
    void Raise(const char* name) {
        EventManager::TriggerEvent(name);
        Step(1);
    }

    RunnerRig rig;
};

}  // namespace

// Walks one level in order: start, clash, back to shooting, finish, end. Every block relies on the
// state the block before it left behind, so the blocks cannot be reordered.
TEST_F(RunnerTest, TheLevelLoopStartsAndStopsTheRunnerAndPicksItsCameras) {
    EXPECT_EQ(Selected(), rig.runner->m_VCamStart.Get()) << "the start camera from the first frame";
    EXPECT_EQ(rig.follower->GetSpeed(), 0);
    EXPECT_EQ(rig.runner->m_AnimState, Runner::AnimationState::Idle);
    for (int i = 0; i < 2; ++i) {  // twice: the motion restarts, the camera is selected again
        Raise("PlayStart");
        EXPECT_FLOAT_EQ(rig.follower->GetSpeed(), Remote().m_Parameters.m_RunnerSpeed);
        EXPECT_EQ(rig.runner->m_AnimState, Runner::AnimationState::Running);
        EXPECT_EQ(Selected(), rig.runner->m_VCamShooter.Get());
    }
    EXPECT_EQ(rig.runner->m_CameraNoise.Get(), rig.runner->m_VCamClash->GetComponent<engine::CameraNoise>());
    // Taken after the starts, so only the next 50 frames count. They make one second, and 7.5
    // units is the remote runner speed over that time. The tolerance of 0.2 is a little more than
    // one frame of travel, 7.5 x 0.02 = 0.15.
    const float z = rig.runner->GetTransform().GetPosition().z;
    Step(50);
    EXPECT_NEAR(rig.runner->GetTransform().GetPosition().z - z, 7.5f, 0.2f) << "one second at the remote speed";

    // A value unlike the runner speed, so the check after the event shows which of the two
    // parameters was applied.
    Remote().m_Parameters.m_ClashMovementSpeed = 1.5f;
    FriendStickmanArmy::Instance()->m_MinionList.emplace_back();  // the army is not empty: the clash goes on
    Raise("SimulationEnter");
    EXPECT_EQ(rig.runner->GetRunnerState(), RunnerState::Clash);
    EXPECT_FLOAT_EQ(rig.follower->GetSpeed(), 1.5f);
    EXPECT_EQ(Selected(), rig.runner->m_VCamClash.Get());
    EXPECT_EQ(rig.runner->m_VCamClash->GetFollow(), &rig.army->m_CameraTargetGroup->GetTransform()) << "the clash camera follows the army";
    EXPECT_FALSE(rig.gun->IsShown()) << "the gun is put away";
    EXPECT_EQ(rig.army->m_Platform->GetParent(), nullptr) << "the platform stays where the clash began";

    Raise("SimulationExit");
    EXPECT_EQ(rig.runner->GetRunnerState(), RunnerState::Shooter);
    EXPECT_FLOAT_EQ(rig.follower->GetSpeed(), Remote().m_Parameters.m_RunnerSpeed);
    EXPECT_EQ(Selected(), rig.runner->m_VCamShooter.Get());
    EXPECT_TRUE(rig.gun->IsShown());

    // The finish changes the state and the camera; the stop and the idle animation are expected
    // only after PlayEnd.
    Raise("OnFinish");
    EXPECT_EQ(rig.runner->GetRunnerState(), RunnerState::Finish);
    EXPECT_EQ(Selected(), rig.runner->m_VCamFinish.Get());
    Raise("PlayEnd");
    EXPECT_EQ(rig.follower->GetSpeed(), 0);
    EXPECT_EQ(rig.runner->m_AnimState, Runner::AnimationState::Idle);
}

// The army's list stays empty throughout, so the outcome depends on the runner's state alone:
// nothing in Shooter, Failed in Clash, Completed in Finish.
TEST_F(RunnerTest, AClashWithAnEmptyArmyFailsTheLevelAndAFinishCompletesIt) {
    auto* game = runnertest::MakeGameState(static_cast<int>(GameState::Playing));
    rig.runner->SetState(RunnerState::Shooter);
    rig.army->CheckForStickman();
    EXPECT_EQ(game->m_State, GameState::Playing) << "nothing happens while shooting";
    // The test makes no call to CheckForStickman here: entering the clash is enough to fail the
    // level when the army is empty.
    rig.runner->SetState(RunnerState::Clash);
    EXPECT_EQ(game->m_State, GameState::Failed);
    // Put back by hand, so that Completed below can come only from the finish and not from a level
    // that has already ended.
    game->m_State = GameState::Playing;
    rig.runner->SetState(RunnerState::Finish);
    rig.army->CheckForStickman();
    EXPECT_EQ(game->m_State, GameState::Completed);
}

TEST_F(RunnerTest, WithoutAnEventBusTheRunnerNeverStartsByItself) {
    auto* path = runnertest::MakeStraightPath();
    EventManager* bus = EventManager::Instance();
    // The bus goes before the second runner is made, so that runner finds none from its very first
    // enable. The fixture's own rig was built while the bus still existed.
    engine::DestroyNow(&bus->GetGameObject());
    RunnerRig lonely = runnertest::MakeRunner(path, 0, false);
    ASSERT_NE(lonely.runner, nullptr);
    Step(2);
    lonely.runner->SetEnabled(false);  // nothing to unsubscribe from: no error
    lonely.runner->SetEnabled(true);
    Step(10);
    EXPECT_EQ(lonely.follower->GetSpeed(), 0);
}

// m_OffsetZ is a distance along the path and m_OffsetY a height above it. The path runs straight
// along z, so distance 30 can be read as world z 30. No frame runs in between:
// UpdateSplineSettings itself moves the runner.
TEST_F(RunnerTest, TheAuthoredStartAndHeightPlaceTheRunnerWhenTheLevelLoads) {
    EXPECT_FLOAT_EQ(rig.follower->GetDistance(), 10);
    rig.runner->m_OffsetY = 0.5f;
    rig.runner->m_OffsetZ = 30;
    rig.runner->UpdateSplineSettings();
    EXPECT_NEAR(rig.runner->GetTransform().GetPosition().z, 30, 1e-3f);
    EXPECT_NEAR(rig.runner->GetTransform().GetPosition().y, 0.5f, 1e-3f);
}

// Timeline for a shake of 0.2 s: at 0.1 it holds 0.5, at 0.22 it is silent, at 0.3 a new shake is
// dropped because the block lasts until 0.4, and at 0.42 a new one is taken.
TEST_F(RunnerTest, AShakeHoldsForItsTimeAndBlocksNewShakesForTwiceThat) {
    Raise("PlayStart");  // fetches the clash camera's noise
    engine::CameraNoise* noise = rig.runner->m_CameraNoise.Get();
    ASSERT_NE(noise, nullptr);
    const double start = engine::Time::TimeSinceStart();
    // Steps until t seconds after start, for at most 100 frames. The times are absolute, so frame
    // overshoot does not add up from call to call. The 1e-6 absorbs rounding in the clock, which
    // could otherwise cost one extra frame.
    const auto at = [&](double t) { StepUntil([&] { return engine::Time::TimeSinceStart() - start >= t - 1e-6; }, 100); };
    rig.runner->ScreenShake(0.5f, 0.2f);
    EXPECT_FLOAT_EQ(noise->GetAmplitudeGain(), 0.5f);
    at(0.1);
    EXPECT_FLOAT_EQ(noise->GetAmplitudeGain(), 0.5f);
    at(0.22);
    EXPECT_FLOAT_EQ(noise->GetAmplitudeGain(), 0) << "the intensity drops at once after the time";
    at(0.3);
    rig.runner->ScreenShake(0.9f, 0.2f);
    EXPECT_FLOAT_EQ(noise->GetAmplitudeGain(), 0) << "dropped: the quiet tail still runs";
    at(0.42);
    rig.runner->ScreenShake(0.9f, 0.2f);
    EXPECT_FLOAT_EQ(noise->GetAmplitudeGain(), 0.9f) << "a new shake after 2 x time";
}

// Only the direction flips and shooting is held back; the follower keeps its speed, which is why z
// falls while the push lasts.
TEST_F(RunnerTest, AJumpBackPushesTheRunnerBackForASecondOnlyWhilePlaying) {
    auto* game = runnertest::MakeGameState(static_cast<int>(GameState::Completed));
    Raise("PlayStart");
    rig.runner->JumpBack();
    EXPECT_EQ(rig.follower->GetDirection(), engine::FollowDirection::Forward) << "not while the level is completed";
    game->m_State = GameState::Playing;
    rig.runner->JumpBack();
    EXPECT_EQ(rig.follower->GetDirection(), engine::FollowDirection::Backward);
    EXPECT_FALSE(rig.gun->m_AllowShoot);
    const float z = rig.runner->GetTransform().GetPosition().z;
    // 25 frames are 0.5 s, halfway through the push. The 30 frames further down bring it to 1.1 s,
    // just past the second.
    Step(25);
    EXPECT_LT(rig.runner->GetTransform().GetPosition().z, z) << "backwards at the current speed";
    Step(30);
    EXPECT_EQ(rig.follower->GetDirection(), engine::FollowDirection::Forward);
    EXPECT_TRUE(rig.gun->m_AllowShoot);
}

// The same key is pressed twice and only the debug flag differs between the two halves. The freeze
// shows as a disabled follower.
TEST_F(RunnerTest, TheSKeyFreezesTheRunnerOnlyInDebugMode) {
    Raise("PlayStart");
    engine::Input::Script().Press(engine::Key::S);
    Step(2);
    EXPECT_TRUE(rig.follower->IsEnabled()) << "not a player's key";
    Remote().m_Parameters.m_IsDebug = true;
    engine::Input::Script().Press(engine::Key::S);
    Step(2);
    EXPECT_FALSE(rig.follower->IsEnabled());
}

// The shake lasts 0.1 s, which is 5 frames. After 3 frames (0.06 s) the gain still holds, and
// after 6 (0.12 s) it is back at zero.
TEST_F(RunnerTest, ACameraShakeHoldsItsIntensityThenStops) {
    auto* shake = rig.runner->m_VCamClash->GetComponent<Game::CameraShake>();
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(Game::CameraShake::Instance(), shake);
    shake->ShakeCamera(0.7f, 0.1f);
    Step(3);
    EXPECT_FLOAT_EQ(shake->m_CameraNoise->GetAmplitudeGain(), 0.7f);
    Step(3);
    EXPECT_FLOAT_EQ(shake->m_CameraNoise->GetAmplitudeGain(), 0);
}

// The junction has two connections, so index 1 picks the branch, while 5 and -1 lie outside the
// list on either side.
TEST_F(RunnerTest, AJunctionSendsTheRunnerOnTheChosenPathAndABadIndexKeepsItsOwn) {
    for (int index : {1, 5, -1}) {
        SCOPED_TRACE(index);
        // Cleared for every index, so that the warning counts below belong to this pass alone.
        m_Log.Clear();
        auto* main = runnertest::MakePath({{0, 0, 0}, {0, 0, 40}, {0, 0, 80}});
        auto* branch = runnertest::MakePath({{0, 0, 40}, {20, 0, 60}, {40, 0, 80}});
        auto* junction = MakeObject("Junction")->AddComponent<engine::SplineJunction>();
        // Joins point 1 of the main path to point 0 of the branch; both lie at z 40. The runner
        // starts at 35 with speed 10, so it crosses the junction after about half of the 50
        // frames.
        junction->SetPoints({{engine::Ref<engine::SplinePath>(main), 1}, {engine::Ref<engine::SplinePath>(branch), 0}});
        auto* selector = MakeObject("Selector")->AddComponent<ConnectionSelectSystem>();
        selector->m_ConnectionIndex = index;
        rig.follower->m_JunctionSelector = selector;
        rig.follower->SetPath(main);
        rig.follower->SetDistance(35);
        rig.follower->SetSpeed(10);
        Step(50);
        if (index == 1) {
            EXPECT_EQ(rig.follower->GetPath(), branch);
            EXPECT_TRUE(LogLines(engine::LogKind::Warning, "ConnectionSelectSystem").empty());
        } else {
            EXPECT_EQ(rig.follower->GetPath(), main) << "stays on the current path";
            EXPECT_EQ(LogLines(engine::LogKind::Warning, "the runner stays on its path").size(), 1u);
        }
        // Removed before the next pass, which builds its paths and junction in the same place.
        engine::DestroyNow(&junction->GetGameObject());
    }
}

TEST_F(RunnerTest, TheClashTurnsTheFormationOnAndTheFinishNarrowsIt) {
    std::vector<Game::WeaponPointPositioner*> slots;
    // Slots on both sides of the centre and at different distances, so that a common factor can be
    // told from a common shift: the ratio -1 / 2 = -0.5 survives only scaling.
    for (float x : {2.f, -1.f}) {
        engine::GameObject* go = MakeObject("Slot", &rig.army->GetTransform());
        go->GetTransform().SetLocalPosition({x, 0, 0});
        auto* slot = go->AddComponent<Game::WeaponPointPositioner>();
        // Switched off here, so that finding it enabled later proves the clash did it.
        slot->SetEnabled(false);
        rig.army->m_WeaponPoints.emplace_back(slot);
        slots.push_back(slot);
    }
    engine::GameObject* member = MakeObject("Stickman");
    // Inactive while it is put together, so the stickman first becomes active with its animator
    // already linked.
    member->SetActive(false);
    auto* stickman = member->AddComponent<StickmanController>();
    auto* animator = member->AddComponent<engine::Animator>();
    animator->SetController(World().GetAssets().Load<engine::AnimatorController>("StickFigureShooter"));
    stickman->m_CurrentAnimator = animator;
    member->SetActive(true);
    rig.army->m_AllyStickmanList.emplace_back(stickman);

    rig.runner->SetState(RunnerState::Clash);
    for (auto* slot : slots) EXPECT_TRUE(slot->IsEnabled());
    EXPECT_TRUE(animator->IsTriggerSet("ShootWalking"));
    rig.army->ActivateShootOfStickmans(false);
    EXPECT_TRUE(animator->IsTriggerSet("Idle"));
    Step(1);  // enabled slots take their rest offsets on their first frame

    rig.runner->SetState(RunnerState::Finish);
    Step(20);  // the 0.2 s of narrowing are over
    const float x = slots[0]->m_Offset;
    EXPECT_LT(x, 2 * 0.8f * 0.8f) << "several steps of 0.8";
    EXPECT_GT(x, 0);
    EXPECT_NEAR(slots[1]->m_Offset / x, -0.5f, 1e-4f) << "every slot by the same factor";
    // The step count is read back from boundary, which starts at 15 and grows by 2, so the test
    // does not depend on exactly how many frames fit into 0.2 s. A boundary of 35 would mean 10
    // steps and an offset of 2 x 0.8^10, about 0.215.
    const int steps = static_cast<int>(std::lround((slots[0]->boundary - 15) / 2));
    EXPECT_NEAR(x, 2 * std::pow(0.8f, static_cast<float>(steps)), 1e-4f) << "one step a frame: offset x 0.8, boundary + 2";
    Step(20);
    EXPECT_FLOAT_EQ(slots[0]->m_Offset, x) << "and then it stops";
}
