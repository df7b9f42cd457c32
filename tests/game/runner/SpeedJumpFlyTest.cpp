/*
 * Tests how speed changes, jumps and flights run over time, both when the systems are called
 * directly and when the runner touches a pad on the track. A pad works out a request, and the
 * matching system ramps towards it, holds it and, if asked, returns. Tests with a speed setting of
 * zero read results at once, while the others step far enough to outlast the ramp and hold. Frames
 * last 0.02 s, so a rate of 2 moves a ramp's t by 0.04 a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/Remote/RemoteVariables.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/spline/PathFollower.h"
#include "game/runner/RunnerKit.h"
#include "game/FriendStickmanArmy.h"
#include "runner/Effectors/FlyEffector.h"
#include "runner/Effectors/JumpEffector.h"
#include "runner/Effectors/SpeedEffector.h"
#include "runner/Modifiers/FlyModifier.h"
#include "runner/Modifiers/SpeedModifier.h"
#include "runner/Runner.h"
#include "runner/Systems/FlySystem.h"
#include "runner/Systems/HorizontalMovementSystem.h"
#include "runner/Systems/JumpSystem.h"
#include "runner/Systems/SpeedSystem.h"

using namespace Vorlek;
using namespace Vorlek::RunnerGenerator;
using Anim = Runner::AnimationState;
using runnertest::RunnerRig;

namespace {

class SpeedJumpFlyTest : public runnertest::RunnerTestWorld {
protected:
    void SetUp() override {
        RunnerTestWorld::SetUp();
        rig = runnertest::MakeRunner(runnertest::MakeStraightPath(), 10);
        ASSERT_NE(rig.runner, nullptr);
        Step(1);
        // Set after the first frame and before any StartMove. The tests below expect 8 as the
        // normal speed to which changes return.
        Remote().m_Parameters.m_RunnerSpeed = 8;
    }
    float Speed() const { return rig.follower->GetSpeed(); }
    /// The speeds written at the end of each of the next frames, until the routine has ended.
    std::vector<float> RampSpeeds(int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            Step(1);
            out.push_back(Speed());
        }
        return out;
    }
    /// A pad on the track at distance `z`, sized to catch the runner.
    template <class T>
    T* MakePad(float z) {
        engine::GameObject* go = MakeObject("Pad");
        // Inactive until the box, filters and collider list are filled in, so that the pad never
        // meets the runner half configured.
        go->SetActive(false);
        go->GetTransform().SetPosition({0, 0, z});
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({6, 2, 1});
        T* pad = go->AddComponent<T>();
        // The pad filters by layer as well as by tag, and both are set to match the army, which is
        // the part of the rig that touches it.
        pad->m_InteractionLayers = engine::Layers::GetMask({"Army"});  // the army's trigger
        pad->m_InteractionTags = {"StickmanArmy"};
        pad->m_Colliders.emplace_back(box);
        go->SetActive(true);
        return pad;
    }

    RunnerRig rig;
};

}  // namespace

// The target must be reached exactly although t rarely lands on its end. At 15 a frame adds 0.3,
// so t runs 0.3, 0.6, 0.9, 1.2 and steps over 1; the final speed must still be 10, not 9.
TEST_F(SpeedJumpFlyTest, ARampEndsExactlyOnItsTargetWhateverTheStepAndAZeroSpeedIsInstant) {
    struct Case {
        float acceleration;
        const char* what;
    } cases[] = {
        {2, "t grows 0.04 a frame: 28 frames"},
        {15, "t goes 0.9 then 1.2: the last in-loop write would be 90 % of the way"},
        {0, "a ramp without speed is instant"},
        {-3, "so is one with a negative speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.follower->SetSpeed(0);
        rig.speed->m_AccelerationSpeed = c.acceleration;
        // Far above the target, so that the upper bound plays no part in these cases.
        rig.speed->m_MaxSpeed = 100;
        rig.speed->ChangeSpeed(10, 0, false, {});
        // 40 frames outlast the slowest case, which needs 28, so the last entry is the settled
        // speed.
        const std::vector<float> speeds = RampSpeeds(40);
        EXPECT_FLOAT_EQ(speeds.back(), 10);
        for (std::size_t i = 1; i < speeds.size(); ++i) EXPECT_GE(speeds[i], speeds[i - 1]) << "frame " << i;
        // The two instant cases are left out, because they may already be at 10 in the first
        // frame.
        if (c.acceleration > 0) {
            EXPECT_LT(speeds.front(), 10) << "ramped, not set";
        }
    }
}

// Separates what the pad asks for from what the system grants. GetSpeed is not bounded: from 10,
// Multiply by 5 asks for 50 and Subtract 50 asks for -40. ChangeSpeed then brings these to 20 and
// 2. Original ignores its value of 99 and gives the remote speed of 8.
TEST_F(SpeedJumpFlyTest, EachOperatorGivesItsSpeedWithinTheSystemsBounds) {
    rig.speed->m_AccelerationSpeed = 0;  // instant, to read each result at once
    rig.speed->m_MinSpeed = 2;
    rig.speed->m_MaxSpeed = 20;
    // Used only to calculate: at distance 50 it is far out of reach of a runner that starts at 10.
    auto* pad = MakePad<SpeedEffector>(50);
    struct Case {
        SpeedEffector::Operator op;
        float value, requested, reached;
    } cases[] = {
        {SpeedEffector::Operator::Add, 3, 13, 13},       {SpeedEffector::Operator::Subtract, 3, 7, 7},  {SpeedEffector::Operator::Multiply, 1.5f, 15, 15},
        {SpeedEffector::Operator::Divide, 4, 2.5f, 2.5f}, {SpeedEffector::Operator::Equality, 6, 6, 6}, {SpeedEffector::Operator::Original, 99, 8, 8},
        {SpeedEffector::Operator::Multiply, 5, 50, 20},   {SpeedEffector::Operator::Subtract, 50, -40, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op) * 100 + c.value);
        // Reset for every case, since the operators work on the current speed and the last case
        // has changed it.
        rig.follower->SetSpeed(10);
        pad->m_Operator = c.op;
        pad->m_Speed = c.value;
        EXPECT_FLOAT_EQ(pad->GetSpeed(*rig.runner), c.requested);
        rig.speed->ChangeSpeed(pad->GetSpeed(*rig.runner), 0, false, {});
        Step(1);
        EXPECT_FLOAT_EQ(Speed(), c.reached) << "within the bounds 2..20";
    }
}

// From the touch, the ramp to 16 takes about 0.22 s and the hold 1 s. The checks fall at 0.4 s,
// inside the hold, and at 1.7 s, after the way back has ended at about 1.44 s.
TEST_F(SpeedJumpFlyTest, APadDoublesTheSpeedHoldsItAndRampsBackUnlessContinuous) {
    rig.speed->m_AccelerationSpeed = 5;  // a ramp of about 0.22 s
    rig.speed->m_MaxSpeed = 30;
    rig.runner->StartMove();
    auto* pad = MakePad<SpeedEffector>(20);
    pad->m_Operator = SpeedEffector::Operator::Multiply;
    pad->m_Speed = 2;
    pad->m_EffectDuration = 1;
    ASSERT_TRUE(StepUntil([&] { return pad->m_State == Interactable::State::Interacted; }, 200)) << "the runner reaches the pad";
    Step(20);  // 0.4 s: ramped and holding
    EXPECT_FLOAT_EQ(Speed(), 16);
    Step(50);  // 1.4 s: the hold is over, ramping back
    Step(15);
    EXPECT_FLOAT_EQ(Speed(), 8) << "back to the remote normal speed";

    // Placed ahead of where the runner is now, since it has long passed the first pad. 8 + 4 gives
    // 12, and 100 frames are far more than the 0.2 s hold, so a recovery would have shown.
    auto* continuous = MakePad<SpeedEffector>(rig.runner->GetTransform().GetPosition().z + 8);
    continuous->m_Operator = SpeedEffector::Operator::Add;
    continuous->m_Speed = 4;
    continuous->m_Continuous = true;
    continuous->m_EffectDuration = 0.2f;
    ASSERT_TRUE(StepUntil([&] { return continuous->m_State == Interactable::State::Interacted; }, 200));
    Step(100);
    EXPECT_FLOAT_EQ(Speed(), 12) << "a continuous pad keeps its speed";
}

// The pad still counts as touched, but the speed stays at 8, and the single touch leaves exactly
// one warning.
TEST_F(SpeedJumpFlyTest, ADividePadByZeroIsIgnoredWithAWarning) {
    rig.runner->StartMove();
    auto* pad = MakePad<SpeedEffector>(15);
    pad->m_Operator = SpeedEffector::Operator::Divide;
    pad->m_Speed = 0;
    ASSERT_TRUE(StepUntil([&] { return pad->m_State == Interactable::State::Interacted; }, 200));
    Step(30);
    EXPECT_FLOAT_EQ(Speed(), 8);
    EXPECT_EQ(LogLines(engine::LogKind::Warning, "divides the speed by m_Speed 0").size(), 1u);
}

// Interrupts a change in three ways: a stop during the system's ramp, a stop during the modifier's
// change, and a clash during a ramp. The long waits give a leftover routine time to show itself.
TEST_F(SpeedJumpFlyTest, StoppingTheRunnerCancelsRampsAndRecoveries) {
    rig.runner->StartMove();
    rig.speed->m_AccelerationSpeed = 1;
    rig.speed->ChangeSpeed(16, 0.5f, true, {});
    // At a rate of 1, t has only reached 0.2, so the stop falls in the middle of the ramp, with
    // the hold and the recovery still to come.
    Step(10);
    rig.runner->StopIdle();
    Step(200);  // past the ramp, the hold and the recovery
    EXPECT_EQ(Speed(), 0) << "nothing restarts a stopped runner";
    auto* modifier = rig.root->GetComponentInChildren<SpeedModifier>();
    ASSERT_NE(modifier, nullptr);
    rig.runner->StartMove();
    modifier->SpeedUp();
    Step(5);
    rig.runner->StopIdle();
    Step(300);
    EXPECT_EQ(Speed(), 0) << "the modifiers' changes stop too";

    rig.army->m_MinionList.emplace_back();  // the clash goes on
    // 1 differs from the ramp's target of 16 and from the recovery's 8, so the final value tells
    // which change had the last word.
    Remote().m_Parameters.m_ClashMovementSpeed = 1;
    rig.runner->StartMove();
    rig.speed->ChangeSpeed(16, 0.5f, true, {});
    Step(10);
    rig.runner->SetState(RunnerState::Clash);
    Step(200);
    EXPECT_FLOAT_EQ(Speed(), 1) << "no recovery overrides the clash speed";
}

// The states follow each other as Jumping, Flying, Landing and then Running again, the state
// before the jump. Jumping is set by the call itself, before a frame has run.
TEST_F(SpeedJumpFlyTest, AJumpRisesHoldsAndLandsThroughItsAnimationStates) {
    rig.runner->ChangeAnimation(Anim::Running);
    rig.jump->m_JumpSpeed = 2;
    bool called = false;
    rig.jump->Jump(2, 0.3f, [&] { called = true; });
    EXPECT_EQ(rig.runner->m_AnimState, Anim::Jumping);
    // The last frame before the top: at t 0.96 the height must be close to 2 but not there yet.
    // Four more frames make 28, the length of a ramp at this rate.
    Step(24);  // 0.48 s: t = 0.96
    EXPECT_LT(runnertest::Height(rig), 2);
    EXPECT_GT(runnertest::Height(rig), 1.8f);
    Step(4);  // the step has ended at its top
    EXPECT_FLOAT_EQ(runnertest::Height(rig), 2);
    EXPECT_EQ(rig.runner->m_AnimState, Anim::Flying);
    // The hold of 0.3 s is 15 frames, so 30 are enough to see the landing begin. The way down
    // takes as long as the way up, hence the larger limit on the next wait.
    ASSERT_TRUE(StepUntil([&] { return rig.runner->m_AnimState == Anim::Landing; }, 30));
    ASSERT_TRUE(StepUntil([&] { return rig.runner->m_AnimState == Anim::Running; }, 60));
    EXPECT_FLOAT_EQ(runnertest::Height(rig), 0);
    EXPECT_TRUE(called);
    EXPECT_EQ(runnertest::Offset(rig), 0) << "the sideways offset is not the jump's";

    // The height is checked with no Step in between, so it must be set inside the call.
    rig.jump->m_JumpSpeed = 0;
    rig.jump->Jump(3, 0, {});
    EXPECT_FLOAT_EQ(runnertest::Height(rig), 3) << "a step without speed is instant";
}

// A flight without recovery has no end of its own and needs Land. With recovery it comes down by
// itself after its hold, and the state from its start returns.
TEST_F(SpeedJumpFlyTest, AFlightStaysUpUnlessItRecoversAndLandingRestoresTheStateOfItsStart) {
    rig.runner->ChangeAnimation(Anim::Running);
    rig.fly->m_JumpSpeed = 5;
    rig.fly->Fly(3, 0, false, {});
    Step(60);
    EXPECT_FLOAT_EQ(runnertest::Height(rig), 3);
    EXPECT_EQ(rig.runner->m_AnimState, Anim::Flying);
    rig.fly->Land();
    EXPECT_EQ(rig.runner->m_AnimState, Anim::Landing);
    Step(60);
    EXPECT_FLOAT_EQ(runnertest::Height(rig), 0);
    EXPECT_EQ(rig.runner->m_AnimState, Anim::Flying) << "Land restores the state current when the landing began";

    // Set by hand, because the landing above went back to Flying. Without it the recovering flight
    // would start from Flying and could not show that Running is restored.
    rig.runner->ChangeAnimation(Anim::Running);
    rig.fly->Fly(2, 0.5f, true, {});
    Step(20);
    EXPECT_FLOAT_EQ(runnertest::Height(rig), 2);
    Step(60);
    EXPECT_FLOAT_EQ(runnertest::Height(rig), 0);
    EXPECT_EQ(rig.runner->m_AnimState, Anim::Running);

    // The modifier restores the state from before its last upward flight.
    auto* modifier = rig.root->GetComponentInChildren<FlyModifier>();
    ASSERT_NE(modifier, nullptr);
    modifier->m_JumpSpeed = 5;
    modifier->StartModify(2, 0, false, {});
    Step(30);
    EXPECT_EQ(modifier->m_LastState, Anim::Running);
    // A height of 0 brings the runner down and is not an upward flight, so m_LastState keeps
    // Running from the call before.
    modifier->StartModify(0, 0, false, {});
    Step(30);
    EXPECT_EQ(rig.runner->m_AnimState, Anim::Running);
}

TEST_F(SpeedJumpFlyTest, JumpAndFlyPadsLiftTheRunnerThatTouchesThem) {
    rig.runner->StartMove();
    auto* jump = MakePad<JumpEffector>(20);
    jump->m_JumpHeight = 1.5f;
    jump->m_EffectDuration = 0.2f;
    float highest = 0;
    // The height is also zero before the jump, so the condition needs highest > 0 to tell a runner
    // that has landed from one that has not left the ground. The peak is recorded before the test
    // of the condition, once for every check.
    ASSERT_TRUE(StepUntil(
        [&] {
            highest = std::max(highest, runnertest::Height(rig));
            return jump->m_State == Interactable::State::Interacted && runnertest::Height(rig) == 0 && highest > 0;
        },
        400));
    EXPECT_FLOAT_EQ(highest, 1.5f);
    // Placed from the runner's landing spot, so it is still ahead whatever distance the jump
    // covered.
    auto* fly = MakePad<FlyEffector>(rig.runner->GetTransform().GetPosition().z + 6);
    fly->m_JumpHeight = 2.5f;
    ASSERT_TRUE(StepUntil([&] { return fly->m_State == Interactable::State::Interacted; }, 200));
    Step(120);
    EXPECT_FLOAT_EQ(runnertest::Height(rig), 2.5f) << "no recovery: it stays up";
}
