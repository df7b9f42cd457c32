/*
 * Plays bursts of a UIParticleEmitter on a canvas and reads back the count and positions of its
 * particles. The fixture builds a canvas, a full-canvas emitter and a start object, then steps
 * once before a test body runs. A test sets the start, the target or the limits first and calls
 * Play after that, then steps frames to let the particles move. One step is 0.02 s, as ten of them
 * make the 0.2 s named below, so the step counts translate directly into particle ages.
 */
#include <gtest/gtest.h>

#include "UITestKit.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIParticleEmitter.h"

using namespace engine;
using uitest::UITest;

namespace {

class ParticleTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The scaler works against 1080 x 1920, so this screen has a scale of 0.5 and 200 canvas
        // units cover 100 pixels.
        canvas = MakeCanvas(540, 960);
        // Stretched anchors with no size delta make the rect fill the canvas, so its middle is the
        // canvas centre, position (0, 0).
        emitterObject = MakeRect("Burst", *canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        emitter = emitterObject->AddComponent<UIParticleEmitter>();
        emitter->m_BurstCount = 10;
        emitter->m_Lifetime = 0.5f;
        start = MakeCentered("Start", *canvas, {200, -400}, {100, 100});  // canvas units
        Step();
    }
    Canvas* canvas = nullptr;
    GameObject *emitterObject = nullptr, *start = nullptr;
    UIParticleEmitter* emitter = nullptr;
};

TEST_F(ParticleTest, ABurstStartsAtTheStartTransformFliesAndFades) {
    emitter->SetStartTransform(&start->GetTransform());
    emitter->Play();
    ASSERT_EQ(emitter->GetParticleCount(), 10);
    for (const auto& p : emitter->GetParticles()) {
        EXPECT_NEAR(p.position.x, 200, 1e-3f);
        EXPECT_NEAR(p.position.y, -400, 1e-3f);
    }
    Step(5);
    float travelled = 0;
    for (const auto& p : emitter->GetParticles()) travelled += glm::distance(p.position, vec2(200, -400));
    EXPECT_GT(travelled / 10, 20.f) << "they fly out";
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    EXPECT_GT(CanvasSystem::Get().GetVertexCount(), 0);
    // With the five steps before, the burst is 45 * 0.02 = 0.9 s old, beyond the longest life of
    // 0.6 s.
    Step(40);  // past the longest life (0.5 s * 1.2)
    EXPECT_EQ(emitter->GetParticleCount(), 0);
}

TEST_F(ParticleTest, WithoutAStartTransformTheBurstStartsAtTheEmitter) {
    emitter->Play();
    ASSERT_GT(emitter->GetParticleCount(), 0);
    EXPECT_NEAR(emitter->GetParticles()[0].position.x, 0, 1e-3f);
    EXPECT_NEAR(emitter->GetParticles()[0].position.y, 0, 1e-3f);
}

TEST_F(ParticleTest, ParticlesWithATargetHomeInAndVanishOnArrival) {
    GameObject* counter = MakeCentered("Counter", *canvas, {-400, 800}, {80, 80});
    emitter->SetStartTransform(&start->GetTransform());
    emitter->SetTarget(&counter->GetTransform());
    // A lifetime that counted would end by 0.12 s, before the check at 0.2 s, so ten particles
    // there prove it is ignored.
    emitter->m_Lifetime = 0.1f;  // ignored while homing: they live until they arrive
    emitter->Play();
    Step(10);
    EXPECT_EQ(emitter->GetParticleCount(), 10) << "still on the way after 0.2 s";
    const bool arrived = StepUntil([&] { return emitter->GetParticleCount() == 0; }, 150);
    EXPECT_TRUE(arrived) << "all reach the counter";
}

TEST_F(ParticleTest, ASceneObjectStartsWhereTheMainCameraSeesIt) {
    GameObject* cameraObject = MakeObject("Camera");
    cameraObject->AddComponent<Camera>();
    GameObject* runner = MakeObject("Runner");
    // The runner is not under the canvas, so its world position has to go through the camera to
    // become a canvas position.
    runner->GetTransform().SetPosition(vec3(0, 0, 10));  // straight ahead: the screen's centre
    emitter->SetStartTransform(&runner->GetTransform());
    emitter->Play();
    ASSERT_GT(emitter->GetParticleCount(), 0);
    EXPECT_NEAR(emitter->GetParticles()[0].position.x, 0, 0.5f);
    EXPECT_NEAR(emitter->GetParticles()[0].position.y, 0, 0.5f);
}

TEST_F(ParticleTest, BurstsDoNotShiftTheGamesRandomSequence) {
    Random::Seed(77);
    const std::uint32_t expected = Random::Generator().NextU32();
    // Seeding again restarts the sequence, so a single draw by the burst would make the next value
    // differ from the recorded one.
    Random::Seed(77);
    emitter->Play();
    Step(3);
    EXPECT_EQ(Random::Generator().NextU32(), expected) << "a cosmetic burst has a generator of its own";
}

TEST_F(ParticleTest, BurstsNeverGrowPastTheCap) {
    // Two bursts of 10 ask for 20 particles, so 5 have to go.
    emitter->m_MaxParticles = 15;
    emitter->Play();
    emitter->Play();
    EXPECT_EQ(emitter->GetParticleCount(), 15) << "the oldest make room";
}

}  // namespace
