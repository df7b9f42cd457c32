/*
 * Checks how particles are emitted, age and die, and how an emitter, a fill bar and a billboard
 * reach the screen. Most tests build an emitter from a JSON template, advance the world by fixed
 * steps of 0.02 s, and compare counts or single particles with values worked out from rate, speed
 * and lifetime. The last test uses a real window to check draw count and pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "RenderWindowFixture.h"
#include "TestWorld.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Billboard.h"
#include "engine/render/FillBar.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateLibrary.h"

using namespace engine;

namespace {

class ParticleTest : public testkit::TestWorld {
protected:
    /// An emitter authored as content, the way effect templates are.
    ParticleEmitter* Make(const std::string& fields) {
        // `fields` is a JSON fragment without surrounding braces, pasted into the component. The
        // counter gives every template its own name, so a test can make several emitters without
        // one registration meeting another.
        const std::string name = "Effect" + std::to_string(++m_Made);
        World().GetTemplates().RegisterTemplateText(name, R"({"name": ")" + name + R"(", "components": [{"type": "ParticleEmitter", )" + fields + "}]}");
        GameObject* go = InstantiateByName(name);
        return go ? go->GetComponent<ParticleEmitter>() : nullptr;
    }
    int m_Made = 0;
};

TEST_F(ParticleTest, ABurstShowsAtOnceAndEveryParticleDiesAtTheEndOfItsLife) {
    ParticleEmitter* e = Make(R"("m_Duration": 0.2, "m_Bursts": [{"m_Count": 12}], "m_Lifetime": [0.3, 0.5], "m_Speed": [2, 4])");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetParticleCount(), 12) << "a burst at time 0 leaves as the effect appears";
    const vec3 start = e->GetTransform().GetPosition();
    Step(10);  // 0.2 s
    EXPECT_EQ(e->GetParticleCount(), 12);
    // GetParticles() exposes all slots, dead ones included, hence the check for alive. After 0.2 s
    // the speeds of 2 to 4 give distances of 0.4 to 0.8, and the limits leave 0.1 on either side.
    for (const auto& p : e->GetParticles())
        if (p.alive) {
            EXPECT_GT(glm::distance(p.position, start), 0.3f) << "moving out at 2..4 units/s";
            EXPECT_LT(glm::distance(p.position, start), 0.9f);
        }
    EXPECT_FALSE(e->IsEmitting()) << "the cycle of 0.2 s is over";
    EXPECT_TRUE(e->IsAlive());
    // 26 steps in all make 0.52 s, just past the longest lifetime of 0.5 s.
    Step(16);  // past the longest life
    EXPECT_EQ(e->GetParticleCount(), 0);
    EXPECT_FALSE(e->IsAlive());
}

TEST_F(ParticleTest, TheRateEmitsOverTimeAndALoopStartsAgainWithItsBursts) {
    ParticleEmitter* e = Make(R"("m_Loop": true, "m_Duration": 0.5, "m_RateOverTime": 20, "m_Bursts": [{"m_Time": 0.25, "m_Count": 5}],
                                 "m_Lifetime": [10, 10], "m_MaxParticles": 200)");
    // 20 per second for 0.5 s gives 10, plus the burst of 5 at 0.25 s. Lifetimes of 10 s mean
    // nothing dies during the test, so the second cycle simply doubles the count.
    Step(25);  // 0.5 s: 10 by the rate, 5 by the burst
    EXPECT_EQ(e->GetParticleCount(), 15);
    Step(25);  // the second cycle
    EXPECT_EQ(e->GetParticleCount(), 30);
    e->Stop();
    Step(10);
    EXPECT_EQ(e->GetParticleCount(), 30) << "stopped emitting; the live ones go on";
}

TEST_F(ParticleTest, TheRingHoldsItsMostAndThePoolGetsItBackEmpty) {
    ParticleEmitter* e = Make(R"("m_PlayOnEnable": false, "m_MaxParticles": 8, "m_Lifetime": [5, 5])");
    EXPECT_EQ(e->GetParticleCount(), 0) << "not playing on enable";
    // Emit() works on an emitter that is not playing. Of the 20 requested only 8 fit, and new
    // particles overwrite the oldest slots.
    e->Emit(20);
    EXPECT_EQ(e->GetParticleCount(), 8) << "the oldest make way";
    e->GetGameObject().SetActive(false);
    EXPECT_EQ(e->GetParticleCount(), 0) << "a recycled effect keeps no particles";
    e->GetGameObject().SetActive(true);
    EXPECT_EQ(e->GetParticleCount(), 0);
}

TEST_F(ParticleTest, GravitySizeAndColourFollowTheirSettingsOverLife) {
    ParticleEmitter* e = Make(R"("m_Bursts": [{"m_Count": 1}], "m_Lifetime": [1, 1], "m_Speed": [0, 0], "m_Size": [0.4, 0.4],
                                 "m_GravityModifier": 1, "m_SizeOverLife": [[0, 1, 0, -1], [1, 0, -1, 0]],
                                 "m_StartColor": "#FF8000", "m_ColorOverLife": {"alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]})");
    const vec3 start = e->GetTransform().GetPosition();
    Step(25);  // half its life
    const ParticleEmitter::Particle* p = nullptr;
    for (const auto& q : e->GetParticles())
        if (q.alive) p = &q;
    ASSERT_NE(p, nullptr);
    EXPECT_LT(p->position.y, start.y - 1.f) << "falling: about g t^2 / 2 = 1.2";
    // The size curve falls from 1 to 0 and stands at 0.5 halfway through the one-second life, so
    // 0.4 becomes 0.2. Alpha fades the same way.
    EXPECT_NEAR(p->currentSize, 0.2f, 0.02f) << "half the size at half its life";
    EXPECT_NEAR(p->color.a, 0.5f, 0.05f);
    EXPECT_NEAR(p->color.g, 0.5f, 0.01f) << "the start colour stays";
}

TEST_F(ParticleTest, AConeSendsParticlesAlongItsAxisAndEachEmitterHasItsOwnRandomSequence) {
    ParticleEmitter* a = Make(R"("m_Bursts": [{"m_Count": 40}], "m_Shape": "Cone", "m_Axis": "Forward", "m_ConeAngle": 20, "m_MaxParticles": 40)");
    // The cosine of 20 degrees is about 0.94. The burst equals the maximum of 40, so every slot
    // holds a moving particle and none has a zero velocity to normalise.
    for (const auto& p : a->GetParticles()) EXPECT_GT(glm::normalize(p.velocity).z, 0.93f) << "within 20 degrees of +z";
    engine::Random::Seed(7);
    const float first = engine::Random::Value();
    // Seeding again rewinds the generator, so the next value is `first` only if creating the
    // emitter and emitting have drawn nothing from it.
    engine::Random::Seed(7);
    ParticleEmitter* b = Make(R"("m_Bursts": [{"m_Count": 40}], "m_MaxParticles": 40)");
    b->Emit(10);
    EXPECT_EQ(engine::Random::Value(), first) << "emitting draws nothing from the world's generator";
    EXPECT_NE(a->GetParticles()[0].velocity, b->GetParticles()[0].velocity) << "and two emitters differ";
}

TEST_F(ParticleTest, AFillBarMapsItsAmountOntoTheFillShaderAndABillboardFacesTheCamera) {
    GameObject* go = MakeObject("Bar");
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetPrimitive(PrimitiveType::Quad);
    auto* bar = go->AddComponent<FillBar>();
    // The shader value is the amount minus 0.5, so 0.25 becomes -0.25. An amount of 3 is first
    // clamped to 1 and gives 0.5. The fallback of 9 lies outside that range and would reveal a
    // missing property.
    bar->SetFillAmount(0.25f);
    EXPECT_FLOAT_EQ(r->GetRenderFloat("_Percent", 9), -0.25f) << "-0.5 .. 0.5 across a unit quad";
    bar->SetFillAmount(3);
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 1);
    EXPECT_FLOAT_EQ(r->GetRenderFloat("_Percent", 9), 0.5f);
    GameObject* camera = MakeObject("Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform().SetEulerAngles({30, 40, 0});
    camera->AddComponent<Camera>();
    go->AddComponent<Billboard>();
    Step(1);
    // Compares quaternion components, so it is stricter than comparing orientations: the negated
    // quaternion, though the same rotation, would fail.
    EXPECT_LT(glm::length(go->GetTransform().GetRotation() - camera->GetTransform().GetRotation()), 1e-4f);
}

class ParticleDrawTest : public testkit::RenderWindowTest {};

TEST_F(ParticleDrawTest, ParticlesDrawAsDiscsInOneDrawPerEmitter) {
    MakeCamera();
    Draw();
    // Taken before the emitter exists, so that whatever an empty scene already costs does not
    // count against it.
    const int before = engine::Renderer::Get()->GetStats().drawCalls;
    EXPECT_EQ(CountLit(), 0);
    GameObject* go = MakeObject("Sparks");
    auto* e = go->AddComponent<ParticleEmitter>();
    e->m_PlayOnEnable = false;
    e->m_Lifetime = {5, 5};
    e->m_Speed = {0, 0};
    e->m_Size = {1, 1};
    e->m_StartColor = Color(1, 0.8f, 0.2f, 1);
    e->Emit(3);
    Draw();
    EXPECT_EQ(engine::Renderer::Get()->GetStats().drawCalls, before + 1) << "three particles, one draw";
    // The start colour is about (255, 204, 51) in bytes, and the limits leave room on each
    // channel. With zero speed the particles stay where they were emitted.
    const Pixel c = Centre();
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.g, 150);
    EXPECT_LT(c.b, 100);
    EXPECT_TRUE(At(2, 2).IsBlack()) << "a disc, not the whole screen";
}

}  // namespace
