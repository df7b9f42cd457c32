/*
 * Checks the scale step of a feedback player by running it on one object and reading that object's
 * local scale after each frame. A test adds a step to the shared player, runs one Step() before
 * playing, starts it with Play() and then samples frames of 0.02 s. Pulses in absolute and
 * additive mode have to come back to a rest scale, while a move to a destination stays there. The
 * cases also cover intensity, overlapping plays, reversed direction, zero duration and single
 * axes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "feedbacks/VorlekFeedbackScale.h"
#include "game/feedbacks/FeedbackTestKit.h"

using Vorlek::Feedbacks::VorlekFeedbackScale;
using engine::vec3;

namespace {

class ScaleFeedbackTest : public gametest::FeedbackTestWorld {
protected:
    void SetUp() override {
        FeedbackTestWorld::SetUp();
        m_Target = MakeObject("Target");
    }
    // The step is added to the shared player and stays there, so a test that calls this repeatedly
    // has to switch the earlier steps off or they all drive the same target.
    VorlekFeedbackScale& AddScale(VorlekFeedbackScale::Modes mode) {
        auto& step = Add<VorlekFeedbackScale>();
        step.AnimateScaleTarget = &m_Target->GetTransform();
        step.Mode = mode;
        return step;
    }
    float X() const { return m_Target->GetTransform().GetLocalScale().x; }
    /// The x scale after each frame, for `frames` frames.
    std::vector<float> Trace(int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            Step();
            out.push_back(X());
        }
        return out;
    }
    // Needs at least one value, since the end iterator of an empty vector must not be
    // dereferenced.
    static float Peak(const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); }

    engine::GameObject* m_Target = nullptr;
};

// The pulse curve tops out at 1.5, so the peak is 1 + 1.5 * (2 - 1) = 2.5 in absolute mode. Half
// intensity halves only the rise, 1 + 0.75 = 1.75, and additive mode puts the rise on the start
// scale, 2 + 1.5 = 3.5, or 2 + 3 = 5 at double intensity.
TEST_F(ScaleFeedbackTest, PulseValuesPerModeAndIntensity) {
    struct Case {
        const char* name;
        VorlekFeedbackScale::Modes mode;
        float startScale, remapZero, remapOne, intensity;
        float peak, end;
    };
    const Case cases[] = {
        {"defaults: 1 -> 2.5 at 30 % -> 1", VorlekFeedbackScale::Modes::Absolute, 1, 1, 2, 1, 2.5f, 1},
        {"absolute replaces the scale", VorlekFeedbackScale::Modes::Absolute, 3, 1, 2, 1, 2.5f, 1},
        {"half intensity: half the height, the same rest", VorlekFeedbackScale::Modes::Absolute, 1, 1, 2, 0.5f, 1.75f, 1},
        {"additive from 2 with remap 0..1 peaks at 3.5", VorlekFeedbackScale::Modes::Additive, 2, 0, 1, 1, 3.5f, 2},
        {"additive at double intensity", VorlekFeedbackScale::Modes::Additive, 2, 0, 1, 2, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Target->GetTransform().SetLocalScale(vec3(c.startScale));
        auto& step = AddScale(c.mode);
        step.RemapCurveZero = c.remapZero;
        step.RemapCurveOne = c.remapOne;
        Step();
        m_Player->Play(vec3(0), c.intensity);
        EXPECT_TRUE(step.IsPulsing());
        // Fifteen frames are 0.3 s, longer than the 0.2 s pulse, so the trace holds both the peak
        // and the rest after it.
        const std::vector<float> trace = Trace(15);
        EXPECT_NEAR(trace[2], c.peak, 1e-4) << "t = 0.3 after three frames of 0.02 s";
        EXPECT_NEAR(Peak(trace), c.peak, 1e-4);
        EXPECT_FLOAT_EQ(X(), c.end);
        EXPECT_FALSE(step.IsPulsing());
        // Without this the step would pulse the target again in the next case, together with that
        // case's own step.
        step.SetActive(false);
    }
}

TEST_F(ScaleFeedbackTest, APulseOfDurationZeroChangesNothingAndBlocksNothing) {
    auto& step = AddScale(VorlekFeedbackScale::Modes::Absolute);
    step.AnimateScaleDuration = 0;
    Step();
    m_Player->Play();
    Step();
    EXPECT_EQ(X(), 1);
    EXPECT_FALSE(step.IsPulsing());
    step.AnimateScaleDuration = 0.2f;
    m_Player->Play();
    EXPECT_TRUE(step.IsPulsing()) << "the next play starts";
}

// Five frames are 0.1 s, the middle of the pulse, so a second play that did start would move the
// scale at once. Disabling the player has to clear the block as well as the pulse.
TEST_F(ScaleFeedbackTest, APulseBlocksTheNextUntilItEndsOrThePlayerIsDisabled) {
    auto& step = AddScale(VorlekFeedbackScale::Modes::Absolute);
    Step();
    m_Player->Play();
    Step(5);
    const float during = X();
    m_Player->Play();  // ignored
    EXPECT_EQ(X(), during);
    m_Player->SetEnabled(false);
    m_Player->SetEnabled(true);
    m_Player->Play();
    EXPECT_TRUE(step.IsPulsing());
    EXPECT_FLOAT_EQ(X(), 1) << "a new pulse starts at once from t = 0";
}

TEST_F(ScaleFeedbackTest, OverlappingAdditivePulsesComeBackToTheScaleBeforeThem) {
    m_Target->GetTransform().SetLocalScale(vec3(2));
    auto& step = AddScale(VorlekFeedbackScale::Modes::Additive);
    step.RemapCurveZero = 0;
    step.RemapCurveOne = 1;
    step.AllowAdditivePlays = true;
    Step();
    // Pulses start every 0.04 s and last 0.2 s, so all four overlap. If each took the current,
    // already enlarged scale as its base, the object would end larger than 2.
    for (int i = 0; i < 4; ++i) {
        m_Player->Play();
        Step(2);
    }
    Step(20);
    EXPECT_FLOAT_EQ(X(), 2) << "no ratchet";
    EXPECT_FLOAT_EQ(step.GetInitialScale().x, 2);
}

TEST_F(ScaleFeedbackTest, ToDestinationMovesPlainlyAndReversedEndsWhereItStarted) {
    auto& step = AddScale(VorlekFeedbackScale::Modes::ToDestination);
    const engine::AnimationCurve ramp = engine::AnimationCurve::Linear(0, 0, 1, 1);
    step.AnimateScaleX = step.AnimateScaleY = step.AnimateScaleZ = ramp;
    step.DestinationScale = vec3(0.5f);
    Step();
    m_Player->Play();
    const std::vector<float> trace = Trace(15);
    EXPECT_LE(Peak(trace), 1.f) << "never swells through the remap (1 + s with the default remap)";
    // The fifth frame is at 0.1 s of 0.2 s, so the linear ramp gives 1 + (0.5 - 1) * 0.5 = 0.75.
    EXPECT_NEAR(trace[4], 0.75f, 0.03f) << "half way";
    EXPECT_EQ(m_Target->GetTransform().GetLocalScale(), vec3(0.5f));

    // The reversed move has to end on the scale found when it is played, 3, and not on the 1 from
    // which the first move began.
    m_Target->GetTransform().SetLocalScale(vec3(3));
    m_Player->SetDirection(engine::FeedbackDirection::Reversed);
    m_Player->Play();
    EXPECT_FLOAT_EQ(X(), 0.5f) << "reversed, it starts at the destination";
    Trace(15);
    EXPECT_EQ(m_Target->GetTransform().GetLocalScale(), vec3(3));

    m_Player->SetDirection(engine::FeedbackDirection::Normal);
    step.AnimateScaleDuration = 0;
    m_Player->Play();
    EXPECT_EQ(m_Target->GetTransform().GetLocalScale(), vec3(0.5f)) << "a move of no length sets the destination at once";
}

// The uneven start scale shows that y keeps its own 4 and that the reset restores each axis rather
// than one common value.
TEST_F(ScaleFeedbackTest, OnlyTheAnimatedAxesChangeAndResetPutsTheInitialScaleBack) {
    m_Target->GetTransform().SetLocalScale({1, 4, 1});
    auto& step = AddScale(VorlekFeedbackScale::Modes::Absolute);
    step.AnimateY = false;
    Step();
    m_Player->Play();
    Step(3);
    EXPECT_NEAR(m_Target->GetTransform().GetLocalScale().x, 2.5f, 1e-4);
    EXPECT_EQ(m_Target->GetTransform().GetLocalScale().y, 4);
    m_Player->ResetFeedbacks();
    EXPECT_EQ(m_Target->GetTransform().GetLocalScale(), vec3(1, 4, 1));
}

}  // namespace
