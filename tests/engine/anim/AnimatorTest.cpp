/*
 * Steps a test world frame by frame and checks which state an animator is in, which events it
 * fires and where the stick figure's joints end up. The first half plays a small controller
 * written as JSON below: a test sets parameters, Step advances the time, and the state or an event
 * receiver shows the result. The second half evaluates poses directly, then follows them through
 * the cache and the rig onto the joints of the shipped figure. Shortcuts on that path are compared
 * exactly with the plain conversion from angles, so an optimisation may not change even the last
 * bit of a rotation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/anim/Animator.h"
#include "engine/anim/GunRecoil.h"
#include "engine/anim/JointPosing.h"
#include "engine/anim/PoseCache.h"
#include "engine/anim/StickFigureRig.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/ContentLoader.h"

using namespace engine;

namespace {

/// Hears animation events and notes when.
class EventReceiver : public Behaviour {
    RS_CLASS(EventReceiver, Behaviour)
public:
    // Game time at each call of Fire, in order; a test subtracts its own start time.
    std::vector<double> times;
    std::vector<int> arguments;
    void Fire() { times.push_back(Time::TimeSinceStart()); }
    void FireWith(int n) { arguments.push_back(n); }
};

}  // namespace

// Ties the two methods to the names that the controller's events use as text in m_Method. Renaming
// one side alone would leave the events without a receiver.
RS_REGISTER(EventReceiver, "EventReceiver") {
    b.Method<&EventReceiver::Fire>("Fire");
    b.Method<&EventReceiver::FireWith>("FireWith");
}

namespace {

// Idle leaves by trigger or bool, Walk by exit time, Run by its bool turning false, while Aim,
// Fire and Death list no way out and are left through the any-state transitions. Fire has two
// events at the same time, one with an argument, and takes its speed from a parameter. States
// without m_Length last one second a cycle, which the timings in the tests rely on.
constexpr const char* kController = R"({
  "type": "AnimatorController",
  "m_Parameters": [
    { "m_Name": "Speed", "m_Type": "Float", "m_DefaultFloat": 1 },
    { "m_Name": "Go", "m_Type": "Trigger" },
    { "m_Name": "Run", "m_Type": "Bool" },
    { "m_Name": "State", "m_Type": "Int" },
    { "m_Name": "Die", "m_Type": "Trigger" }
  ],
  "m_DefaultState": "Idle",
  "m_States": [
    { "m_Name": "Idle", "m_Transitions": [
        { "m_To": "Walk", "m_Conditions": [ { "m_Parameter": "Go" } ] },
        { "m_To": "Run", "m_Conditions": [ { "m_Parameter": "Run", "m_Mode": "If" } ] } ] },
    { "m_Name": "Walk", "m_Transitions": [ { "m_To": "Idle", "m_HasExitTime": true, "m_ExitTime": 2 } ] },
    { "m_Name": "Run", "m_Length": 0.5, "m_Transitions": [ { "m_To": "Idle", "m_Conditions": [ { "m_Parameter": "Run", "m_Mode": "IfNot" } ] } ] },
    { "m_Name": "Aim" },
    { "m_Name": "Fire", "m_SpeedParameter": "Speed", "m_Events": [ { "m_Time": 0.5, "m_Method": "Fire" }, { "m_Time": 0.5, "m_Method": "FireWith", "m_Argument": 7 } ] },
    { "m_Name": "Death", "m_Loop": false, "m_Events": [ { "m_Time": 1, "m_Method": "Fire" } ] }
  ],
  "m_AnyStateTransitions": [
    { "m_To": "Aim", "m_Conditions": [ { "m_Parameter": "State", "m_Mode": "Equals", "m_Threshold": 1 } ] },
    { "m_To": "Fire", "m_Conditions": [ { "m_Parameter": "State", "m_Mode": "Equals", "m_Threshold": 2 } ] },
    { "m_To": "Death", "m_Conditions": [ { "m_Parameter": "Die" } ] }
  ]
})";

class AnimatorTest : public testkit::TestWorld {
protected:
    // The base must be set up first, since the controller is registered with its world. A failed
    // assertion here keeps the test body from running, so the tests use m_Controller without
    // checking it.
    void SetUp() override {
        TestWorld::SetUp();
        World().GetAssets().RegisterAssetText("TestController", kController);
        m_Controller = World().GetAssets().Load<AnimatorController>("TestController");
        ASSERT_NE(m_Controller, nullptr);
    }
    // The default state is entered as soon as the controller is set, with no step needed.
    Animator* MakeAnimator(GameObject* go) {
        auto* a = go->AddComponent<Animator>();
        a->SetController(m_Controller);
        return a;
    }
    // Shared by the animators a test makes, so a change to it reaches them all.
    AnimatorController* m_Controller = nullptr;
};

TEST_F(AnimatorTest, TransitionsFollowTriggersBoolsIntsAndExitTimes) {
    GameObject* go = MakeObject("Figure");
    Animator* a = MakeAnimator(go);
    EXPECT_EQ(a->GetCurrentState(), "Idle");

    // The rows run in order on one animator, each starting in the state where the row before
    // ended, so they cannot be reordered or removed singly.
    const struct Action {
        std::function<void(Animator&)> act;
        float seconds;
        const char* expected;
    } steps[] = {
        {[](Animator& x) { x.SetTrigger("Go"); }, 0.02f, "Walk"},
        {[](Animator&) {}, 1.9f, "Walk"},                       // exit time 2: two cycles
        {[](Animator&) {}, 0.2f, "Idle"},
        {[](Animator& x) { x.SetBool("Run", true); }, 0.02f, "Run"},
        {[](Animator&) {}, 1.0f, "Run"},
        {[](Animator& x) { x.SetBool("Run", false); }, 0.02f, "Idle"},
        {[](Animator& x) { x.SetInteger("State", 1); }, 0.02f, "Aim"},
        {[](Animator&) {}, 0.5f, "Aim"},                        // stays: no transition into itself
        {[](Animator& x) { x.SetInteger("State", 2); }, 0.02f, "Fire"},
        {[](Animator& x) { x.SetTrigger("Die"); }, 0.02f, "Death"},
    };
    for (const Action& s : steps) {
        s.act(*a);
        // Turns seconds into frames of 0.02 s, at least one: 1.9 s is 95 frames, which leaves Walk
        // just short of its second cycle, and the 10 frames of the next row carry it past exit
        // time 2.
        Step(std::max(1, static_cast<int>(std::lround(s.seconds / 0.02f))));
        EXPECT_EQ(a->GetCurrentState(), s.expected) << "after " << s.seconds << " s";
    }
    EXPECT_FALSE(a->IsTriggerSet("Die")) << "the transition used the trigger up";
}

TEST_F(AnimatorTest, ATriggerNothingListensToIsDropped) {
    Animator* a = MakeAnimator(MakeObject("Figure"));
    // Brings the animator into Run, whose one transition reads only the bool, so that nothing
    // there can use up Go.
    a->SetBool("Run", true);
    Step();
    ASSERT_EQ(a->GetCurrentState(), "Run");
    a->SetTrigger("Go");  // Run does not listen to Go
    Step();
    EXPECT_FALSE(a->IsTriggerSet("Go"));
    a->SetBool("Run", false);
    // Three steps, not one: the first returns to Idle, where Go leads to Walk, so a trigger that
    // had been kept would show in the steps after it.
    Step(3);
    EXPECT_EQ(a->GetCurrentState(), "Idle") << "the old trigger does not fire later by surprise";
}

// An animator that found no way out stops looking until something the transitions read changes:
// a parameter, its state, or the controller itself (changed in code and resolved again).
TEST_F(AnimatorTest, ASettledAnimatorHearsNewValuesAndAControllerChangedInCode) {
    Animator* a = MakeAnimator(MakeObject("Figure"));
    // Entered directly, with State still 0, so no any-state condition holds and Aim offers no way
    // out. The ten steps give the animator time to settle.
    ASSERT_TRUE(a->Play("Aim"));
    Step(10);
    ASSERT_EQ(a->GetCurrentState(), "Aim");

    // Writes straight into the loaded controller's lists. The state named by from must exist,
    // because its index is used unchecked.
    auto addWay = [&](const char* from, const char* to, ConditionMode mode) {
        AnimatorTransition t;
        t.m_To = to;
        AnimatorCondition c;
        c.m_Parameter = "Speed";
        c.m_Mode = mode;
        c.m_Threshold = 0.5f;
        t.m_Conditions.push_back(c);
        m_Controller->m_States[static_cast<std::size_t>(m_Controller->FindState(from))].m_Transitions.push_back(t);
    };
    addWay("Aim", "Fire", ConditionMode::Greater);  // Speed is 1 already
    addWay("Fire", "Aim", ConditionMode::Less);
    // The new transitions name their states and parameter as text, so the controller is resolved
    // again before the next step; 0 means it found nothing wrong.
    ASSERT_EQ(m_Controller->Resolve(), 0);
    Step();
    EXPECT_EQ(a->GetCurrentState(), "Fire") << "the new way out is looked at with nothing set";

    Step(10);
    // Speed 1 is not below 0.5, so the way back to Aim stays shut; at 0.2 it opens, while the way
    // from Aim to Fire closes and the animator does not bounce back.
    a->SetFloat("Speed", 1.f);  // the same value: nothing new to hear
    Step();
    EXPECT_EQ(a->GetCurrentState(), "Fire");
    a->SetFloat("Speed", 0.2f);
    Step();
    EXPECT_EQ(a->GetCurrentState(), "Aim");
}

struct EventTimingCase {
    float speed;
    // Holds the events of the three seconds that the test plays; an empty list means that none may
    // fire.
    std::vector<double> times;  // seconds after the state starts
};

class EventTimingTest : public AnimatorTest, public ::testing::WithParamInterface<EventTimingCase> {};

TEST_P(EventTimingTest, EventsFireOncePerCycleAtTheirTimeScaledBySpeed) {
    GameObject* go = MakeObject("Gun");
    auto* receiver = go->AddComponent<EventReceiver>();
    Animator* a = MakeAnimator(go);
    a->SetFloat("Speed", GetParam().speed);
    ASSERT_TRUE(a->Play("Fire"));
    // Read after Play and before the first step, so it is the moment the state starts and the
    // recorded times can be measured from it.
    const double start = Time::TimeSinceStart();
    // 300 frames of 0.01 s make three seconds, and the short frame keeps the rounding of event
    // times small.
    Step(300, 0.01f);
    const auto& expected = GetParam().times;
    // Fatal, because the loop below reads both lists by the same index.
    ASSERT_EQ(receiver->times.size(), expected.size());
    // An event is heard on the frame that passes its time, so it may be late by one frame of 0.01
    // s; the extra 0.0001 covers rounding.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(receiver->times[i] - start, expected[i], 0.0101) << "event " << i;
    // FireWith sits at the same time as Fire in the controller, so it must have been called just
    // as often, with 7 each time.
    EXPECT_EQ(receiver->arguments, std::vector<int>(expected.size(), 7)) << "the argument comes along";
}

// At speed 2 a cycle takes 0.5 s and its middle falls at 0.25 s, then every 0.5 s. At 0.4 a cycle
// takes 2.5 s, so the event at 1.25 s is the only one before the end. At 0 the time of the state
// stands still.
INSTANTIATE_TEST_SUITE_P(Speeds, EventTimingTest,
                         ::testing::Values(EventTimingCase{1.f, {0.5, 1.5, 2.5}}, EventTimingCase{2.f, {0.25, 0.75, 1.25, 1.75, 2.25, 2.75}},
                                           EventTimingCase{0.4f, {1.25}}, EventTimingCase{0.f, {}}));

TEST_F(AnimatorTest, ALongFrameFiresOncePerCyclePassed) {
    GameObject* go = MakeObject("Gun");
    auto* receiver = go->AddComponent<EventReceiver>();
    Animator* a = MakeAnimator(go);
    a->SetFloat("Speed", 9.f);
    a->Play("Fire");
    // Speed 9 times a third of a second is three cycles. The last event, at 2.5, lies well inside
    // them, so float rounding at the end of the frame cannot change the count.
    Step(1, 1.f / 3.f);  // 3 cycles in one frame: events at 0.5, 1.5, 2.5
    EXPECT_EQ(receiver->times.size(), 3u);
}

TEST_F(AnimatorTest, AOnceThroughStateFiresItsEndOnceAndHolds) {
    GameObject* go = MakeObject("Enemy");
    auto* receiver = go->AddComponent<EventReceiver>();
    Animator* a = MakeAnimator(go);
    a->SetTrigger("Die");
    // Three seconds for a state of one second: a state that looped, or fired again while holding
    // its end, would be heard more than once.
    Step(150);
    EXPECT_EQ(a->GetCurrentState(), "Death");
    EXPECT_EQ(receiver->times.size(), 1u);
    EXPECT_FLOAT_EQ(a->GetNormalizedTime(), 1.f);
}

TEST_F(AnimatorTest, EventsReachTheNearestParentWithTheMethodAndAMissingOneIsReportedOnce) {
    GameObject* parent = MakeObject("Runner");
    auto* receiver = parent->AddComponent<EventReceiver>();
    GameObject* model = MakeObject("Model", &parent->GetTransform());
    Animator* a = MakeAnimator(model);
    // The animator sits on the child and the receiver on its parent, so the event has to climb one
    // level.
    a->Play("Fire");
    // Two seconds at speed 1, with events at 0.5 and 1.5.
    Step(100);
    EXPECT_EQ(receiver->times.size(), 2u);

    receiver->SetEnabled(false);  // a disabled component hears nothing
    // Drops what was logged so far, so the count below covers only the time with the receiver
    // disabled.
    m_Log.Clear();
    // Four more cycles with two events each: a warning for each event would give eight lines.
    Step(200);
    EXPECT_EQ(receiver->times.size(), 2u);
    int warnings = 0;
    for (const auto& m : m_Log.Messages(LogKind::Warning)) warnings += m.find("has no receiver") != std::string::npos;
    EXPECT_EQ(warnings, 2) << "one line for each method without a receiver, not one per cycle";
}

TEST_F(AnimatorTest, UnknownParametersWarnOnceAndReadAsZero) {
    Animator* a = MakeAnimator(MakeObject("Figure"));
    // Five calls with the same unknown name may log one line between them. The wrong type further
    // down gives the second line, and reading the value back adds none.
    for (int i = 0; i < 5; ++i) a->SetFloat("FireRate", 2.f);
    EXPECT_EQ(a->GetFloat("FireRate"), 0.f);
    a->SetBool("Speed", true);  // a float, not a bool
    int warnings = 0;
    for (const auto& m : m_Log.Messages(LogKind::Warning)) warnings += m.find("Animator on Figure") != std::string::npos;
    EXPECT_EQ(warnings, 2);
    EXPECT_FALSE(a->Play("Dance"));
}

TEST_F(AnimatorTest, ABrokenControllerIsReportedAndItsBrokenTransitionsNeverTaken) {
    // Must come before the load, which is where the errors are logged. The five parts are the
    // speed parameter of the wrong type and, one for each transition, an unknown state, an unknown
    // parameter, a mode that does not fit a bool, and no condition at all.
    ExpectError("Broken.asset.json: state \"A\"", 5);  // one line per broken part
    World().GetAssets().RegisterAssetText("Broken", R"({ "type": "AnimatorController",
      "m_Parameters": [ { "m_Name": "Flag", "m_Type": "Bool" }, { "m_Name": "Count", "m_Type": "Int" } ],
      "m_States": [
        { "m_Name": "A", "m_SpeedParameter": "Count", "m_Transitions": [
            { "m_To": "Nowhere", "m_Conditions": [ { "m_Parameter": "Flag" } ] },
            { "m_To": "B", "m_Conditions": [ { "m_Parameter": "Missing" } ] },
            { "m_To": "B", "m_Conditions": [ { "m_Parameter": "Flag", "m_Mode": "Equals", "m_Threshold": 1 } ] },
            { "m_To": "B" } ] },
        { "m_Name": "B" } ] })");
    // A controller with broken parts still loads, so the rest of it can be played.
    auto* broken = World().GetAssets().Load<AnimatorController>("Broken");
    ASSERT_NE(broken, nullptr);
    for (const char* fragment : {"no state named \"Nowhere\"", "no parameter named \"Missing\"", "does not fit the parameter \"Flag\"",
                                 "neither conditions nor an exit time", "no float parameter named \"Count\""})
        EXPECT_TRUE(m_Log.Contains(fragment)) << fragment;
    EXPECT_TRUE(m_Log.Contains("Broken.asset.json")) << "the file is named";

    auto* a = MakeObject("Figure")->AddComponent<Animator>();
    a->SetController(broken);
    // Fulfils the condition of the transition to "Nowhere", so staying in A shows that the
    // transition is shut by its missing target and not by its condition.
    a->SetBool("Flag", true);
    Step(10);
    EXPECT_EQ(a->GetCurrentState(), "A");
    // The speed parameter is an int and is refused, so the state falls back to speed 1.
    EXPECT_FLOAT_EQ(a->GetCurrentSpeed(), 1.f) << "plays at its own speed";
}

// --- poses ------------------------------------------------------------------------------------

class PoseTest : public ::testing::TestWithParam<PoseKind> {};

// Phase 0 and phase 1 must give the same pose, or the figure would jerk at each turn of the cycle.
// The third pose is taken at a quarter because a swing shaped like a sine is back at its starting
// value at one half.
TEST_P(PoseTest, LoopingMotionsJoinUpAndMove) {
    const StickPose a = EvaluatePose(GetParam(), 0.f), b = EvaluatePose(GetParam(), 1.f), mid = EvaluatePose(GetParam(), 0.25f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(glm::distance(a.hip[i], b.hip[i]), 0.f, 1e-3f);
        EXPECT_NEAR(glm::distance(a.shoulder[i], b.shoulder[i]), 0.f, 1e-3f);
        EXPECT_NEAR(a.knee[i], b.knee[i], 1e-3f);
        EXPECT_NEAR(a.elbow[i], b.elbow[i], 1e-3f);
    }
    EXPECT_NEAR(a.bob, b.bob, 1e-4f);
    // Adds up how far the joints differ between phase 0 and 0.25, so a motion may move any of them
    // to pass.
    float change = 0;
    for (int i = 0; i < 2; ++i) change += glm::distance(a.hip[i], mid.hip[i]) + glm::distance(a.shoulder[i], mid.shoulder[i]) + std::abs(a.elbow[i] - mid.elbow[i]) +
                  std::abs(a.knee[i] - mid.knee[i]);
    // The bob is a small length while the other terms are angles in degrees, so it is scaled by
    // 100 to count beside them.
    EXPECT_GT(change + std::abs(a.bob - mid.bob) * 100.f, 1.f) << "the figure moves through the cycle";
}

// Death is left out because it ends lying down and so does not join up with its start.
INSTANTIATE_TEST_SUITE_P(Loops, PoseTest, ::testing::Values(PoseKind::Idle, PoseKind::Walk, PoseKind::Run, PoseKind::ShootWalk, PoseKind::Exercise, PoseKind::Aim),
                         [](const auto& kind) { return *EnumTraits<PoseKind>::Info().NameOf(static_cast<std::int64_t>(kind.param)); });

TEST(PoseMotions, RunningSwingsLegsFurtherThanWalkingAndDeathEndsLyingDown) {
    // Opposite points of the cycle, so their difference is the breadth of the left leg's swing.
    const float walk = std::abs(EvaluatePose(PoseKind::Walk, 0.25f).hip[0].x - EvaluatePose(PoseKind::Walk, 0.75f).hip[0].x);
    const float run = std::abs(EvaluatePose(PoseKind::Run, 0.25f).hip[0].x - EvaluatePose(PoseKind::Run, 0.75f).hip[0].x);
    EXPECT_GT(run, walk * 1.5f);
    EXPECT_LT(EvaluatePose(PoseKind::ShootWalk, 0.3f).shoulder[1].x, -60.f) << "the gun arm points forward";
    const StickPose aim = EvaluatePose(PoseKind::Aim, 0.4f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_LT(aim.shoulder[i].x, -80.f) << "both arms held out ahead";
        EXPECT_LT(aim.elbow[i], 15.f) << "and nearly straight";
        EXPECT_NEAR(aim.hip[i].x, EvaluatePose(PoseKind::Aim, 0.9f).hip[i].x, 1e-5f) << "standing: the legs do not walk";
    }
    EXPECT_GT(aim.shoulder[0].y, 0.f) << "the left hand reaches in to the grip";
    EXPECT_LT(aim.shoulder[1].y, 0.f);
    EXPECT_NEAR(EvaluatePose(PoseKind::Death, 0.f).fall, 0.f, 1e-5f);
    EXPECT_LT(EvaluatePose(PoseKind::Death, 1.f).fall, -80.f);
    // A phase past the end must hold the final pose exactly, so that a dead figure lies still.
    EXPECT_EQ(EvaluatePose(PoseKind::Death, 1.f).fall, EvaluatePose(PoseKind::Death, 5.f).fall);
    // Halfway between standing and lying gives half the fall, as long as Idle itself has none.
    const StickPose half = BlendPoses(EvaluatePose(PoseKind::Idle, 0), EvaluatePose(PoseKind::Death, 1), 0.5f);
    EXPECT_NEAR(half.fall, EvaluatePose(PoseKind::Death, 1).fall * 0.5f, 1e-4f);
}

class StickFigureTest : public testkit::TestWorld {};

TEST_F(StickFigureTest, TheShippedFigureRunsAndFallsOverWhenItDies) {
    GameObject* figure = InstantiateByName("StickFigure");
    ASSERT_NE(figure, nullptr);
    auto* animator = figure->GetComponent<Animator>();
    auto* rig = figure->GetComponent<StickFigureRig>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(rig->m_LeftHip.Get(), nullptr);
    EXPECT_EQ(animator->GetCurrentState(), "Run");
    Step(4);
    // Taken after a few frames of running and compared 12 frames later, within the same motion.
    const quat early = rig->m_LeftHip->GetLocalRotation();
    Step(12);
    // The dot product of two unit rotations is the cosine of half the angle between them, so below
    // 0.999 means the hip has turned by more than about 5 degrees.
    EXPECT_LT(glm::dot(early, rig->m_LeftHip->GetLocalRotation()), 0.999f) << "the legs swing";

    animator->SetTrigger("Death");
    Step(1);
    // One frame after the trigger the fade must still be under way: the state changes at once, the
    // pose gradually.
    EXPECT_TRUE(animator->IsInTransition());
    Step(60);
    EXPECT_EQ(animator->GetCurrentState(), "Death");
    // The y of the up direction is 1 for an upright figure and 0 for one lying flat.
    EXPECT_LT(rig->m_Base->Up().y, 0.1f) << "lying on the ground";
    // The rig moves the hips as well as turning them: the pose's bob is added to the standing
    // height and does not build up from frame to frame.
    EXPECT_NEAR(rig->m_Hips->GetLocalPosition().y, rig->m_HipHeight + animator->GetPose().bob, 1e-5f);
}

// The rig's conversion composes only the turns that are not zero, the cache hands one evaluation
// to every figure in step and converts only the joints that changed from the pose it replaces:
// each must give the rotations the general conversion gives, for every motion and phase.
TEST(StickJointRotationsTest, MatchTheGeneralConversionThroughTheCacheAndItsUpdates) {
    // The plain way from angles to a rotation, the reference for the faster ones.
    auto expected = [](const vec3& degrees) { return glm::normalize(EulerToQuat(degrees)); };
    // Compares with == and no tolerance. Elbows and knees bend about x alone, and the elbow's
    // angle is negated where the knee's is not.
    auto same = [&](const StickPose& p, const StickJointRotations& r) {
        bool ok = r.base == expected({p.fall, 0, 0}) && r.hips == expected(p.hips) && r.head == expected(p.head);
        for (int i = 0; i < 2; ++i)
            ok = ok && r.shoulder[i] == expected(p.shoulder[i]) && r.elbow[i] == expected({-p.elbow[i], 0, 0}) &&
                 r.hip[i] == expected(p.hip[i]) && r.knee[i] == expected({p.knee[i], 0, 0});
        return ok;
    };
    PoseCache cache;
    const PoseKind kinds[] = {PoseKind::Idle, PoseKind::Walk, PoseKind::Run, PoseKind::ShootWalk, PoseKind::Exercise, PoseKind::Death, PoseKind::Aim};
    StickPose previous;
    // Must start as the rotations of previous, because UpdateJointRotations converts only what
    // differs between the two poses it is given and trusts the rest.
    StickJointRotations updated = StickFigureRig::JointRotations(previous);
    for (int round = 0; round < 3; ++round)  // the later rounds meet the earlier poses cached or evicted
        for (int step = 0; step < 97; ++step)
            for (const PoseKind kind : kinds) {
                // 37 and 97 share no factor, so a round visits each of 97 phases once in scattered
                // order, with both 0 and 1 among them. In round 0, step 1 gives 37/96 and step 3
                // gives 14/96, as 111 is 14 past 97.
                const float phase = static_cast<float>((step * 37 + round * 11) % 97) / 96.f;
                const StickPose pose = EvaluatePose(kind, phase);
                const std::string where = std::string(*EnumTraits<PoseKind>::Info().NameOf(static_cast<std::int64_t>(kind))) + " at " + std::to_string(phase);
                ASSERT_TRUE(same(pose, StickFigureRig::JointRotations(pose))) << where;
                // The entry is checked before the next Get, which may replace it.
                const PoseCache::Entry& e = cache.Get(kind, phase);
                ASSERT_EQ(e.kind, kind);
                // Compares bytes, so even a zero of the other sign counts as a difference.
                ASSERT_EQ(std::memcmp(&e.pose, &pose, sizeof pose), 0) << where;
                ASSERT_TRUE(same(pose, e.rotations)) << where;
                // The motion changes on each pass of the innermost loop, so the update goes from
                // one kind of pose to another and meets both joints that changed and joints that
                // did not.
                StickFigureRig::UpdateJointRotations(previous, pose, updated);
                ASSERT_TRUE(same(pose, updated)) << "updated from the previous pose: " << where;
                // Keeps previous in step with updated; without it the next update would skip
                // joints that no longer match.
                previous = pose;
            }
}

class PosedFigureTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        figure = InstantiateByName("StickFigure");
        ASSERT_NE(figure, nullptr);
        // An enabled animator would also pose the rig on a step and hide what ApplyPose wrote.
        figure->GetComponent<Animator>()->SetEnabled(false);  // posed by hand here
        rig = figure->GetComponent<StickFigureRig>();
        ASSERT_NE(rig, nullptr);
    }
    GameObject* figure = nullptr;
    StickFigureRig* rig = nullptr;
};

// A joint already where the pose puts it is not written: its version stays, a joint that did
// change is written, and a joint moved by someone else since is put back.
TEST_F(PosedFigureTest, OnlyJointsThatChangeAreWrittenAndAJointMovedElsewhereIsPutBack) {
    StickPose a = EvaluatePose(PoseKind::Walk, 0.3f);
    rig->ApplyPose(a);
    Transform& elbow = *rig->m_LeftElbow;
    Transform& hip = *rig->m_LeftHip;
    const quat bent = elbow.GetLocalRotation();
    // A transform's version rises when it is written, so an unchanged number shows that a write
    // was skipped, which the rotation alone could not.
    const std::uint64_t elbowSeen = elbow.GetVersion();
    const std::uint64_t baseSeen = rig->m_Base->GetVersion();

    rig->ApplyPose(a);
    EXPECT_EQ(rig->m_Base->GetVersion(), baseSeen) << "the same pose again moves nothing";

    StickPose b = a;
    b.hip[0].x += 10;  // only the left leg swings on
    const std::uint64_t hipSeen = hip.GetVersion();
    rig->ApplyPose(b);
    EXPECT_GT(hip.GetVersion(), hipSeen);
    // Exact equality: the partly updated pose must give what a full conversion would.
    EXPECT_EQ(hip.GetLocalRotation(), glm::normalize(EulerToQuat(b.hip[0])));
    EXPECT_EQ(elbow.GetVersion(), elbowSeen) << "the elbow held its bend";

    // Changes the joint behind the rig's back. The next call passes the same pose as before, so
    // comparing poses alone would miss it; the joint's own state has to be looked at.
    elbow.SetLocalRotation(kIdentityRotation);  // someone else straightens it
    rig->ApplyPose(b);
    EXPECT_EQ(elbow.GetLocalRotation(), bent) << "the pose puts it back";

    b.elbow[0] = a.elbow[0] + 20;  // and a bend that changes after holding still is written
    rig->ApplyPose(b);
    EXPECT_EQ(elbow.GetLocalRotation(), glm::normalize(EulerToQuat({-b.elbow[0], 0, 0})));
}

// Skipped joints keep their cached world matrices only while nothing above them moves: a figure
// carried away while its pose holds still must draw its limbs where it now stands.
TEST_F(PosedFigureTest, ACarriedFigureWhosePoseHoldsStillHasItsLimbsWhereItStands) {
    const StickPose pose = EvaluatePose(PoseKind::Aim, 0.2f);
    rig->ApplyPose(pose);
    // A child of the elbow, so its place in the world depends on the joints above it and shows
    // whether one of them kept an old matrix.
    Transform& hand = *rig->m_RightElbow->GetChild(0);
    // Reading the position also brings the cached world matrices up to date, and without that
    // there would be no old values for the move to make wrong.
    const vec3 before = hand.GetPosition();  // world matrices clean now
    figure->GetTransform().SetPosition({3, 0, 5});
    figure->GetTransform().SetRotation(EulerToQuat({0, 90, 0}));
    rig->ApplyPose(pose);  // every joint skipped

    // The twin is placed first and posed afterwards, so its joints are written where it stands and
    // give the right position to compare with.
    GameObject* twin = InstantiateByName("StickFigure");
    twin->GetComponent<Animator>()->SetEnabled(false);
    twin->GetTransform().SetPosition({3, 0, 5});
    twin->GetTransform().SetRotation(EulerToQuat({0, 90, 0}));
    auto* twinRig = twin->GetComponent<StickFigureRig>();
    twinRig->ApplyPose(pose);
    const vec3 expected = twinRig->m_RightElbow->GetChild(0)->GetPosition();
    EXPECT_LT(glm::distance(hand.GetPosition(), expected), 1e-5f);
    // Makes sure the hand moved at all, which the comparison with the twin does not show by
    // itself.
    EXPECT_GT(glm::distance(hand.GetPosition(), before), 1.f);
}

// Figures in step share one evaluation; figures out of step, more of them than the cache holds,
// each get the pose of their own phase.
TEST_F(StickFigureTest, FiguresInAndOutOfStepEachGetThePoseOfTheirOwnPhase) {
    std::vector<Animator*> animators;
    for (int i = 0; i < 48; ++i) {
        GameObject* go = InstantiateByName("StickFigure");
        ASSERT_NE(go, nullptr);
        Animator* a = go->GetComponent<Animator>();
        // The 24 odd figures start at phases of their own, i/48, such as 1/48 and 3/48; the 24
        // even ones share the phase they were made with.
        if (i % 2) a->Play("Run", static_cast<float>(i) / 48.f);  // the even ones run in step
        animators.push_back(a);
    }
    Step(3);
    for (Animator* a : animators) {
        ASSERT_EQ(a->GetCurrentState(), "Run");
        // Evaluated afresh from the figure's own time, so a pose handed over from a neighbour with
        // another phase would differ.
        const StickPose own = EvaluatePose(PoseKind::Run, a->GetNormalizedTime());
        const auto* r = a->GetComponent<StickFigureRig>();
        EXPECT_EQ(r->m_LeftHip->GetLocalRotation(), glm::normalize(EulerToQuat(own.hip[0])));
        EXPECT_EQ(r->m_RightShoulder->GetLocalRotation(), glm::normalize(EulerToQuat(own.shoulder[1])));
        EXPECT_NEAR(r->m_Hips->GetLocalPosition().y, r->m_HipHeight + own.bob, 1e-6f);
    }
}

// A world that draws no figure (a headless run) leaves the joints as they are while every
// animator plays on: the same states and the same poses, a cross-fade begun inside another
// included, as where the figures are posed (the poses are asked for only now and then, so a
// fade must start from a pose worked out late). Turned on again, the next step poses every joint.
TEST_F(StickFigureTest, AWorldThatDrawsNoFigureLeavesTheJointsAndShowsTheSamePoses) {
    // Frames at which a run is looked at: in Run, in the fade to Idle, twice after the change to
    // Death, and later. The last one is also the length of the run.
    const std::vector<int> looks = {3, 8, 12, 14, 20, 60};
    struct Run {
        StickFigureRig* rig = nullptr;
        std::vector<StickPose> poses;
        std::vector<std::string> states;
    };
    // Sets the switch before the figure is made and leaves it that way. A figure that cannot be
    // made gives a null rig for the caller to check, since fatal assertions cannot be used in a
    // function that returns a value.
    auto play = [&](bool posed) {
        JointPosing::Of(World()).m_On = posed;
        GameObject* go = InstantiateByName("StickFigure");
        Run run;
        if (!go) return run;
        auto* animator = go->GetComponent<Animator>();
        run.rig = go->GetComponent<StickFigureRig>();
        for (int frame = 1; frame <= looks.back(); ++frame) {
            if (frame == 5) animator->SetTrigger("Idle");
            if (frame == 10) animator->SetTrigger("Death");  // in the middle of the fade to Idle
            Step(1);
            // The pose is asked for at these frames alone. Asking on every frame would hide a fade
            // that starts from a pose not yet worked out.
            if (std::find(looks.begin(), looks.end(), frame) == looks.end()) continue;
            run.poses.push_back(animator->GetPose());
            run.states.push_back(animator->GetCurrentState() + (animator->IsInTransition() ? " fading" : ""));
        }
        return run;
    };
    // Collects the rotations in a fixed order, so two figures can be compared as whole lists.
    auto joints = [](const StickFigureRig& r) {
        std::vector<quat> q;
        for (const Transform* t : {r.m_Base.Get(), r.m_Hips.Get(), r.m_Head.Get(), r.m_LeftShoulder.Get(), r.m_LeftElbow.Get(), r.m_RightShoulder.Get(),
                                   r.m_RightElbow.Get(), r.m_LeftHip.Get(), r.m_LeftKnee.Get(), r.m_RightHip.Get(), r.m_RightKnee.Get()})
            q.push_back(t->GetLocalRotation());
        return q;
    };
    const Run posed = play(true);
    ASSERT_NE(posed.rig, nullptr);
    // Its animator is switched off before any step, so it keeps the joints the template gave it
    // and shows what an unposed figure looks like.
    GameObject* rest = InstantiateByName("StickFigure");
    rest->GetComponent<Animator>()->SetEnabled(false);
    const Run unposed = play(false);
    ASSERT_NE(unposed.rig, nullptr);

    EXPECT_EQ(unposed.states, posed.states);
    // Index 2 is frame 12, two frames after Death was triggered, which proves that the looks do
    // catch the fade begun inside another.
    EXPECT_EQ(posed.states[2], "Death fading");
    ASSERT_EQ(unposed.poses.size(), posed.poses.size());
    for (std::size_t i = 0; i < posed.poses.size(); ++i)
        EXPECT_EQ(std::memcmp(&unposed.poses[i], &posed.poses[i], sizeof(StickPose)), 0) << "the pose at frame " << looks[i];
    const StickFigureRig& still = *rest->GetComponent<StickFigureRig>();
    EXPECT_EQ(joints(*unposed.rig), joints(still)) << "the joints as the template built them";
    EXPECT_EQ(unposed.rig->m_Hips->GetLocalPosition(), still.m_Hips->GetLocalPosition());
    // Without this the comparison with the resting figure could pass because posing never changed
    // anything.
    EXPECT_NE(joints(*posed.rig), joints(still));

    JointPosing::Of(World()).m_On = true;
    // The two figures have played for different lengths of time, yet they can be compared because
    // Death holds its last pose.
    Step(1);
    EXPECT_EQ(joints(*unposed.rig), joints(*posed.rig)) << "both lie dead, posed alike";
    EXPECT_EQ(unposed.rig->m_Hips->GetLocalPosition(), posed.rig->m_Hips->GetLocalPosition());
    EXPECT_EQ(unposed.rig->m_Base->GetLocalPosition(), posed.rig->m_Base->GetLocalPosition());
}

TEST_F(StickFigureTest, EachShotKicksTheGunBackAndItSettles) {
    GameObject* shooter = MakeObject("Shooter");
    GameObject* gun = MakeObject("Gun", &shooter->GetTransform());
    gun->GetTransform().SetLocalPosition({0, 1, 0.5f});
    auto* recoil = shooter->AddComponent<GunRecoil>();
    recoil->m_Gun = &gun->GetTransform();
    // The gun is thrown back by up to 0.1 along z and has 0.1 s, or five frames, to return.
    recoil->m_KickDistance = 0.1f;
    recoil->m_RecoverTime = 0.1f;
    auto* animator = shooter->AddComponent<Animator>();
    animator->SetController(World().GetAssets().Load<AnimatorController>("StickFigureShooter"));
    ASSERT_NE(animator->GetController(), nullptr);
    animator->SetFloat("FireRate", 2.f);  // two shots a cycle, two cycles a second
    Step(1);
    EXPECT_EQ(recoil->GetShotCount(), 1) << "the first shot at the start of the cycle";
    Step(1);
    // Asks for half the kick distance only, as the gun may already be on its way back.
    EXPECT_LT(gun->GetTransform().GetLocalPosition().z, 0.5f - 0.05f) << "thrown back";
    // By now 0.22 s have passed since the first shot, more than twice the recovery time.
    Step(10);
    EXPECT_NEAR(gun->GetTransform().GetLocalPosition().z, 0.5f, 1e-5f) << "settled at rest";
    // 1 + 1 + 10 + 38 steps are 50 frames of 0.02 s; two cycles with two shots each make the four
    // expected below.
    Step(38);  // one second in all
    EXPECT_EQ(recoil->GetShotCount(), 4);
}

}  // namespace
