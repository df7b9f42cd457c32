// Obstacles: the push-back, the lock's plates, the shooting-gallery figure's health bar and fall,
// and the hexagon's hop.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Objects.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/PathFollower.h"
#include "feedbacks/VorlekFeedbackPosition.h"
#include "game/gun/GunKit.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "interactables/Obstacles/Obstacle.h"

using namespace Vorlek;
using namespace Vorlek::RunnerGenerator;
using HealthType = Vorlek::Game::ModuleDamageable::HealthType;

namespace {

// Checks how obstacles answer hits and touches: locks drop plates until they open, a touched
// obstacle turns the runner back, figures lower a health bar and fall, and the hexagon hops.
// Damage goes from a hit through the obstacle to its ModuleDamageable, whose health decides when
// the state becomes Broken. Upgrades set the bullet's damage and the health of hit-count
// obstacles, so they must be in place before the obstacle is made. Later effects, such as
// animation or a falling plate, are read after stepping the world.
class ObstacleTest : public guntest::GunTestWorld {
protected:
    void SetUp() override {
        GunTestWorld::SetUp();
        game->m_State = guntest::GameState::WaitingTapToPlay;  // the runner's own gun holds its fire
    }
    void Hit(Interactable& target) { target.TakeDamage(Fire({40, 1, 0}), target.GetTransform().GetPosition()); }
    /// A lock of `hits` hits with `plates` plates.
    ObstacleGateLock* Lock(float hits, int plates) {
        // Two lists grow side by side: the plates as child objects with ids p0, p1 and so on, and
        // the references by which the lock finds them. The comma goes before every entry but the
        // first, since JSON allows none at the end; with no plates both lists are empty and still
        // valid.
        std::string plateList, children;
        for (int i = 0; i < plates; ++i) {
            plateList += std::string(i ? ", " : "") + R"({"ref": "p)" + std::to_string(i) + R"("})";
            children += std::string(i ? ", " : "") + R"({"name": "Plate)" + std::to_string(i) + R"(", "id": "p)" + std::to_string(i) +
                        R"(", "components": [{"type": "MeshRenderer", "m_Mesh": "cube"}]})";
        }
        engine::GameObject* go = MakeFrom(R"({"name": "Lock", "layer": "Interactable", "components": [
            {"type": "BoxCollider", "id": "box", "m_IsTrigger": true},
            {"type": "ObstacleGateLock", "m_Colliders": [{"ref": "box"}], "m_Plates": [)" + plateList + R"(]},
            {"type": "ModuleDamageable", "m_UseModule": true, "m_HealhType": "HitCount", "m_MaxHitCount": )" + std::to_string(hits) + R"(}],
            "children": [)" + children + "]}", {40, 0, 20});
        // The lock chooses which plates to show as it starts up, so it gets a step before a test
        // looks.
        Step(1);
        return go->GetComponent<ObstacleGateLock>();
    }
};

// The number shown is the whole part of the hit count, limited by the plates there are: 2.5 hits
// with 5 plates show 2, and 6 hits with 4 plates show 4. Plates are used from the front of the
// list and the rest are switched off.
TEST_F(ObstacleTest, ALockShowsAPlatePerHitAndDropsOneAtEachHit) {
    const struct {
        float hits;
        int plates, shown;
    } cases[] = {{3, 5, 3}, {2.5f, 5, 2}, {6, 4, 4}, {1, 1, 1}};
    for (const auto& c : cases) {
        ObstacleGateLock* lock = Lock(c.hits, c.plates);
        EXPECT_EQ(int(lock->tempList.size()), c.shown) << c.hits << " hits, " << c.plates << " plates";
        for (int i = 0; i < c.plates; ++i) EXPECT_EQ(lock->m_Plates[std::size_t(i)]->GetGameObject().IsActiveSelf(), i < c.shown);
        engine::DestroyNow(&lock->GetGameObject());
    }

    ObstacleGateLock* lock = Lock(3, 5);
    // Kept before the hit, because the hit takes this plate out of the list.
    engine::Transform* first = lock->tempList.front().Get();
    Hit(*lock);
    EXPECT_EQ(lock->tempList.size(), 2u);
    ASSERT_NE(first->GetGameObject().GetComponent<engine::Rigidbody>(), nullptr) << "the plate falls as a body";
    EXPECT_NE(first->GetGameObject().GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(first->GetGameObject().GetLayer(), 2) << "and no longer stops bullets";
    // Compared for any change, not for a lower height, since a thrown plate may still be rising
    // after ten steps.
    const float y = first->GetPosition().y;
    Step(10);
    EXPECT_NE(first->GetPosition().y, y) << "thrown off";
    EXPECT_TRUE(lock->m_Colliders[0]->IsEnabled()) << "still locked";
    // With both upgrades at 1 a bullet takes one of the three hits, so the last plate and the last
    // health go together.
    Hit(*lock);
    Hit(*lock);
    EXPECT_TRUE(lock->tempList.empty());
    EXPECT_FALSE(lock->m_Colliders[0]->IsEnabled()) << "open: it no longer blocks";
    EXPECT_EQ(lock->m_State, Interactable::State::Broken) << "three hits broke it";
    // The raw pointer would dangle once the plate is destroyed, while the Ref then tests false. It
    // has to be made while the plate still exists. The 250 steps of 0.02 s are the 5 seconds, on
    // top of the ten steps already run.
    engine::Ref<engine::Transform> gone(first);
    Step(250);
    EXPECT_FALSE(gone) << "a fallen plate is gone 5 seconds later";
}

// Opening depends on the plates and breaking on the health. With no plates left to drop, the first
// hit opens the lock while four of its five hits remain.
TEST_F(ObstacleTest, ALockWithoutPlatesOpensAtTheFirstHit) {
    ObstacleGateLock* lock = Lock(5, 0);
    Hit(*lock);
    EXPECT_FALSE(lock->m_Colliders[0]->IsEnabled());
    EXPECT_EQ(lock->m_State, Interactable::State::None) << "opened, not broken: its health remains";
}

TEST_F(ObstacleTest, TouchingAnObstaclePushesTheRunnerBackOnlyWhileItShoots) {
    game->m_State = guntest::GameState::Playing;
    // Shooter comes last on purpose: the follower is not reset between rounds, so a Backward
    // direction set earlier could carry over into the states that must not push.
    for (RunnerState state : {RunnerState::Clash, RunnerState::Finish, RunnerState::Shooter}) {
        // A new obstacle for each state, because a touch switches its collider off. Its layer and
        // tag lists name the army, which lets the runner's body count as a valid touch.
        engine::GameObject* go = MakeFrom(R"({"name": "Rock", "components": [{"type": "BoxCollider", "id": "box", "m_IsTrigger": true},
            {"type": "ObstacleSpeeder", "m_InteractionLayers": ["Army"], "m_InteractionTags": ["StickmanArmy"], "m_Colliders": [{"ref": "box"}]}]})");
        rig.runner->m_RunnerState = state;
        go->GetComponent<Obstacle>()->OnTriggerEnter(*rig.body);
        EXPECT_EQ(rig.follower->GetDirection() == engine::FollowDirection::Backward, state == RunnerState::Shooter) << static_cast<int>(state);
        EXPECT_FALSE(go->GetComponent<engine::BoxCollider>()->IsEnabled()) << "touched once";
    }
}

// The bar maps the remaining share of health onto -2 .. 3. For Health, 70 of 100 gives -2 + 3.5 =
// 1.5. For HitCount the full health is 4 hits x damage 2 x fire rate 1.5 = 12 and a bullet takes
// 3, so the bar shows -2 + 3.75 = 1.75; dividing by m_MaxHealth would give a far lower bar.
TEST_F(ObstacleTest, TheFiguresBarFollowsItsHealthByTheFullHealthOfItsType) {
    const struct Case {
        const char* type;
        float maxHealth, hits, damageUpgrade, fireRateUpgrade;
        float barAfterOneHit;  // remapped -2 .. 3
    } cases[] = {
        {"Health", 100, 5, 30, 1, -2 + 5 * 0.7f},     // 70 of 100
        {"HitCount", 100, 4, 2, 1.5f, -2 + 5 * 0.75f},  // 9 of 12: the hit count's own full health, not m_MaxHealth
        {"Infinity", 100, 5, 1, 1, 3},                  // never lower
    };
    for (const Case& c : cases) {
        // Set before the figure is made, since its hit-count health is worked out from these two
        // upgrades.
        runnertest::SetUpgrade("Damage", c.damageUpgrade);
        runnertest::SetUpgrade("FireRate", c.fireRateUpgrade);
        engine::GameObject* go = MakeFrom(R"({"name": "Figure", "template": "GalleryFigure", "components": [
            {"type": "ObstacleEnemy", "m_BarRemap": [-2, 3]},
            {"type": "ModuleDamageable", "m_HealhType": ")" + std::string(c.type) + R"(", "m_MaxHealth": )" + std::to_string(c.maxHealth) +
                                              R"(, "m_MaxHitCount": )" + std::to_string(c.hits) + "}]}",
                                          {40, 0, 20});
        auto* figure = go->GetComponent<ObstacleEnemy>();
        Step(1);
        EXPECT_FLOAT_EQ(figure->BarValue(), 3) << c.type << ": full";
        Hit(*figure);
        EXPECT_NEAR(figure->BarValue(), c.barAfterOneHit, 1e-4f) << c.type;
        engine::DestroyNow(go);
    }
}

TEST_F(ObstacleTest, TheFigureAimsTurnedAndFallsWhenItBreaks) {
    engine::GameObject* go = MakeFrom(R"({"name": "Figure", "template": "GalleryFigure", "components": [{"type": "ObstacleEnemy", "m_Type": "Aiming"},
        {"type": "ModuleDamageable", "m_HealhType": "Health", "m_MaxHealth": 2}]})");
    auto* figure = go->GetComponent<ObstacleEnemy>();
    engine::Animator* animator = figure->m_Animator.Get();
    // Read before the first step, because the turn happens when the figure starts up.
    const engine::quat before = animator->GetTransform().GetLocalRotation();
    Step(2);
    EXPECT_EQ(animator->GetInteger("State"), 1);
    EXPECT_EQ(animator->GetCurrentState(), "Aiming");
    // Multiplying by the inverse of the old rotation leaves just the turn made since. The angle
    // has no sign, so this checks its size and not its direction. Repeating it five steps later
    // would show 120 or more if the turn were applied again.
    const engine::quat turn = glm::inverse(before) * animator->GetTransform().GetLocalRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 60, 0.01f) << "turned 60 degrees about its own up, once";
    Step(5);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(before) * animator->GetTransform().GetLocalRotation())), 60, 0.01f);
    // Health is 2 and a bullet does 1, so the second hit breaks the figure. Its type changes to
    // Death at once; the animator follows over the next steps.
    Hit(*figure);
    Hit(*figure);
    EXPECT_EQ(figure->m_Type, ObstacleEnemy::Type::Death);
    EXPECT_FALSE(figure->m_Colliders[0]->IsEnabled()) << "a fallen figure blocks nothing";
    Step(2);
    EXPECT_EQ(animator->GetInteger("State"), 2);
    EXPECT_EQ(animator->GetCurrentState(), "Death");
}

// The feedback's peak is set from the hit just before it plays: a melee hit of 4 gives a
// RemapCurveOne of 4 / 2 = 2. The hit is counted by the damage module as well.
TEST_F(ObstacleTest, AHexagonHopsAsHighAsHalfTheHit) {
    engine::GameObject* go = Make("Hexagon", {40, 0, 20});
    auto* hexagon = go->GetComponent<ObstacleHexagon>();
    Step(1);
    hexagon->TakeDamage(4.f);
    auto* hop = hexagon->m_WaveAttackHitFB->GetStep<Feedbacks::VorlekFeedbackPosition>();
    ASSERT_NE(hop, nullptr);
    EXPECT_FLOAT_EQ(hop->RemapCurveOne, 2);
    EXPECT_TRUE(hexagon->m_WaveAttackHitFB->IsPlaying());
    EXPECT_EQ(hexagon->m_ModuleDamageable->m_DamageCount, 1);
}

}  // namespace
