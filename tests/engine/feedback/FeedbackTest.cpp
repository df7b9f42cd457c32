/*
 * Runs feedback players against a small step, MotionStep, that logs what it is told and moves an
 * object as a routine. Tests build a player, add steps, call Play, advance frames with Step and
 * then compare the log or the moved object. They cover order and delays, waits, time modes,
 * reversal, intensity, stopping, disabling and loading from content. A frame is 0.02 s by default,
 * and the expected times are worked out from that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FeedbackSetActive.h"
#include "engine/feedback/FeedbackWait.h"
#include "engine/serialize/ContentLoader.h"

using namespace engine;

namespace testkit {

/// What a step saw, kept in the world.
struct StepLog {
    // One entry for each play that got past CanPlay, with the values as the step saw them at that
    // moment.
    struct Play {
        std::string step;
        double time;
        vec3 position;
        float intensity;
        bool reversed;
    };
    std::vector<Play> plays;
    // Stop, reset and disable calls in the order they came, as the step's label plus a suffix,
    // such as "now.stop".
    std::vector<std::string> events;
    // The log belongs to the current world's statics, so it goes away with that world and is not
    // carried into another one.
    static StepLog& Get() { return World::Current().Statics<StepLog>(); }
};

/// A step written the way the game's steps are: it reads the base's services and runs its
/// motion as a routine on the player (moves m_Target's x from 0 to 1 over its duration, or back).
class MotionStep final : public FeedbackStep {
    RS_CLASS(MotionStep, FeedbackStep)
public:
    float m_Duration = 0;
    Ref<GameObject> m_Target;
    // Counts CustomInitialization calls; the player must keep this at one however often it is
    // initialised or played.
    int inits = 0;
    // Kept so a test can see whether the routine is still running after the player is disabled.
    RoutineHandle motion;

    // The player's total is built from this value, so it must include the multiplier: a duration
    // of 1 with a multiplier of 2 gives 2.
    float GetDuration() const override { return ApplyTimeMultiplier(m_Duration); }
    void SetDuration(float d) override { m_Duration = d; }
    void OnPlayerDisabled() override { StepLog::Get().events.push_back(ToString() + ".disabled"); }

protected:
    void CustomInitialization(GameObject&) override { ++inits; }
    // Logs first, then starts the motion. The log entry does not depend on a target, so steps
    // without one still show their order and timing.
    void CustomPlay(const vec3& position, float intensity) override {
        if (!CanPlay()) return;
        StepLog::Get().plays.push_back({ToString(), Time::TimeSinceStart(), position, ComputeIntensity(intensity), IsReversed()});
        // The duration check also protects Move, which divides by it.
        if (m_Target && GetDuration() > 0) motion = StartRoutine(Move(ComputeIntensity(intensity)));
    }
    void CustomStop(const vec3&, float) override { StepLog::Get().events.push_back(ToString() + ".stop"); }
    void CustomReset() override { StepLog::Get().events.push_back(ToString() + ".reset"); }

private:
    // Forwards the journey counts up from 0 to the duration, reversed it counts down from the
    // duration to 0. The position is written before the first wait, so the object is at its
    // starting end as soon as the routine starts. The duration is read once, but the direction is
    // read again each frame.
    Routine Move(float scale) {
        const float duration = GetDuration();
        float journey = IsReversed() ? duration : 0.f;
        // Both bounds are needed because one loop serves both directions: forwards it ends above
        // the duration, reversed below 0.
        while (journey >= 0 && journey <= duration) {
            SetX(scale * journey / duration);
            journey += IsReversed() ? -GetFrameTime() : GetFrameTime();
            co_await Wait::NextFrame();
        }
        // The last pass in the loop rarely falls exactly on the end, so the final position is
        // written separately: scale forwards, 0 when reversed.
        SetX(scale * GetFinalNormalizedTime());
    }
    void SetX(float x) {
        Transform& t = m_Target->GetTransform();
        t.SetPosition({x, t.GetPosition().y, t.GetPosition().z});
    }
};

}  // namespace testkit

// The type name and field names here are the ones the scene text below uses. m_Label and m_Timing
// belong to the base step and are not repeated.
RS_REGISTER(testkit::MotionStep, "MotionStep") {
    b.Field<&testkit::MotionStep::m_Duration>("m_Duration");
    b.Field<&testkit::MotionStep::m_Target>("m_Target");
}

namespace {

using testkit::MotionStep;
using testkit::StepLog;

// Steps are tuned through the references the helpers return, usually after they have been added
// but before the first Play.
class FeedbackTest : public testkit::TestWorld {
protected:
    FeedbackPlayer* MakePlayer() { return MakeObject("Feedbacks")->AddComponent<FeedbackPlayer>(); }
    // The player takes ownership, and the reference stays good because the step itself does not
    // move. Initialisation is left to the player, which one test depends on.
    MotionStep& AddMotion(FeedbackPlayer* p, const std::string& label, float delay = 0, float duration = 0) {
        auto step = std::make_unique<MotionStep>();
        step->m_Label = label;
        step->m_Timing.m_InitialDelay = delay;
        step->m_Duration = duration;
        return static_cast<MotionStep&>(p->AddStep(std::move(step)));
    }
    FeedbackWait& AddWait(FeedbackPlayer* p, float seconds) {
        auto step = std::make_unique<FeedbackWait>();
        step->m_Duration = seconds;
        return static_cast<FeedbackWait&>(p->AddStep(std::move(step)));
    }
    // Order of actual playing, which differs from list order when delays or reversal come in.
    std::vector<std::string> PlayOrder() const {
        std::vector<std::string> out;
        for (auto& p : StepLog::Get().plays) out.push_back(p.step);
        return out;
    }
    // Time of the first play with that label. The -1 for a step that never played cannot pass for
    // a real time in the comparisons.
    double PlayTime(const std::string& step) const {
        for (auto& p : StepLog::Get().plays)
            if (p.step == step) return p.time;
        return -1;
    }
};

// Initialisation can be reached through Play, Start or Initialize, and whichever comes first must
// make the others do nothing. It is tracked for each step: one added later gets its own single
// call while the earlier one is not repeated.
TEST_F(FeedbackTest, StepsAreInitialisedOnceWhateverCallsFirst) {
    FeedbackPlayer* p = MakePlayer();
    MotionStep& a = AddMotion(p, "a");
    p->Play();  // before Start: initialises on demand
    Step();     // Start
    p->Initialize();
    p->Play();
    EXPECT_EQ(a.inits, 1);
    MotionStep& late = AddMotion(p, "late");  // added to an initialised player
    p->Initialize();
    EXPECT_EQ(late.inits, 1);
    EXPECT_EQ(a.inits, 1);
}

TEST_F(FeedbackTest, EachStepStartsAfterItsInitialDelay) {
    FeedbackPlayer* p = MakePlayer();
    AddMotion(p, "now");
    AddMotion(p, "later", 0.1f);
    AddMotion(p, "latest", 0.25f);
    // Runs Start before the clock is read, so the delays are measured on a player that is already
    // set up.
    Step();
    const double t0 = Time::TimeSinceStart();
    p->Play();
    EXPECT_EQ(PlayOrder(), (std::vector<std::string>{"now"}));  // no delay: at once, in Play
    Step(20);
    ASSERT_EQ(PlayOrder(), (std::vector<std::string>{"now", "later", "latest"}));
    // On the first frame at or past the delay.
    EXPECT_NEAR(PlayTime("later") - t0, 0.1, 1e-4);
    // 0.25 s falls between frames 12 (0.24 s) and 13 (0.26 s), so the step plays at 0.26.
    EXPECT_NEAR(PlayTime("latest") - t0, 0.26, 1e-4);
}

// Both steps wait 0.2 s, so only the clock they count on decides the order. The scaled one needs
// 20 frames at half speed, although it stands first in the list.
TEST_F(FeedbackTest, UnscaledStepsKeepRealTimeWhenTheGameSlowsDown) {
    FeedbackPlayer* p = MakePlayer();
    AddMotion(p, "scaled", 0.2f);
    AddMotion(p, "unscaled", 0.2f).m_Timing.m_TimeMode = FeedbackTimeMode::Unscaled;
    Step();
    Time::SetTimeScale(0.5f);
    p->Play();
    Step(10);  // 0.2 s of real time, 0.1 s of game time
    EXPECT_EQ(PlayOrder(), (std::vector<std::string>{"unscaled"}));
    Step(10);
    EXPECT_EQ(PlayOrder(), (std::vector<std::string>{"unscaled", "scaled"}));
}

TEST_F(FeedbackTest, ReversedPlaysTheListBackwardsAndRunsMotionsBackToTheStart) {
    FeedbackPlayer* p = MakePlayer();
    GameObject* box = MakeObject("Box");
    AddMotion(p, "first");
    AddMotion(p, "second").m_Target = box;
    // Set through the base interface after adding, so this also checks that SetDuration reaches
    // the motion.
    p->GetSteps()[1]->SetDuration(0.2f);
    AddMotion(p, "third");
    Step();
    p->SetDirection(FeedbackDirection::Reversed);
    p->Play();
    EXPECT_EQ(PlayOrder(), (std::vector<std::string>{"third", "second", "first"}));
    for (auto& play : StepLog::Get().plays) EXPECT_TRUE(play.reversed);
    EXPECT_NEAR(box->GetTransform().GetPosition().x, 1, 1e-5f);  // starts at the far end
    // Three frames are 0.06 s of the 0.2 s, so the box must be somewhere between the ends.
    Step(3);
    const float mid = box->GetTransform().GetPosition().x;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1);
    Step(20);
    EXPECT_FLOAT_EQ(box->GetTransform().GetPosition().x, 0);  // ends exactly at the start

    // Revert flips the reversed player back to normal, so the same motion now ends at 1.
    p->Revert();
    p->Play();
    Step(20);
    EXPECT_FLOAT_EQ(box->GetTransform().GetPosition().x, 1);
}

// The play's intensity of 0.5 reaches the ordinary step as it is, while the constant one sees 1
// whatever is passed. The motion uses the same computed value as its scale, so the box stops at
// 0.5.
TEST_F(FeedbackTest, IntensityScalesStepsUnlessTheyAreConstant) {
    FeedbackPlayer* p = MakePlayer();
    GameObject* box = MakeObject("Box");
    MotionStep& scaled = AddMotion(p, "scaled", 0, 0.1f);
    scaled.m_Target = box;
    AddMotion(p, "constant").m_Timing.m_ConstantIntensity = true;
    Step();
    p->Play({1, 2, 3}, 0.5f);
    const auto& plays = StepLog::Get().plays;
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(plays[0].intensity, 0.5f);
    EXPECT_FLOAT_EQ(plays[1].intensity, 1.f);
    EXPECT_EQ(plays[0].position, vec3(1, 2, 3));
    Step(10);
    EXPECT_FLOAT_EQ(box->GetTransform().GetPosition().x, 0.5f);  // the motion went half as far
}

// A later step's own delay counts from the end of the wait, not from Play: 0.2 + 0.1 = 0.3 s.
TEST_F(FeedbackTest, AWaitHoldsTheStepsAfterIt) {
    FeedbackPlayer* p = MakePlayer();
    AddMotion(p, "before");
    AddWait(p, 0.2f);
    AddMotion(p, "after");
    AddMotion(p, "after+delay", 0.1f);
    Step();
    const double t0 = Time::TimeSinceStart();
    p->Play();
    EXPECT_EQ(PlayOrder(), (std::vector<std::string>{"before"}));
    Step(20);
    EXPECT_NEAR(PlayTime("after") - t0, 0.2, 1e-4);
    EXPECT_NEAR(PlayTime("after+delay") - t0, 0.3, 1e-4);
}

// Steps between waits run side by side, so the total is the latest end among them. In "a wait
// pushes later steps" the last motion ends at 0.5 + 0.2 + 0.3 = 1, level with the first; in "wait
// then a long step" the end is 0.5 + 2 = 2.5.
TEST_F(FeedbackTest, TotalDurationCountsDelaysWaitsMultipliersAndOnlyActiveSteps) {
    struct StepSpec {
        char kind;  // 'm' motion, 'w' wait
        // The defaults let a case name only what it is about. The delay is used for motions only,
        // since AddWait takes none.
        float delay, duration, multiplier = 1;
        bool active = true;
    };
    struct Case {
        const char* name;
        std::vector<StepSpec> steps;
        float expected;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"one step", {{'m', 0, 1}}, 1},
        {"delay adds", {{'m', 0.5f, 1}}, 1.5f},
        {"longest of parallel steps", {{'m', 0, 1}, {'m', 0.2f, 0.3f}}, 1},
        {"a wait pushes later steps", {{'m', 0, 1}, {'w', 0, 0.5f}, {'m', 0.2f, 0.3f}}, 1},
        {"wait then a long step", {{'w', 0, 0.5f}, {'m', 0, 2}}, 2.5f},
        {"a trailing wait counts", {{'m', 0, 0.1f}, {'w', 0, 0.5f}}, 0.5f},
        {"time multiplier", {{'m', 0, 1, 2}}, 2},
        {"inactive steps are left out", {{'m', 0, 3, 1, false}, {'w', 0, 4, 1, false}, {'m', 0, 1}}, 1},
    };
    for (const Case& c : cases) {
        FeedbackPlayer* p = MakePlayer();
        for (const StepSpec& s : c.steps) {
            // The cast gives both branches the common base type, which the conditional needs
            // because the helpers return references to different classes.
            FeedbackStep& step = s.kind == 'w' ? static_cast<FeedbackStep&>(AddWait(p, s.duration)) : AddMotion(p, "m", s.delay, s.duration);
            step.m_TimeMultiplier = s.multiplier;
            step.SetActive(s.active);
        }
        EXPECT_FLOAT_EQ(p->GetTotalDuration(), c.expected) << c.name;
        // Reversing changes which steps a wait holds back, so the total may differ from the
        // forward one. Only its sign is checked.
        p->Revert();
        EXPECT_GE(p->GetTotalDuration(), 0) << c.name;
    }
}

// The total is 0.1 + 0.1 = 0.2 s. The checks fall at 9 frames (0.18 s) and 11 frames (0.22 s),
// clear of the tenth, where rounding could decide.
TEST_F(FeedbackTest, IsPlayingLastsTheTotalDuration) {
    FeedbackPlayer* p = MakePlayer();
    AddMotion(p, "a", 0.1f, 0.1f);
    Step();
    EXPECT_FALSE(p->IsPlaying());
    p->Play();
    Step(9);
    EXPECT_TRUE(p->IsPlaying());
    Step(2);
    EXPECT_FALSE(p->IsPlaying());
}

// After two frames "later" still waits on its delay and "held" on the wait step, so neither may
// play afterwards. Stop still reaches each of them, played or not. The wait step leaves no event
// because only MotionStep writes to the log.
TEST_F(FeedbackTest, StopCancelsWaitingStepsAndStopsEveryStep) {
    FeedbackPlayer* p = MakePlayer();
    AddMotion(p, "now");
    AddMotion(p, "later", 0.1f);
    AddWait(p, 0.1f);
    AddMotion(p, "held");
    Step();
    p->Play();
    Step(2);
    p->Stop();
    Step(20);
    EXPECT_EQ(PlayOrder(), (std::vector<std::string>{"now"}));
    EXPECT_EQ(StepLog::Get().events, (std::vector<std::string>{"now.stop", "later.stop", "held.stop"}));
    // Cleared so that the next comparison sees the reset calls alone.
    StepLog::Get().events.clear();
    p->ResetFeedbacks();
    EXPECT_EQ(StepLog::Get().events, (std::vector<std::string>{"now.reset", "later.reset", "held.reset"}));
}

TEST_F(FeedbackTest, DisablingThePlayerEndsItsStepsRoutines) {
    FeedbackPlayer* p = MakePlayer();
    GameObject* box = MakeObject("Box");
    MotionStep& m = AddMotion(p, "move", 0, 1);
    m.m_Target = box;
    Step();
    p->Play();
    // 0.1 s into a 1 s motion, so only the disabling can be what ends it.
    Step(5);
    ASSERT_TRUE(m.motion.IsRunning());
    p->SetEnabled(false);
    EXPECT_FALSE(m.motion.IsRunning());
    EXPECT_EQ(StepLog::Get().events, (std::vector<std::string>{"move.disabled"}));
    // A disabled player's steps refuse to act, unless it plays when enabled.
    p->Play();
    EXPECT_EQ(StepLog::Get().plays.size(), 1u);
}

TEST_F(FeedbackTest, PlayOnEnablePlaysEachTimeThePlayerIsEnabled) {
    FeedbackPlayer* p = MakePlayer();
    AddMotion(p, "pop");
    // Set after the component was added, so its first enabling does not count. The two plays come
    // from enabling the component and from activating its object.
    p->m_PlayOnEnable = true;
    p->SetEnabled(false);
    p->SetEnabled(true);
    p->GetGameObject().SetActive(false);
    p->GetGameObject().SetActive(true);
    EXPECT_EQ(PlayOrder(), (std::vector<std::string>{"pop", "pop"}));
}

// The play hook keeps its default, which activates the target. Each call acts at once, so no frame
// is stepped: two stops toggle off and on again, reset deactivates, and a reversed play does the
// opposite of a normal one.
TEST_F(FeedbackTest, SetActiveStepActsOnEachHookAndUndoesWhenReversed) {
    FeedbackPlayer* p = MakePlayer();
    GameObject* spark = MakeObject("Spark");
    spark->SetActive(false);
    auto step = std::make_unique<FeedbackSetActive>();
    step->m_Target = spark;
    step->m_OnReset = ActiveChange::Deactivate;
    step->m_OnStop = ActiveChange::Toggle;
    p->AddStep(std::move(step));
    p->Play();
    EXPECT_TRUE(spark->IsActiveSelf());
    p->Stop();
    EXPECT_FALSE(spark->IsActiveSelf());
    p->Stop();
    EXPECT_TRUE(spark->IsActiveSelf());
    p->ResetFeedbacks();
    EXPECT_FALSE(spark->IsActiveSelf());
    spark->SetActive(true);
    p->SetDirection(FeedbackDirection::Reversed);
    p->Play();
    EXPECT_FALSE(spark->IsActiveSelf());
}

// Spark lies inside the Gate object and Box outside it, which matters for the copy: its reference
// to spark has to follow the copied child.
TEST_F(FeedbackTest, PlayersAndTheirStepsComeFromContentAndCopyWithTemplates) {
    World().GetScenes().RegisterSceneText("Fx", R"({ "objects": [
        { "name": "Box", "id": "box" },
        { "name": "Gate", "children": [ { "name": "Spark", "id": "spark", "active": false } ],
          "components": [ { "type": "FeedbackPlayer", "id": "fb", "m_Feedbacks": [
            { "type": "FeedbackSetActive", "m_Target": {"ref": "spark"} },
            { "type": "FeedbackWait", "m_Duration": 0.1 },
            { "type": "MotionStep", "m_Label": "hop", "m_Duration": 0.2, "m_Target": {"ref": "box"},
              "m_Timing": { "m_InitialDelay": 0.05, "m_TimeMode": "Unscaled", "m_ConstantIntensity": true } } ] } ] } ] })");
    std::string error;
    ASSERT_NE(World().GetScenes().LoadNow("Fx", LoadSceneMode::Single, &error), nullptr) << error;
    auto* p = FindObjectOfType<FeedbackPlayer>();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetSteps().size(), 3u);
    auto* hop = p->GetStep<MotionStep>();
    ASSERT_NE(hop, nullptr);
    EXPECT_EQ(hop->m_Timing.m_TimeMode, FeedbackTimeMode::Unscaled);
    EXPECT_TRUE(hop->m_Timing.m_ConstantIntensity);
    // The wait holds for 0.1 s, then hop adds its 0.05 s delay and 0.2 s motion: 0.35 s in all.
    EXPECT_FLOAT_EQ(p->GetTotalDuration(), 0.35f);
    // The argument is an index among steps of that type, and there is only one MotionStep.
    EXPECT_EQ(p->GetStep<MotionStep>(1), nullptr);

    GameObject* copy = Clone(p->GetGameObject());
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<FeedbackPlayer>();
    ASSERT_EQ(copied->GetSteps().size(), 3u);
    EXPECT_NE(copied->GetStep<MotionStep>(), hop);
    EXPECT_FLOAT_EQ(copied->GetTotalDuration(), 0.35f);
    // A reference inside the copied tree points into the copy.
    EXPECT_EQ(copied->GetStep<FeedbackSetActive>()->m_Target.Get(), &copy->GetTransform().GetChild(0)->GetGameObject());

    Step();
    p->Play();
    EXPECT_TRUE(p->GetTransform().GetChild(0)->GetGameObject().IsActiveSelf());
    Step(20);
    // One "hop" only: the copy has its own player and was not played.
    EXPECT_EQ(PlayOrder(), (std::vector<std::string>{"hop"}));
    EXPECT_TRUE(m_Log.Errors().empty());
}

// With the object inactive the step neither plays nor runs a routine. Even asked directly it gives
// back a handle that is not running, and none of this counts as an error in the log.
TEST_F(FeedbackTest, AStepWithoutAnActivePlayerObjectStartsNoRoutine) {
    FeedbackPlayer* p = MakePlayer();
    MotionStep& m = AddMotion(p, "m", 0, 1);
    m.m_Target = MakeObject("Box");
    p->Initialize();
    p->GetGameObject().SetActive(false);
    p->Play();
    EXPECT_TRUE(StepLog::Get().plays.empty());
    EXPECT_FALSE(m.StartRoutine(Routine()).IsRunning());
    EXPECT_TRUE(m_Log.Errors().empty());
}

}  // namespace
