/*
 * Checks the frame clock, the random generator and the angle conversions against known numbers.
 * The time tests feed chosen frame lengths to RunFrame and read back the step counter and the Time
 * functions, while a registered sampler behaviour records the delta that scripts see in fixed and
 * in ordinary updates. The random and math tests need no world.
 */
#include <gtest/gtest.h>

#include "Journal.h"
#include "TestWorld.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"

using namespace engine;

class TimeSampler : public Behaviour {
    RS_CLASS(TimeSampler, Behaviour)
public:
    std::vector<float> fixedDeltas;
    float frameDelta = 0;
    void FixedUpdate() override { fixedDeltas.push_back(Time::DeltaTime()); }
    void Update() override { frameDelta = Time::DeltaTime(); }
};
RS_REGISTER(TimeSampler, "TimeSampler") {}

namespace {

class TimeTest : public testkit::TestWorld {};

TEST_F(TimeTest, FixedStepsAccumulateOverUnevenFrames) {
    struct Frame {
        float dt;
        std::uint64_t stepsSoFar;
    };
    // Time left over carries into the next frame. With 0.02 s steps, 0.01 + 0.01 makes step 1;
    // 0.05 makes two more and leaves 0.01; 0.03 raises that to 0.04, steps 4 and 5; 0.019 falls
    // just short until 0.001 completes step 6.
    const Frame frames[] = {{0.01f, 0}, {0.01f, 1}, {0.05f, 3}, {0.0f, 3}, {0.03f, 5}, {0.019f, 5}, {0.001f, 6}};
    for (const Frame& f : frames) {
        World().RunFrame(f.dt);
        EXPECT_EQ(World().GetTime().fixedStepCount, f.stepsSoFar) << "after a frame of " << f.dt;
    }
}

TEST_F(TimeTest, ALongFrameIsCappedAndScaled) {
    World().RunFrame(5.f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.f / 3.f);
    EXPECT_EQ(World().GetTime().fixedStepCount, 16u);  // 0.333 s of 0.02 s steps
    Time::SetTimeScale(0.5f);
    World().RunFrame(0.1f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0 / 3.0 + 0.05, 1e-6);
    EXPECT_EQ(Time::FrameCount(), 2u);
}

TEST_F(TimeTest, DeltaTimeInsideThePhysicsStepIsTheFixedStep) {
    auto* sampler = MakeObject("S")->AddComponent<TimeSampler>();
    World().RunFrame(0.05f);
    // A 0.05 s frame holds two whole 0.02 s steps, and 0.01 s is left over.
    EXPECT_EQ(sampler->fixedDeltas, (std::vector<float>{0.02f, 0.02f}));
    EXPECT_EQ(sampler->frameDelta, 0.05f);
    EXPECT_FALSE(Time::InFixedStep());
}

TEST(RandomTest, RangesKeepTheirBoundsAndSeedsRepeat) {
    // a and b share a seed, so b must repeat each call of a in the same order, even where its
    // result is ignored; a skipped call would shift its sequence.
    RandomGenerator a(42), b(42), c(43);
    bool sawLow = false, sawHighMinusOne = false, differs = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = a.Range(3, 7);
        EXPECT_EQ(v, b.Range(3, 7));
        differs = differs || v != c.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        sawLow = sawLow || v == 3;
        sawHighMinusOne = sawHighMinusOne || v == 6;
        const float f = a.Range(-1.f, 1.f);
        b.Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        const vec2 p = a.InsideUnitCircle();
        b.InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.f + 1e-6f);
    }
    EXPECT_TRUE(sawLow && sawHighMinusOne && differs);
    EXPECT_EQ(a.Range(5, 5), 5);  // empty range
    EXPECT_EQ(a.Range(2.f, 2.f), 2.f);
}

TEST(MathTest, EulerAnglesFollowTheWorldConventions) {
    // A positive yaw turns +z towards +x; a positive pitch tilts +z downwards.
    EXPECT_NEAR((EulerToQuat({0, 90, 0}) * axis::Forward).x, 1, 1e-6);
    EXPECT_NEAR((EulerToQuat({90, 0, 0}) * axis::Forward).y, -1, 1e-6);
    const vec3 angles{10, 200, 30};
    // The yaw has to come back as 200, not as the equivalent -160.
    const vec3 back = QuatToEuler(EulerToQuat(angles));
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 200, 1e-3);
    EXPECT_NEAR(back.z, 30, 1e-3);
    const quat look = LookRotation({1, 0, 1});
    EXPECT_NEAR(QuatToEuler(look).y, 45, 1e-3);
}

}  // namespace
