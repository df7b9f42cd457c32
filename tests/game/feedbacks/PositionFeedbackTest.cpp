/*
 * Exercises the position feedback step through a real feedback player: its modes, its timing
 * across several targets and what it does with unusable targets. The usual path is to add a step,
 * set its fields, run one frame so that the player initialises it and the start positions are
 * recorded, then play and count frames. A frame is 0.02 s and a motion lasts 0.2 s unless a test
 * sets another duration, so 5 frames are half way and 10 or more reach the end. Fields that affect
 * the recorded starts must be set before that first frame, or DeterminePositions called again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "feedbacks/VorlekFeedbackPosition.h"
#include "game/feedbacks/FeedbackTestKit.h"

using Vorlek::Feedbacks::VorlekFeedbackPosition;
using engine::vec3;

namespace {

// The helpers leave the step uninitialised, so a test can still change its fields through the
// returned reference.
class PositionFeedbackTest : public gametest::FeedbackTestWorld {
protected:
    // Null targets are passed on as they are, which lets a test put an empty entry in the list.
    VorlekFeedbackPosition& AddPosition(std::vector<engine::GameObject*> targets, VorlekFeedbackPosition::Modes mode) {
        auto& step = Add<VorlekFeedbackPosition>();
        for (engine::GameObject* t : targets) step.AnimatePositionTargets.emplace_back(t);
        step.Mode = mode;
        return step;
    }
    static vec3 Pos(engine::GameObject* go) { return go->GetTransform().GetPosition(); }
};

TEST_F(PositionFeedbackTest, TargetsStartOneAfterAnotherAndEachIsReachedAfterItsPause) {
    std::vector<engine::GameObject*> targets = {MakeObject("A"), MakeObject("B"), MakeObject("C")};
    // The step activates a target when its turn comes, so inactive targets reveal the moment they
    // start.
    for (auto* t : targets) t->SetActive(false);
    auto& step = AddPosition(targets, VorlekFeedbackPosition::Modes::AtoB);
    step.AnimateDurationBetweenTargets = 0.2f;
    std::vector<double> reached;
    step.OnObjReached.AddListener([&] { reached.push_back(engine::Time::TimeSinceStart()); });
    Step();
    const double t0 = engine::Time::TimeSinceStart();
    m_Player->Play();
    std::vector<double> started(3, -1);
    for (int frame = 0; frame < 40; ++frame) {
        // Checked before the frame runs, so the first target is seen at t0 itself. The tolerance
        // of 0.021 used below allows one frame of delay.
        for (std::size_t i = 0; i < 3; ++i)
            if (started[i] < 0 && targets[i]->IsActiveSelf()) started[i] = engine::Time::TimeSinceStart();
        Step();
    }
    ASSERT_EQ(reached.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(started[i] - t0, 0.2 * static_cast<double>(i), 0.021) << "start of target " << i;
        EXPECT_NEAR(reached[i] - t0, 0.2 * static_cast<double>(i + 1), 0.021) << "OnObjReached of target " << i;
    }
}

TEST_F(PositionFeedbackTest, OneTargetHasNoPauseAndIsReachedAsItStarts) {
    auto* target = MakeObject("A");
    auto& step = AddPosition({target}, VorlekFeedbackPosition::Modes::AtoB);
    int reached = 0;
    step.OnObjReached.AddListener([&] { ++reached; });
    Step();
    m_Player->Play();
    // No frame has run since the play, so the report must come from inside Play.
    EXPECT_EQ(reached, 1) << "within the play";
}

TEST_F(PositionFeedbackTest, AtoBRunsItsCurveEndsAtBAndIgnoresPlaysWhileItMoves) {
    auto* target = MakeObject("A");
    target->GetTransform().SetPosition({0, 0, 0});
    auto& step = AddPosition({target}, VorlekFeedbackPosition::Modes::AtoB);
    step.DestinationPosition = {0, 0, 10};
    Step();
    m_Player->Play();
    Step(5);  // half way: the default curve passes 0.5 at the middle
    EXPECT_NEAR(Pos(target).z, 5, 0.05);
    // The target is moved away on purpose. The running motion sets positions from its recorded
    // start and its curve, so the next frame puts the target back on its way, past 5.
    target->GetTransform().SetPosition({0, 0, 3});
    m_Player->Play();  // ignored: the first motion is still recorded
    Step();
    EXPECT_GT(Pos(target).z, 5) << "the first motion goes on";
    Step(10);
    EXPECT_EQ(Pos(target), vec3(0, 0, 10));
    m_Player->Play();  // free again: from A (its own position at initialisation)
    // The play puts the target at A immediately, without waiting for a frame. A is still the
    // origin recorded at initialisation, not the 3 set by hand or the 10 it ended on.
    EXPECT_EQ(Pos(target), vec3(0, 0, 0));

    step.AllowAdditivePlays = true;
    Step(5);
    m_Player->Play();  // additive: starts over at once
    EXPECT_EQ(Pos(target), vec3(0, 0, 0));
}

// In this mode the destination is an absolute position: B is (5, 2, 3), not A plus that vector.
// Half way back x is (5 + 1) / 2 = 3, and the end is compared exactly, so no rounding error may
// remain.
TEST_F(PositionFeedbackTest, ReversedItRunsFromBBackToAAndEndsExactlyAtA) {
    auto* target = MakeObject("A");
    target->GetTransform().SetPosition({1, 2, 3});
    auto& step = AddPosition({target}, VorlekFeedbackPosition::Modes::AtoB);
    step.DestinationPosition = {5, 2, 3};
    m_Player->SetDirection(engine::FeedbackDirection::Reversed);
    Step();
    m_Player->Play();
    EXPECT_EQ(Pos(target), vec3(5, 2, 3)) << "starts at B";
    Step(5);
    EXPECT_NEAR(Pos(target).x, 3, 0.05);
    Step(10);
    EXPECT_EQ(Pos(target), vec3(1, 2, 3));
}

// A zero InitialPosition means that none was given, so each target keeps its own start. Any other
// value is shared by all of them.
TEST_F(PositionFeedbackTest, AZeroInitialPositionStartsEachTargetWhereItIsAnyOtherStartsThemAllThere) {
    auto* a = MakeObject("A");
    auto* b = MakeObject("B");
    a->GetTransform().SetPosition({-1, 0, 0});
    b->GetTransform().SetPosition({1, 0, 0});
    auto& own = AddPosition({a, b}, VorlekFeedbackPosition::Modes::AtoB);
    Init();
    EXPECT_EQ(own.InitialPositions, (std::vector<vec3>{{-1, 0, 0}, {1, 0, 0}}));
    auto& shared = AddPosition({a, b}, VorlekFeedbackPosition::Modes::AtoB);
    shared.InitialPosition = {0, 4, 0};
    // This step was added after the player had been initialised, so its start positions are
    // determined by hand.
    shared.DeterminePositions();
    EXPECT_EQ(shared.InitialPositions, (std::vector<vec3>{{0, 4, 0}, {0, 4, 0}}));
}

TEST_F(PositionFeedbackTest, AlongCurveRemapsTheOffsetsByTheIntensityAndComesBack) {
    auto* target = MakeObject("A");
    target->GetTransform().SetPosition({0, 1, 0});
    auto& step = AddPosition({target}, VorlekFeedbackPosition::Modes::AlongCurve);
    step.AnimateX = true;
    step.RemapCurveOne = 2;
    step.AnimatePositionDuration = 1;
    Step();
    // The intensity scales the upper remap value: 2 * 0.5 = 1. The motion lasts 1 s, or 50 frames,
    // so frames 15 and 30 are its 30 % and 60 %, and 60 frames run past the end.
    m_Player->Play(vec3(0), 0.5f);  // the remap becomes 0 .. 1
    std::vector<float> xs;
    for (int i = 0; i < 60; ++i) {
        xs.push_back(Pos(target).x);
        Step();
    }
    EXPECT_NEAR(xs[15], 1, 1e-3) << "the curve's +1 at 30 %";
    EXPECT_NEAR(xs[30], -1, 1e-3) << "its -1 at 60 %";
    EXPECT_EQ(Pos(target), vec3(0, 1, 0)) << "back at its start, y untouched";

    step.m_Timing.m_ConstantIntensity = true;  // the intensity is ignored: remap 0 .. 2
    m_Player->Play(vec3(0), 0.5f);
    Step(15);
    EXPECT_NEAR(Pos(target).x, 2, 1e-3);
    // Lets the motion finish, since a play during it would be ignored.
    Step(60);

    // From x = 7 a relative motion would reach 7 + 2 = 9 at this point. The expected 2 shows that
    // the start no longer counts.
    step.RelativePosition = false;  // offsets are positions then
    target->GetTransform().SetPosition({7, 1, 0});
    step.DeterminePositions();
    m_Player->Play();
    Step(15);
    EXPECT_NEAR(Pos(target).x, 2, 1e-3);
}

// Progress is time divided by duration, so zero needs its own path; NaN is checked for first. The
// end must be there straight after Play, before any frame.
TEST_F(PositionFeedbackTest, ADurationOfZeroPutsTheTargetAtItsEndAtOnce) {
    for (VorlekFeedbackPosition::Modes mode : {VorlekFeedbackPosition::Modes::AtoB, VorlekFeedbackPosition::Modes::ToDestination}) {
        auto* target = MakeObject("A");
        auto& step = AddPosition({target}, mode);
        step.AnimatePositionDuration = 0;
        step.DestinationPosition = {2, 0, 0};
        Init();
        m_Player->Play();
        const vec3 p = Pos(target);
        EXPECT_FALSE(std::isnan(p.x));
        EXPECT_EQ(p, vec3(2, 0, 0));
        Step();
        // The same player gets a second step in the next round, and this one must not play along
        // with it.
        step.SetActive(false);
    }
}

TEST_F(PositionFeedbackTest, ToDestinationAndRandomMotionsStartWhereTheTargetIs) {
    auto* target = MakeObject("A");
    auto& step = AddPosition({target}, VorlekFeedbackPosition::Modes::ToDestination);
    step.DestinationPosition = {0, 0, 2};
    Step();
    // Moved after initialisation: a start recorded then would end at (0, 0, 2), while reading it
    // at the play gives (1, 0, 2). Unlike in AtoB, the destination is an offset here.
    target->GetTransform().SetPosition({1, 0, 0});
    m_Player->Play();
    Step(15);
    EXPECT_EQ(Pos(target), vec3(1, 0, 2)) << "relative to where it was";
    auto* marker = MakeObject("Marker");
    marker->GetTransform().SetPosition({9, 9, 9});
    // The destination vector (0, 0, 2) is still set, yet the target lands exactly on the marker,
    // so it is neither used instead nor added.
    step.DestinationPositionTransform = &marker->GetTransform();
    m_Player->Play();
    Step(15);
    EXPECT_EQ(Pos(target), vec3(9, 9, 9)) << "the transform wins";

    // Start and end are both drawn from the box between the two corners. The destination transform
    // is still set from above and must have no influence in this mode.
    step.Mode = VorlekFeedbackPosition::Modes::RandomAtoB;
    step.MinPosition = {-1, 0, 5};
    step.MaxPosition = {1, 0, 6};
    for (int play = 0; play < 5; ++play) {
        m_Player->Play();
        const vec3 start = Pos(target);
        EXPECT_TRUE(start.x >= -1 && start.x <= 1 && start.z >= 5 && start.z <= 6) << start.x << " " << start.z;
        Step(15);
        const vec3 end = Pos(target);
        EXPECT_TRUE(end.x >= -1 && end.x <= 1 && end.z >= 5 && end.z <= 6);
    }
}

TEST_F(PositionFeedbackTest, EmptyTargetsAndTargetsWithoutARectAreSkippedRectSpaceMovesAnchoredPositions) {
    auto* canvas = MakeObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* icon = MakeObject("Icon", &canvas->GetTransform());
    auto* rect = icon->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({10, 20});
    auto* plain = MakeObject("Plain");
    plain->GetTransform().SetPosition({3, 3, 3});
    // The three entries are an empty one, an object without a rectangle and the icon. Skipped
    // targets keep their slots in the list of start positions, which is why the icon's is at index
    // 2.
    auto& step = AddPosition({nullptr, plain, icon}, VorlekFeedbackPosition::Modes::AtoB);
    step.Space = VorlekFeedbackPosition::Spaces::RectTransform;
    step.AnimateDurationBetweenTargets = 0;
    step.DestinationPosition = {110, 220, 5};
    int reached = 0;
    step.OnObjReached.AddListener([&] { ++reached; });
    Step();
    EXPECT_EQ(step.InitialPositions[2], vec3(10, 20, 0)) << "z is always 0";
    m_Player->Play();
    Step(15);
    EXPECT_EQ(rect->GetAnchoredPosition(), engine::vec2(110, 220));
    EXPECT_EQ(Pos(plain), vec3(3, 3, 3)) << "no rectangle: left alone";
    // Only the icon is reported; a skipped target must not raise the event.
    EXPECT_EQ(reached, 1);
    EXPECT_TRUE(m_Log.Errors().empty());
}

TEST_F(PositionFeedbackTest, NoTargetsWarnsOnceAndPlaysNothing) {
    Add<VorlekFeedbackPosition>();
    Step();
    // The warning belongs to initialisation, so it is there before the first play. The play and
    // frame that follow only have to cope with the empty list.
    EXPECT_TRUE(m_Log.Contains("The animate position target for VorlekFeedbackPosition is null"));
    m_Player->Play();
    Step();
}

TEST_F(PositionFeedbackTest, DisablingThePlayerFreesTheTargetsForTheNextPlay) {
    auto* target = MakeObject("A");
    auto& step = AddPosition({target}, VorlekFeedbackPosition::Modes::AtoB);
    step.DestinationPosition = {4, 0, 0};
    Step();
    m_Player->Play();
    Step(3);
    // Three frames in, the motion is unfinished. If its record survived the disabling, the next
    // play would be ignored like any play during a motion, and the target would stay where it
    // stopped.
    m_Player->SetEnabled(false);
    m_Player->SetEnabled(true);
    EXPECT_FALSE(step.IsMoving(0));
    m_Player->Play();
    EXPECT_EQ(Pos(target), vec3(0)) << "started over";
}

}  // namespace
