// Bullets in flight: what their casts see (coins passed by, the army's trigger, the range wall,
// fast bullets and thin targets, targets they start inside) and what every receiver of a hit
// does with the bullet (the damage contract).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "game/RangeWall.h"
#include "game/gun/GunKit.h"
#include "interactables/Collectibles/Collectible.h"
#include "interactables/Gates/GateDefault.h"
#include "interactables/Interactable.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "interactables/Obstacles/Obstacle.h"

using namespace Vorlek;
using Vorlek::RunnerGenerator::Interactable;
using guntest::GameState;

namespace {

class BulletTest : public guntest::GunTestWorld {
protected:
    void SetUp() override {
        GunTestWorld::SetUp();
        game->m_State = GameState::WaitingTapToPlay;  // the runner's own gun holds its fire
    }
    /// A target: a box on `layer`, with the components given (JSON), its front face at z.
    engine::GameObject* Target(float z, const std::string& layer, const std::string& components, const std::string& tag = "Untagged",
                               float depth = 1) {
        return MakeFrom(R"({"name": "Target", "layer": ")" + layer + R"(", "tag": ")" + tag + R"(", "components": [
            {"type": "BoxCollider", "id": "box", "m_IsTrigger": true, "m_Size": [2, 2, )" + std::to_string(depth) + R"(]})" +
                            (components.empty() ? "" : ", " + components) + "]}",
                        {kX, 1, z + depth / 2});
    }
    Bullet* Shoot(float z = 0, float force = 1500) { return Fire({kX, 1, z}, force); }
    static int Damage(engine::GameObject* target) {
        const auto* module = target->GetComponent<Game::ModuleDamageable>();
        return module ? module->m_DamageCount : -1;
    }
    static constexpr float kX = 40;  // well away from the runner and its range wall
};

constexpr const char* kHealth = R"({"type": "Interactable", "m_Colliders": [{"ref": "box"}]},
                                   {"type": "ModuleDamageable", "m_UseModule": true, "m_HealhType": "Infinity"})";

TEST_F(BulletTest, ABulletStopsOnWhatItHitsHandsOverTheHitAndGoesBackToItsPool) {
    engine::GameObject* target = Target(6, "Interactable", kHealth);
    Bullet* bullet = Shoot();
    ASSERT_NE(bullet, nullptr);
    const int ready = engine::ObjectPool::CountWaiting(bullet->impactParticle);  // the level made some ready
    EXPECT_TRUE(StepUntil([&] { return !bullet->IsInFlight(); }, 50));
    EXPECT_EQ(Damage(target), 1);
    EXPECT_NEAR(bullet->GetTransform().GetPosition().z, 6 - bullet->collideOffset, 1e-3f) << "stopped at the surface, off it by collideOffset";
    EXPECT_EQ(bullet->m_Rb->GetVelocity(), engine::vec3(0));
    EXPECT_EQ(engine::ObjectPool::CountWaiting(bullet->impactParticle), std::max(ready - 1, 0)) << "the impact effect is out";
    Step(200);  // 3.5 s later it is back in its pool
    EXPECT_EQ(engine::ObjectPool::CountWaiting(bullet->impactParticle), std::max(ready, 1));
}

TEST_F(BulletTest, CoinsArePassedByAndWhatLiesBehindThemIsHit) {
    engine::GameObject* coin = Target(3, "Collectible", R"({"type": "CollectibleMoney", "m_Colliders": [{"ref": "box"}]})", "Money", 0.5f);
    engine::GameObject* behind = Target(5, "Interactable", kHealth);
    Bullet* bullet = Shoot();
    EXPECT_TRUE(StepUntil([&] { return !bullet->IsInFlight(); }, 50));
    EXPECT_TRUE(coin->IsActiveSelf());
    EXPECT_EQ(Damage(behind), 1) << "the bullet flew on through the coin";
    EXPECT_GT(bullet->GetTransform().GetPosition().z, 4.5f);
}

TEST_F(BulletTest, TheArmysTriggerTakesABulletBackAtOnceWithoutDamage) {
    // A bullet meeting the army's own trigger (tag "StickmanArmy", on its layer or on the default
    // one as its reach over the belt is) on an object that could be damaged: it vanishes and
    // deals nothing.
    for (const char* layer : {"Army", "Default"}) {
        engine::GameObject* army = Target(4, layer, kHealth, "StickmanArmy");
        Bullet* bullet = Shoot();
        bullet->m_ImpactLayers.value |= engine::Layers::GetMask({"Default", layer}).value;
        const int ready = engine::ObjectPool::CountWaiting(bullet->impactParticle);
        engine::GameObject* pad = Target(2, "Default", kHealth);  // a pad on the default layer: not hit
        EXPECT_TRUE(StepUntil([&] { return !bullet->IsInFlight(); }, 50)) << layer;
        EXPECT_EQ(Damage(army), 0) << layer;
        EXPECT_EQ(Damage(pad), 0) << layer;
        EXPECT_EQ(engine::ObjectPool::CountWaiting(bullet->impactParticle), ready) << layer;
        EXPECT_TRUE(engine::FindObjectsOfType<engine::PooledObject>().empty()) << "no impact either";
        engine::DestroyNow(army);
        engine::DestroyNow(pad);
    }
}

TEST_F(BulletTest, TheRangeWallTakesBulletsBackWithoutAnImpact) {
    Target(5, "RangeWall", R"({"type": "RangeWall"})");
    Bullet* bullet = Shoot();
    EXPECT_TRUE(StepUntil([&] { return !bullet->IsInFlight(); }, 50));
    EXPECT_TRUE(engine::FindObjectsOfType<engine::PooledObject>().empty()) << "no impact effect on the range wall";
}

TEST_F(BulletTest, AFastBulletNeverPassesThroughAThinTarget) {
    // 600 units a second: 12 units in one physics step, past a target 5 centimetres thick.
    engine::GameObject* thin = Target(9, "Interactable", kHealth, "Untagged", 0.05f);
    for (int i = 0; i < 20; ++i) {
        Bullet* bullet = Fire({kX - 0.8f + 0.08f * static_cast<float>(i), 1, 0.01f * static_cast<float>(i)}, 30000);
        EXPECT_TRUE(StepUntil([&] { return !bullet->IsInFlight(); }, 10));
        EXPECT_LT(bullet->GetTransform().GetPosition().z, 9) << "stopped in front of it";
    }
    EXPECT_EQ(Damage(thin), 20);
}

TEST_F(BulletTest, WhatTheBulletStartsInsideIsNotHit) {
    engine::GameObject* around = Target(-1, "Interactable", kHealth, "Untagged", 3);  // z -1 .. 2
    engine::GameObject* ahead = Target(8, "Interactable", kHealth);
    Bullet* bullet = Shoot(0);
    EXPECT_TRUE(StepUntil([&] { return !bullet->IsInFlight(); }, 50));
    EXPECT_EQ(Damage(around), 0);
    EXPECT_EQ(Damage(ahead), 1);
}

TEST_F(BulletTest, ABulletThatHitsWhatCannotBeDamagedStillGoesBack) {
    // A bare surface, and an interactable without a usable damage module (a pad, the finish):
    // neither returns the bullet itself, and none is left hanging where it stopped.
    const struct {
        const char* what;
        std::string components;
    } cases[] = {{"a bare surface", ""},
                 {"an interactable without a module", R"({"type": "Interactable", "m_Colliders": [{"ref": "box"}]})"},
                 {"a module not in use", R"({"type": "Interactable"}, {"type": "ModuleDamageable", "m_UseModule": false})"}};
    for (const auto& c : cases) {
        engine::GameObject* target = Target(5, "Interactable", c.components);
        Bullet* bullet = Shoot();
        EXPECT_TRUE(StepUntil([&] { return !bullet->IsInFlight(); }, 50)) << c.what;
        engine::DestroyNow(target);
    }
}

// Nothing in front of it (past the range wall, off the track): the bullet flies on only until its
// flight time is up, then waits in its pool, and a bullet reused from it gets its whole time again.
TEST_F(BulletTest, ABulletThatHitsNothingGoesBackToItsPoolWhenItsFlightTimeIsUp) {
    Bullet* bullet = Shoot();
    ASSERT_NE(bullet, nullptr);
    bullet->m_MaxFlightSeconds = 1;
    Step(45);
    EXPECT_TRUE(bullet->IsInFlight()) << "still within its flight time";
    EXPECT_TRUE(StepUntil([&] { return !bullet->IsInFlight(); }, 60));
    bullet->GetGameObject().SetActive(true);
    bullet->Launch(1500);
    Step(45);
    EXPECT_TRUE(bullet->IsInFlight()) << "a reused bullet starts its flight time over";
}

TEST_F(BulletTest, AReusedBulletStartsAtRestAndWithoutGravity) {
    Bullet* bullet = Shoot(0, 1500);
    bullet->FallAndDeactive(0.2f);
    EXPECT_TRUE(bullet->m_Rb->GetUseGravity());
    Step(12);
    EXPECT_FALSE(bullet->IsInFlight()) << "back in the pool after the delay";
    bullet->GetGameObject().SetActive(true);
    EXPECT_EQ(bullet->m_Rb->GetVelocity(), engine::vec3(0));
    EXPECT_FALSE(bullet->m_Rb->GetUseGravity());
    bullet->BounceBack();
    EXPECT_TRUE(bullet->m_Rb->GetUseGravity());
    Step(1);
    const engine::vec3 v = bullet->m_Rb->GetVelocity();
    EXPECT_GT(v.z, 1800 * 0.02f - 1) << "thrown forward by 1800..2499 and up by 300..499 for a step";
    EXPECT_LT(v.z, 2500 * 0.02f);
    EXPECT_GT(v.y, 300 * 0.02f - 1);
}

TEST_F(BulletTest, EveryReceiverDecidesWhatAHitDoesAndTheBulletGoesBack) {
    // A hit straight on each kind of receiver (as a bullet's cast hands it over): what it takes
    // and whether the receiver itself returns the bullet.
    runnertest::SetUpgrade("Damage", 2);
    const struct Case {
        const char* what;
        std::string components;
        int damageCount;     // the damage module's count after one hit (-1: no module)
        bool returnsBullet;  // the receiver returns the bullet itself
    } cases[] = {
        {"an interactable with health", kHealth, 1, true},
        {"an interactable without a module", R"({"type": "Interactable"})", -1, false},
        {"a number gate without a module", R"({"type": "GateDefault"})", -1, true},
        {"a number gate with a module", R"({"type": "GateDefault"}, {"type": "ModuleDamageable", "m_UseModule": true})", 1, true},
        {"an obstacle without a module", R"({"type": "Obstacle"})", -1, true},
        {"an obstacle with health", R"({"type": "Obstacle"}, {"type": "ModuleDamageable", "m_UseModule": true, "m_HealhType": "Health"})", 1, true},
        {"a collectible", R"({"type": "Collectible"})", -1, true},
        {"a coin", R"({"type": "CollectibleMoney"}, {"type": "ModuleDamageable", "m_UseModule": true})", 0, true},
        {"a soldier card", R"({"type": "CollectibleSoldierCard"}, {"type": "ModuleDamageable", "m_UseModule": true})", 1, true},
        {"the range wall", R"({"type": "RangeWall"})", -1, true},
    };
    for (const Case& c : cases) {
        engine::GameObject* target = Target(5, "Interactable", c.components);
        Bullet* bullet = Shoot(-20);
        IDamageable* receiver = target->GetComponent<IDamageable>();
        ASSERT_NE(receiver, nullptr) << c.what;
        Step(1);  // the receivers' first frame
        receiver->TakeDamage(bullet, {kX, 1, 5});
        EXPECT_EQ(Damage(target), c.damageCount) << c.what;
        EXPECT_EQ(!bullet->IsInFlight(), c.returnsBullet) << c.what;
        bullet->Deactive();
        engine::DestroyNow(target);
    }
    // A gate's value rises by its step with every hit, with or without a module.
    engine::GameObject* gate = Target(5, "Gate", R"({"type": "GateDefault", "m_Value": -1, "m_IncreaseMultiplier": 0.5})");
    Step(1);
    for (int i = 0; i < 3; ++i) gate->GetComponent<RunnerGenerator::GateDefault>()->TakeDamage(Shoot(-20), {kX, 1, 5});
    EXPECT_FLOAT_EQ(gate->GetComponent<RunnerGenerator::GateDefault>()->m_Value, 0.5f);
}

}  // namespace
