/*
 * Checks the step that spawns a copy of a template: where the copy appears, how it is turned, who
 * its parent is and how long it lives. The fixture places the player, a target and a parent at
 * different positions and angles, so each position mode has a result of its own. Every step made
 * by AddSpawn() reports its copies through OnSpawn into one shared list, which the tests read
 * after Play(). Pooled steps get their pool in the first Step(), so pool settings have to be in
 * place before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Math.h"
#include "engine/feedback/FeedbackObjectPool.h"
#include "engine/serialize/TemplateLibrary.h"
#include "feedbacks/VorlekFeedbackInstantiateObject.h"
#include "game/feedbacks/FeedbackTestKit.h"

using Vorlek::Feedbacks::VorlekFeedbackInstantiateObject;
using engine::vec3;
using Mode = VorlekFeedbackInstantiateObject::PositionModes;

namespace {

/// Rotations compared by what they do to the axes (q and -q are the same turn).
::testing::AssertionResult SameRotation(const engine::quat& a, const engine::quat& b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so 0.9999
    // accepts a difference of about 1.6 degrees. The Euler angles below serve only the failure
    // message.
    if (std::abs(glm::dot(a, b)) > 0.9999f) return ::testing::AssertionSuccess();
    const vec3 ea = engine::QuatToEuler(a), eb = engine::QuatToEuler(b);
    return ::testing::AssertionFailure() << "(" << ea.x << ", " << ea.y << ", " << ea.z << ") vs (" << eb.x << ", " << eb.y << ", " << eb.z << ")";
}

class SpawnFeedbackTest : public gametest::FeedbackTestWorld {
protected:
    void SetUp() override {
        FeedbackTestWorld::SetUp();
        // The steps refer to the template by name, so the text is registered here, before a test
        // adds or plays one.
        World().GetTemplates().RegisterTemplateText("Puff", R"({ "name": "Puff" })");
        m_Player->GetTransform().SetPosition({5, 0, 0});
        m_Player->GetTransform().SetEulerAngles({0, 90, 0});
        m_Target = MakeObject("Target");
        m_Target->GetTransform().SetPosition({0, 0, 7});
        m_Target->GetTransform().SetEulerAngles({0, 45, 0});
        m_Parent = MakeObject("Parent");
        m_Parent->GetTransform().SetPosition({0, 3, 0});
        m_Parent->GetTransform().SetEulerAngles({0, 10, 0});
    }
    // Fills in the sources of all modes at once, so a test only has to choose a mode. The pool
    // size has an effect only when `pooled` is true.
    VorlekFeedbackInstantiateObject& AddSpawn(bool pooled = false, int poolSize = 5) {
        auto step = std::make_unique<VorlekFeedbackInstantiateObject>();
        step->TemplateToInstantiate = engine::TemplateRef("Puff");
        step->TargetTransform = &m_Target->GetTransform();
        step->m_Parent = &m_Parent->GetTransform();
        step->TargetPosition = {1, 1, 1};
        step->m_TargetRotation = {0, 30, 0};
        step->VfxCreateObjectPool = pooled;
        step->VfxObjectPoolSize = poolSize;
        auto& ref = static_cast<VorlekFeedbackInstantiateObject&>(m_Player->AddStep(std::move(step)));
        ref.OnSpawn.Add([this](engine::GameObject* go) { m_Spawned.push_back(go); });
        return ref;
    }
    engine::GameObject* m_Target = nullptr;
    engine::GameObject* m_Parent = nullptr;
    // Collects the copies of all steps in the order they are spawned. The pointers do not keep a
    // copy alive, so a test that waits for a removal needs a Ref.
    std::vector<engine::GameObject*> m_Spawned;
};

// LocalPosition expects the parent's own position and a turn of 10 + 30 = 40 degrees. Script takes
// its position from the argument of Play() and its turn from m_TargetRotation. All turns are about
// y, so the parent's 10 degrees simply add up: WorldPosition ends at 10 + 30 = 40 in the world and
// LocalPosition at 10 + 40 = 50.
TEST_F(SpawnFeedbackTest, PositionsAndRotationsPerMode) {
    const vec3 offset{0, 1, 0};
    struct Case {
        Mode mode;
        vec3 position;  // before the offset
        vec3 euler;
    };
    const Case cases[] = {
        {Mode::FeedbackPosition, {5, 0, 0}, {0, 90, 0}},
        {Mode::Transform, {0, 0, 7}, {0, 45, 0}},
        {Mode::WorldPosition, {1, 1, 1}, {0, 30, 0}},
        {Mode::LocalPosition, {0, 3, 0}, {0, 40, 0}},
        {Mode::Script, {2, 0, 0}, {0, 30, 0}},
    };
    auto& step = AddSpawn();
    step.VfxPositionOffset = offset;
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        step.PositionMode = c.mode;
        step.m_RotationMode = c.mode;
        // Copies from earlier cases still exist, so the list is emptied to make index 0 the copy
        // of this play.
        m_Spawned.clear();
        m_Player->Play(vec3(2, 0, 0));
        ASSERT_EQ(m_Spawned.size(), 1u);
        const engine::Transform& t = m_Spawned[0]->GetTransform();
        const vec3 p = t.GetPosition();
        EXPECT_NEAR(glm::length(p - (c.position + offset)), 0, 1e-4) << p.x << " " << p.y << " " << p.z;
        // A new copy under m_Parent starts with the parent's turn and is turned on about its own axes.
        EXPECT_TRUE(SameRotation(t.GetRotation(), m_Parent->GetTransform().GetRotation() * engine::EulerToQuat(c.euler)));
        EXPECT_EQ(t.GetParent(), &m_Parent->GetTransform()) << "unpooled copies go under m_Parent";
    }
}

TEST_F(SpawnFeedbackTest, APooledCopyIsTurnedFromItsRestEveryTimeNotFurther) {
    // A pool of one forces every play to reuse the same object. Turning it on from where it was
    // left would give 30, 60 and 90 degrees instead of 30 each time.
    auto& step = AddSpawn(true, 1);
    step.m_RotationMode = Mode::WorldPosition;
    Step();
    ASSERT_NE(step.GetObjectPool(), nullptr);
    EXPECT_EQ(step.GetObjectPool()->GetGameObject().GetName(), "FeedbackObjectPool");
    for (int play = 0; play < 3; ++play) {
        m_Spawned.clear();
        m_Player->Play();
        ASSERT_EQ(m_Spawned.size(), 1u);
        EXPECT_TRUE(m_Spawned[0]->IsActiveSelf());
        EXPECT_TRUE(SameRotation(m_Spawned[0]->GetTransform().GetRotation(), engine::EulerToQuat({0, 30, 0}))) << "play " << play;
        m_Spawned[0]->SetActive(false);  // the effect ends: back to the pool
    }
}

// Neither copy is switched off, so the third play finds both in use. It must leave the list and
// GetLastSpawned() at the second copy.
TEST_F(SpawnFeedbackTest, APoolWithNoFreeCopySpawnsNothingAndCallsNoOne) {
    auto& step = AddSpawn(true, 2);
    Step();
    m_Player->Play();
    m_Player->Play();
    EXPECT_EQ(m_Spawned.size(), 2u);
    m_Player->Play();
    EXPECT_EQ(m_Spawned.size(), 2u);
    EXPECT_EQ(step.GetLastSpawned(), m_Spawned[1]);
}

TEST_F(SpawnFeedbackTest, APoolSizeOfZeroOrLessHoldsOneCopy) {
    auto& step = AddSpawn(true, 0);
    Step();
    ASSERT_NE(step.GetObjectPool(), nullptr);
    EXPECT_EQ(step.GetObjectPool()->GetObjects().size(), 1u);
}

// Twenty frames are 0.4 s, short of the 0.5 s lifetime, and thirty are 0.6 s, past it. A lifetime
// of 0 means the copy is not removed. The steps spawn in the order they were added, so index 0
// belongs to the first.
TEST_F(SpawnFeedbackTest, UnpooledCopiesAreRemovedAfterTheirLifetime) {
    auto& step = AddSpawn();
    step.m_UnpooledLifetime = 0.5f;
    auto& kept = AddSpawn();
    kept.m_UnpooledLifetime = 0;
    Step();
    m_Player->Play();
    ASSERT_EQ(m_Spawned.size(), 2u);
    // References are taken while both copies exist; the pointers in m_Spawned would dangle after
    // the removal.
    engine::Ref<engine::GameObject> temporary = m_Spawned[0], lasting = m_Spawned[1];
    Step(20);
    EXPECT_TRUE(temporary);
    Step(10);
    EXPECT_FALSE(temporary);
    EXPECT_TRUE(lasting);
}

TEST_F(SpawnFeedbackTest, AMissingTransformIsReportedOnceAndSpawnsNothing) {
    auto& step = AddSpawn();
    step.PositionMode = Mode::Transform;
    step.TargetTransform = nullptr;
    Step();
    ExpectError("Feedbacks: VorlekFeedbackInstantiateObject: the position mode Transform needs a TargetTransform; nothing is spawned", 1);
    // Two plays against one expected error show that the report is not repeated, while the spawn
    // is refused both times.
    m_Player->Play();
    m_Player->Play();
    EXPECT_TRUE(m_Spawned.empty());
}

TEST_F(SpawnFeedbackTest, ThePoolLivesInThePlayersSceneAndIsRebuiltOnInitialisation) {
    engine::Scene* other = World().GetScenes().CreateScene("Other");
    auto& step = AddSpawn(true, 2);
    // Made active before the first Step(), so the pool is built while another scene is active and
    // has to follow the player's scene instead.
    engine::Scenes::SetActive(other);  // a level loaded beside the player's scene
    Step();
    ASSERT_NE(step.GetObjectPool(), nullptr);
    EXPECT_EQ(step.GetObjectPool()->GetGameObject().GetScene(), m_Player->GetGameObject().GetScene());
    EXPECT_EQ(engine::Scenes::GetActive(), other) << "the active scene is put back";
}

}  // namespace
