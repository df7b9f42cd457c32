/*
 * Drives the runner's sideways steering with a scripted finger, frame by frame, on a straight
 * track. A swipe sets the target HorizontalPos and the tilt RotationY; once movement has started,
 * the movement container closes on the target and the rotation container turns with the tilt. The
 * tests write tuning values straight into the remote parameters and step the world, as scripted
 * input takes effect only while frames run. The expected numbers rest on the default tuning, such
 * as 0.03 units per pixel and a smoothing of one half.
 */
#include <gtest/gtest.h>

#include "data/Remote/RemoteVariables.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/spline/PathFollower.h"
#include "game/runner/RunnerKit.h"
#include "runner/Runner.h"
#include "runner/Systems/HorizontalMovementSystem.h"

using namespace Vorlek;
using engine::Input;
using runnertest::RunnerRig;

namespace {

class MovementTest : public runnertest::RunnerTestWorld {
protected:
    // Each test gets its own runner, 10 units along the track and not yet moving; tests that need
    // the container to follow call StartMove themselves.
    void SetUp() override {
        RunnerTestWorld::SetUp();
        rig = runnertest::MakeRunner(runnertest::MakeStraightPath(), 10);
        ASSERT_NE(rig.runner, nullptr);
        Step(1);  // first frame: the systems set up and stand still
    }
    /// One finger down, then `pixels` to the right over one frame.
    void Swipe(float pixels) {
        // The waits put the press and the move in separate frames, and the two steps play both.
        // The finger stays down afterwards, so a caller that swipes again lifts it first.
        Input::Script().Down(0, {200, 300}).Wait().Move(0, {200 + pixels, 300}).Wait();
        Step(2);
    }
    // Compared through DeltaAngle, since a tilt of 5 degrees to the left may read as 355.
    float Yaw() const { return rig.rotation->GetTransform().GetLocalEulerAngles().y; }
    Data::Remote::Parameters& Params() { return Remote().m_Parameters; }

    RunnerRig rig;
};

}  // namespace

TEST_F(MovementTest, ASwipeMovesTheTargetByTheMoveSpeedPerPixelAndStopsAtTheLimits) {
    struct Case {
        float start, pixels, expected;
    } cases[] = {
        {0, 100, 3},       // 3 x 0.01 per pixel
        {3.9f, 10, 4},     // clamped, not 4.2
        {-3.5f, -40, -4},  // the lower limit
        {1, -50, -0.5f},
    };
    // Row two traced: 3.9 + 10 x 0.03 = 4.2, held at 4. Row three: -3.5 - 1.2 = -4.7, held at -4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        rig.steering->HorizontalPos = c.start;
        Swipe(c.pixels);
        EXPECT_NEAR(rig.steering->HorizontalPos, c.expected, 1e-4f);
        Input::Script().Up(0).Wait();
        Step(1);
    }
    // Unlimited, the target would be 2.5 + 3 = 5.5; the new limit stops it at 3.
    Params().m_RunnerHorizontalLimits = {-3, 3};
    rig.steering->HorizontalPos = 2.5f;
    Swipe(100);
    EXPECT_FLOAT_EQ(rig.steering->HorizontalPos, 3) << "the limits are read at every use";
}

TEST_F(MovementTest, TheContainerClosesTheSmoothingShareOfTheGapEachFrameOnlyWhileMoving) {
    rig.steering->HorizontalPos = 4;
    Step(3);
    EXPECT_EQ(runnertest::Offset(rig), 0) << "standing still before the start";
    rig.steering->StartMove();
    // Half of the remaining gap to 4 goes each frame: 0 to 2, then 3, 3.5 and 3.75.
    for (float expected : {2.f, 3.f, 3.5f, 3.75f}) {
        Step(1);
        EXPECT_FLOAT_EQ(runnertest::Offset(rig), expected);
    }
    // The share is held between 0 and 1. From 3.75 to -2 the gap is -5.75: a share of 1.5 would
    // overshoot to -4.875 and -0.5 would move away to 6.625, but they land on -2 and stay at 3.75.
    struct Case {
        float smoothing, afterOneFrame;
    } cases[] = {{1.5f, -2}, {1, -2}, {-0.5f, 3.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothing);
        rig.movement->GetTransform().SetLocalPosition({3.75f, 0, 0});
        Params().m_RunnerHorizontalSmoothing = c.smoothing;
        rig.steering->HorizontalPos = -2;
        Step(1);
        EXPECT_FLOAT_EQ(runnertest::Offset(rig), c.afterOneFrame);
    }
}

TEST_F(MovementTest, TheTiltTurnsTheShortWayTowardsTheSwipeAndBackWhenTheFingerStops) {
    rig.steering->StartMove();
    Params().m_RunnerRotateSpeed = 25;  // x 0.02 s = half the gap per frame
    Input::Script().Down(0, {200, 300}).Wait().Move(0, {210, 300});
    Step(1);
    // Set after the press has been played and before the move, so the next frame turns from
    // exactly 350.
    rig.rotation->GetTransform().SetLocalEulerAngles({0, 350, 0});
    Step(1);
    EXPECT_NEAR(engine::DeltaAngle(0, Yaw()), 5, 1e-3f) << "350 to 20 goes through 0: 350 + 30 x 0.5";
    // A finger held still reports no movement: the tilt eases back although the finger is down.
    Step(1);
    EXPECT_EQ(rig.steering->RotationY, 0);
    Step(20);
    EXPECT_NEAR(engine::DeltaAngle(0, Yaw()), 0, 1e-3f);
    Input::Script().Move(0, {150, 300}).Wait();
    Step(1);
    EXPECT_LT(engine::DeltaAngle(0, Yaw()), -5) << "a left swipe tilts left";
    Input::Script().Up(0).Wait();
    Step(1);
    EXPECT_EQ(rig.steering->RotationY, 0) << "lifting the finger";
}

TEST_F(MovementTest, WithoutTiltTheSwipeLeavesRotationYButNoFingerStillZeroesIt) {
    rig.steering->StartMove();
    // An arbitrary non-zero mark: it shows that the swipe leaves the field alone and that lifting
    // the finger clears it.
    rig.steering->RotationY = 7;
    Params().m_RunnerRotateActive = false;
    Input::Script().Down(0, {200, 300}).Wait().Move(0, {260, 300});
    Step(2);
    EXPECT_EQ(rig.steering->RotationY, 7) << "not written by gestures";
    EXPECT_NEAR(engine::DeltaAngle(0, Yaw()), 0, 1e-4f) << "no tilt";
    Input::Script().Up(0).Wait();
    Step(2);
    EXPECT_EQ(rig.steering->RotationY, 0);
}

TEST_F(MovementTest, ASwipeBeforeTheStartMovesTheTargetAndTheContainerFollowsOnceMoving) {
    Swipe(-100);
    EXPECT_FLOAT_EQ(rig.steering->HorizontalPos, -3);
    EXPECT_EQ(runnertest::Offset(rig), 0);
    // Starts the steering and the speed along the path together, unlike the steering's own
    // StartMove used above.
    rig.runner->StartMove();
    EXPECT_FLOAT_EQ(rig.follower->GetSpeed(), Params().m_RunnerSpeed);
    // With the gap halved each frame, 30 frames leave 3 x 0.5^30, far below the tolerance.
    Step(30);
    EXPECT_NEAR(runnertest::Offset(rig), -3, 1e-3f);
}

TEST_F(MovementTest, DisablingAndEnablingKeepsExactlyOneSubscription) {
    // Counts are compared with this baseline rather than with 1, as other listeners may be
    // subscribed too.
    const std::size_t gestures = Input::OnGesture().Count(), ups = Input::OnFingerUp().Count();
    for (int i = 0; i < 3; ++i) {
        rig.steering->SetEnabled(false);
        rig.steering->SetEnabled(true);
    }
    EXPECT_EQ(Input::OnGesture().Count(), gestures);
    EXPECT_EQ(Input::OnFingerUp().Count(), ups);
    rig.steering->SetEnabled(false);
    // One fewer, not several: the repeated enabling above has not stacked up subscriptions.
    EXPECT_EQ(Input::OnGesture().Count(), gestures - 1);
    rig.steering->HorizontalPos = 0;
    Swipe(100);
    EXPECT_EQ(rig.steering->HorizontalPos, 0) << "a disabled system hears no swipe";
}
