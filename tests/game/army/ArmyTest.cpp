// The army: formation slots, stickmen and their levels, joins and slot changes, the stickman and
// minion gates, enemies, cube obstacles, the army's end-of-level rules and the clash's end. Built
// on the gun tests' world (the real runner template with its army and formation, the game state
// Playing, upgrades at 1), with small stickman data of our own where the numbers matter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/pool/ObjectPool.h"
#include "game/Bullet.h"
#include "game/CubeObstacle.h"
#include "game/CubeWaveAttack.h"
#include "game/EnemyStickmanArmy.h"
#include "game/EnemyStickmanContoller.h"
#include "game/FriendStickmanArmy.h"
#include "game/LoopLists.h"
#include "game/MinionController.h"
#include "game/MinionSpawnerGate.h"
#include "game/StickmanController.h"
#include "game/StickmanData.h"
#include "game/StickmanEvolveGate.h"
#include "game/StickmanSpawnerGate.h"
#include "game/WeaponPointPositioner.h"
#include "game/gun/GunKit.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "runner/Runner.h"

using Vorlek::Game::WeaponPointPositioner;
using Vorlek::RunnerGenerator::RunnerState;
using GameState = Vorlek::Managers::GameManager::State;

namespace {

// Adds small stickman data and helpers to the gun tests' world. The tests reach the runner and its
// army through `rig` and the game state through `game`, often call a component's method directly,
// then step frames so that its per-frame work catches up before they check.
class ArmyTest : public guntest::GunTestWorld {
protected:
    void SetUp() override {
        // The base comes first, because the assets below are registered in the world it sets up.
        GunTestWorld::SetUp();
        // Thresholds 0, 10, 20, 30: levels 1 to 3 and the ceiling.
        for (int t : {0, 10, 20, 30})
            World().GetAssets().RegisterAssetText("TestStickman_" + std::to_string(t),
                                                  R"({"type": "StickmanData", "m_StickmanHealth": 10, "m_StickmanScaleMultiplier": 0.2,
                                                      "m_HitDamage": 4, "m_StickmanMuscleValue": )" +
                                                      std::to_string(t) + "}");
    }

    /// A stickman with the test data (and its health module), standing at `position`.
    StickmanController* MakeStickman(bool collectible = false, int level = 1, const engine::vec3& position = engine::vec3(0, 0, 40)) {
        // The three levels share one model child, so a scale check reads the same object whatever
        // the level. There is one data record more than there are models: the fourth gives level 3
        // its upper end, 30.
        engine::GameObject* go = MakeFrom(R"({"name": "S", "tag": "Stickman", "layer": "Collectible", "children": [{"name": "Model", "id": "model"}],
            "components": [{"type": "BoxCollider", "id": "body", "m_IsTrigger": true},
              {"type": "ModuleDamageable", "id": "health", "m_UseModule": true, "m_HealhType": "Health"},
              {"type": "StickmanController", "m_Collectible": )" +
                                              std::string(collectible ? "true" : "false") + R"(, "m_StickmanLevel": )" + std::to_string(level) +
                                              R"(, "m_DamageModule": {"ref": "health"}, "m_Collider": {"ref": "body"}, "m_Colliders": [{"ref": "body"}],
               "m_StickmanObjects": [{"ref": "model"}, {"ref": "model"}, {"ref": "model"}],
               "m_StickmanDataList": [{"asset": "TestStickman_0"}, {"asset": "TestStickman_10"}, {"asset": "TestStickman_20"}, {"asset": "TestStickman_30"}]}]})",
                                              position);
        // One frame runs before the component is handed out, so callers can read start-up results
        // such as m_HitPoint at once. Anything that start-up depends on must be set before
        // MakeStickman is called.
        Step(1);
        return go ? go->GetComponent<StickmanController>() : nullptr;
    }

    /// How many objects of each name the world holds.
    std::map<std::string, int> CountByName() {
        std::map<std::string, int> counts;
        // Counting by name lets two snapshots be compared name by name, where a bare total could
        // hide one object made behind another that ended.
        World().ForEachObject([&](engine::GameObject& go) { ++counts[go.GetName()]; });
        return counts;
    }

    std::vector<WeaponPointPositioner*> Slots() const {
        // Keeps the order of m_WeaponPoints, which the free-slot test relies on to work out which
        // slot should be found first.
        std::vector<WeaponPointPositioner*> slots;
        for (const auto& s : rig.army->m_WeaponPoints) slots.push_back(s.Get());
        return slots;
    }
};

// --- formation slots ------------------------------------------------------------------------------

TEST(SlotSqueeze, SlotsMoveByTheWorkedNumbersAndNeverJump) {
    // The runner's x, as a share of the boundary, is the share of the gap to that side's boundary
    // that a slot covers. To the right, offset 1 at x 2 has a gap of 14 and moves 14 x 2 / 15, to
    // 2.87. To the left, offset 1 at x -3 has a gap of 16 and moves 16 x 3 / 15 = 3.2, to -2.2. A
    // slot on the boundary has no gap and stays.
    struct Case {
        float offset, runnerX, boundary, expected;
        const char* what;
    } cases[] = {
        {1, 0, 15, 1, "at the centre every slot sits at its offset"},
        {-1, 0, 15, -1, ""},
        {1, 2, 15, 1 + 14 * 2 / 15.f, "right: about 2.87"},
        {-1, 2, 15, -1 + 16 * 2 / 15.f, "right: about 1.13"},
        {1, -3, 15, 16 * 12 / 15.f - 15, "left past the threshold: -2.2"},
        {-1, -3, 15, 14 * 12 / 15.f - 15, "left past the threshold: -3.8"},
        {0, 5, 15, 5, "a centre slot follows the runner"},
        {0, -5, 15, -5, ""},
        {15, 3, 15, 15, "a slot at the boundary stays put"},
        {1, 2, 0, 3, "a boundary of 0 divides by nothing: the slot follows"},
    };
    for (const Case& c : cases) EXPECT_NEAR(WeaponPointPositioner::SqueezedOffset(c.offset, c.runnerX, c.boundary, 2), c.expected, 1e-4f) << c.what;
    // Between 0 and -threshold the two squeezes blend: no step anywhere on the way left.
    for (float a : {-1.5f, 1.f, 1.5f}) {
        // Walks left in steps of 0.01 past the threshold of 2. Carrying the right-hand formula on
        // to x -2 and swapping there would throw offset 1.5 from -0.3 to -0.7, a jump of 0.4
        // against the 0.03 allowed here.
        float last = WeaponPointPositioner::SqueezedOffset(a, 0, 15, 2);
        for (float x = -0.01f; x > -4; x -= 0.01f) {
            const float now = WeaponPointPositioner::SqueezedOffset(a, x, 15, 2);
            EXPECT_LT(std::abs(now - last), 0.03f) << "offset " << a << " at runner x " << x;
            last = now;
        }
    }
}

TEST_F(ArmyTest, TheAimFollowsTheSwipeUpToTheLargestAngle) {
    WeaponPointPositioner* slot = Slots().front();
    ASSERT_NE(slot, nullptr);
    EXPECT_FLOAT_EQ(slot->AimAngle(10), 45) << "10 x 10 is 100, held at 45";
    // The limit holds on both sides and keeps the sign of the swipe.
    EXPECT_FLOAT_EQ(slot->AimAngle(-10), -45);
    EXPECT_FLOAT_EQ(slot->AimAngle(2), 20);
}

TEST_F(ArmyTest, TheFormationHasSlotsByLevelAndMinionSlotsAndStartsOff) {
    // Lower bounds, not exact counts, so the template may gain slots without breaking this test.
    // The level lists must not be empty, since other tests take their front or index into them.
    EXPECT_GE(rig.army->m_WeaponPoints.size(), 12u);
    EXPECT_GE(rig.army->m_MinionPositionPoints.size(), 3u);
    for (const auto* list : {&rig.army->m_Lv1_Positioners, &rig.army->m_Lv2_Positioners, &rig.army->m_Lv3_Positioners, &rig.army->m_Lv4_Positioners})
        EXPECT_FALSE(list->empty());
    for (WeaponPointPositioner* slot : Slots()) {
        ASSERT_NE(slot, nullptr);
        EXPECT_FALSE(slot->IsEnabled()) << "slots move and aim only in the clash";
    }
}

TEST_F(ArmyTest, AFreeSlotComesFromTheLevelsListThenFromTheWholeFormation) {
    FriendStickmanArmy& army = *rig.army;
    EXPECT_EQ(army.GetEmptyWeaponPositioner(2), army.m_Lv2_Positioners.front().Get());
    // Fills level 2 alone, so the next request has to fall back to the formation while other slots
    // are still free.
    for (const auto& s : army.m_Lv2_Positioners) s->m_IsFull = true;
    WeaponPointPositioner* firstFree = nullptr;
    // Finds the expected slot independently of the army's own search: the first one in formation
    // order that is not full.
    for (WeaponPointPositioner* s : Slots())
        if (!s->m_IsFull && !firstFree) firstFree = s;
    EXPECT_EQ(army.GetEmptyWeaponPositioner(2), firstFree) << "level 2 full: the first free of the formation";
    // The level is a float, and 2.5 matches no list. The formation's front slot is still free
    // here, so it is the answer.
    EXPECT_EQ(army.GetEmptyWeaponPositioner(2.5f), army.m_WeaponPoints.front().Get()) << "no level 2.5: straight to the formation";
    for (WeaponPointPositioner* s : Slots()) s->m_IsFull = true;
    EXPECT_EQ(army.GetEmptyWeaponPositioner(1), nullptr);
    for (const auto& s : army.m_MinionPositionPoints) s->m_IsFull = true;
    // The error is announced before the call that logs it. Running out of minion slots logs and
    // returns null; running out of weapon slots, just above, returns null with no error expected.
    ExpectError("No empty minion positioner");
    EXPECT_EQ(army.GetEmptyMinionPosition(), nullptr);
}

// --- stickmen ---------------------------------------------------------------------------------------

TEST_F(ArmyTest, MuscleDecidesTheLevelItsProgressAndTheModelsScale) {
    StickmanController* s = MakeStickman();
    ASSERT_NE(s, nullptr);
    // Progress is the muscle above the level's threshold divided by the distance to the next one:
    // 15 gives (15 - 10) / (20 - 10) = 0.5. Values outside 0 to 30 are held at the ends. The rows
    // share one stickman, so their order matters: going from 30 to -5 also checks a fall of two
    // levels at once.
    struct Case {
        float muscle;
        int level;
        float normalized;
    } cases[] = {{15, 2, 0.5f}, {0, 1, 0}, {9.99f, 1, 0.999f}, {20, 3, 0}, {25, 3, 0.5f}, {30, 3, 1}, {-5, 1, 0}, {99, 3, 1}};
    for (const Case& c : cases) {
        s->SetValue(c.muscle);
        Step(1);  // CheckLevel runs every frame; the next frame shows the new level's progress
        Step(1);
        EXPECT_EQ(s->m_StickmanLevel, c.level) << "muscle " << c.muscle;
        EXPECT_NEAR(s->m_NormalizedValue, c.normalized, 1e-3f) << "muscle " << c.muscle;
        // Within a level the model grows from 0.4 to 0.6, so muscle 15 gives 0.5, and it starts at
        // 0.4 again on the next level.
        EXPECT_NEAR(s->m_CurrentObject->GetTransform().GetLocalScale().x, 0.4f + c.normalized * 0.2f, 1e-3f);
    }
    // Setting a level directly is held to the range 1 to 3. The fourth data record is a ceiling
    // and not a level of its own.
    s->SetLevel(9);
    EXPECT_EQ(s->m_StickmanLevel, 3) << "a level past the data is its top level";
    s->SetLevel(0);
    EXPECT_EQ(s->m_StickmanLevel, 1);
}

TEST_F(ArmyTest, ACollectibleGrowsWithEachBulletAndSetsOffWhenItsHitPointsAreGone) {
    StickmanController* s = MakeStickman(true);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->m_CurrentMuscleValue, 9.9f) << "nearly full until the first bullet";
    s->TakeDamage(nullptr, engine::vec3(0));
    // The first bullet drops the value from 9.9 to a hundredth of 9.99, and each later one adds
    // another hundredth. The value then shows how many of the 100 hit points are used up.
    EXPECT_NEAR(s->m_CurrentMuscleValue, 9.99f / 100, 1e-4f);
    // Starts at 1 because one bullet has already landed: after the loop it is 50 in all, half of
    // 9.99. The next loop brings the total to 100.
    for (int i = 1; i < 50; ++i) s->TakeDamage(nullptr, engine::vec3(0));
    EXPECT_NEAR(s->m_CurrentMuscleValue, 9.99f / 2, 1e-3f);
    EXPECT_FALSE(s->m_IsJourneyStarted);
    for (int i = 50; i < 100; ++i) s->TakeDamage(nullptr, engine::vec3(0));
    EXPECT_TRUE(s->m_IsJourneyStarted) << "the hundredth bullet frees it";
    EXPECT_FALSE(s->m_Collectible);
}

TEST_F(ArmyTest, HitPointsFollowTheHealthMultiplierOfThisLoopAndAnEmptyListCountsAsOne) {
    // Hit points are 100 times the multiplier at the loop's index, with the index held at the last
    // entry: loop 7 in a list of three takes 3 and gives 300.
    struct Case {
        std::vector<float> multipliers;
        int loop;
        float hitPoints;
    } cases[] = {{{1.5f}, 0, 150}, {{1, 2, 3}, 1, 200}, {{1, 2, 3}, 7, 300}, {{}, 0, 100}};
    for (const Case& c : cases) {
        // The multipliers and the loop count go in before the stickman is made, because it works
        // out its hit points as it starts.
        Remote().m_Parameters.m_HealthMultiplier = c.multipliers;
        Player().m_Data.m_LevelLoopCount = c.loop;
        StickmanController* s = MakeStickman(true);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->m_HitPoint, c.hitPoints) << "loop " << c.loop;
    }
}

TEST_F(ArmyTest, ASoldierHitHardDropsALevelAndGetsThatLevelsFullHealth) {
    StickmanController* s = MakeStickman(false, 2);
    ASSERT_NE(s, nullptr);
    // Sets the muscle to 12 so that a hit of 5 crosses the level 2 threshold of 10 and stays above
    // 0.
    s->SetValue(12);
    Step(2);
    s->TakeDamage(5);  // health 10 - 5, muscle 12 - 5 = 7: level 1
    Step(2);
    EXPECT_EQ(s->m_StickmanLevel, 1);
    // Without the refill on losing a level, the 5 health left by the hit would still show here.
    EXPECT_FLOAT_EQ(s->m_DamageModule->m_Health, 10) << "the lower level's full health";
}

TEST_F(ArmyTest, AJoiningStickmanTakesOneSlotAndWithoutRoomItIsGone) {
    StickmanController* s = MakeStickman();
    ASSERT_NE(s, nullptr);
    s->JoinArmy();
    // No frame runs between the two calls, so the change of slot meets a join that has not
    // finished.
    s->ChangeWeaponPositioner();  // a slot change in the middle of the join
    Step(60);
    int holding = 0;
    // Adds 1 for each slot that points at this stickman, so a slot left booked by the interrupted
    // join would raise the count to 2.
    for (WeaponPointPositioner* slot : Slots()) holding += slot->m_StickmanController.Get() == s;
    EXPECT_EQ(holding, 1) << "never booked twice";
    EXPECT_EQ(s->GetTransform().GetParent(), &s->m_WeaponPointPositioner->GetTransform());

    for (WeaponPointPositioner* slot : Slots()) slot->m_IsFull = true;
    // Held through a Ref because the stickman is about to be destroyed: the Ref then tests false,
    // where a raw pointer would dangle.
    engine::Ref<StickmanController> late(MakeStickman());
    late->JoinArmy();
    Step(2);
    EXPECT_FALSE(late) << "no free slot: destroyed";
}

TEST_F(ArmyTest, WhenAMemberFallsTheOthersCloseUpIntoTheSlotsOfTheirLevel) {
    std::vector<StickmanController*> members;
    for (int i = 0; i < 3; ++i) {
        members.push_back(MakeStickman());
        members.back()->JoinArmy();
        // Each member gets time to settle before the next one joins, so the three take the level 1
        // slots 0, 1 and 2 in order.
        Step(40);
    }
    const auto& lv1 = rig.army->m_Lv1_Positioners;
    EXPECT_EQ(members[2]->m_WeaponPointPositioner.Get(), lv1[2].Get());
    // With the first member gone, the second moves from slot 1 to slot 0 and the third from slot 2
    // to slot 1. That leaves slot 2 free for the next to join.
    members[0]->Break();
    Step(40);
    EXPECT_EQ(members[1]->m_WeaponPointPositioner.Get(), lv1[0].Get());
    EXPECT_EQ(members[2]->m_WeaponPointPositioner.Get(), lv1[1].Get());
    EXPECT_FALSE(lv1[2]->m_IsFull);
    EXPECT_EQ(rig.army->m_AllyStickmanList.size(), 2u);
}

TEST_F(ArmyTest, SoldiersWavesAndMinionsInPlayComeReadyMadeFromTheLevelsPools) {
    // The runner makes them when its level loads (a stickman is a hundred objects and cost a
    // frame a third of a millisecond): breeding at a gate, a card soldier reaching the army, a
    // soldier's attack and a minion gate's fill then make nothing.
    const engine::TemplateRef soldier("ArmyStickman"), wave("CubeWave"), minion("Minion");
    // Each pool must hold at least one waiting object before play starts, or the counts below
    // would prove nothing about reuse.
    for (const engine::TemplateRef* t : {&soldier, &wave, &minion}) EXPECT_GT(engine::ObjectPool::CountWaiting(*t), 0) << t->GetName();
    auto* breeder = Make("StickmanGate", {0, 0, 60})->GetComponent<StickmanSpawnerGate>();
    auto* minions = Make("MinionGate", {0, 0, 70})->GetComponent<MinionSpawnerGate>();
    // A single hit then fills the gate, so the one bullet fired below is enough for a minion.
    minions->m_HitCountForSpawn = 1;
    engine::GameObject* card = MakeFrom(R"({"name": "CardSoldier"})", {0, 0, 5});
    Step(1);
    // Taken once the gates and the card exist and have run a frame, so that their own objects are
    // not counted as made during play.
    const std::map<std::string, int> before = CountByName();

    breeder->OnLevelSetupEnd(nullptr);
    rig.army->ReceiveSoldier(*card);
    minions->TakeDamage(Fire({0, 1, 65}), engine::vec3(0));
    Step(60);
    StickmanController* held = breeder->currentStickmanController.Get();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->m_GateRelated) << "a fresh stickman, held by its gate";
    EXPECT_EQ(held->m_StickmanLevel, breeder->m_CurrentLevel);
    EXPECT_FALSE(card->IsActiveSelf()) << "the card soldier went back to its card";
    ASSERT_EQ(rig.army->m_AllyStickmanList.size(), 1u) << "the soldier's stickman joined";
    StickmanController* joined = rig.army->m_AllyStickmanList.front().Get();
    ASSERT_NE(joined, nullptr);
    EXPECT_FALSE(joined->m_IsDead);
    EXPECT_NE(joined->m_WeaponPointPositioner.Get(), nullptr);
    EXPECT_EQ(minions->m_SpawnedMinionCount, 1);
    joined->Attack();
    EXPECT_EQ(engine::FindObjectsOfType<CubeWaveAttack>().size(), 1u) << "its wave is out";
    Step(1);
    // Counted by name: objects that end (a delayed call's routine) must not hide one made.
    std::map<std::string, int> made;
    // Keeps the names whose count grew, with the growth: absent before and 1 now gives 1, while 3
    // before and 2 now is left out. A new object from any of the three pools would appear here
    // under its name.
    for (const auto& [name, count] : CountByName())
        if (auto it = before.find(name); count > (it == before.end() ? 0 : it->second)) made[name] = count - (it == before.end() ? 0 : it->second);
    EXPECT_EQ(made, (std::map<std::string, int>{{"Bullet", 1}, {"Tracer", 1}})) << "only the bullet fired at the minion gate was made";
}

// --- gates ------------------------------------------------------------------------------------------

TEST_F(ArmyTest, ASpawnerReleasesItsStickmanAtTheNextThresholdAndBreedsANewOne) {
    // The hits follow from a release threshold of 10: an increase of 4 reaches 4, 8 and then 12,
    // so the third hit releases.
    struct Case {
        float increase;
        int hitsToRelease;
    } cases[] = {{1, 10}, {4, 3}, {10, 1}};
    for (const Case& c : cases) {
        engine::GameObject* go = Make("StickmanGate", {0, 0, 60});
        auto* gate = go->GetComponent<StickmanSpawnerGate>();
        gate->m_IncreaseMultiplier = c.increase;
        gate->OnLevelSetupEnd(nullptr);
        Step(1);
        // The gate drops its own reference on release, so the test keeps one to examine the
        // stickman afterwards.
        engine::Ref<StickmanController> first(gate->currentStickmanController.Get());
        ASSERT_TRUE(first);
        for (int hit = 1; hit <= c.hitsToRelease; ++hit) {
            // Checked before each hit, so a release that comes one hit early fails here.
            EXPECT_EQ(gate->currentStickmanController.Get(), first.Get()) << "increase " << c.increase << ", hit " << hit;
            gate->TakeDamage(Fire({0, 1, 50}), engine::vec3(0));
        }
        EXPECT_NE(gate->currentStickmanController.Get(), first.Get()) << "increase " << c.increase << ": a new one at once";
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->m_IsJourneyStarted);
        // An increase of 4 overshoots to 12, yet the released stickman is set back below the
        // threshold, so it leaves without gaining a level.
        EXPECT_FLOAT_EQ(first->m_CurrentMuscleValue, gate->ReleaseThreshold() - 0.1f) << "full, just below evolving";
        // Removes this row's gate before the next one is made at the same place.
        engine::DestroyNow(go);
    }
}

TEST_F(ArmyTest, TheRunnersReachThroughAnEvolveGateReleasesAStickmanOfLevelTwoOrMore) {
    // The reach (tag "Runner") is on a layer that meets only gates: the army's own trigger, its
    // figures and their waves never pair with it.
    engine::Transform* reach = rig.army->GetTransform().Find("RunnerReach");
    ASSERT_NE(reach, nullptr);
    struct Case {
        int level;
        bool released;
    } cases[] = {{1, false}, {2, true}, {3, true}};
    for (const Case& c : cases) {
        engine::GameObject* go = Make("EvolveGate", {0, 0, 80});
        auto* gate = go->GetComponent<StickmanEvolveGate>();
        // Set before the gate's first frame, in which it makes the stickman it holds.
        gate->m_CurrentLevel = c.level;
        Step(1);
        engine::Ref<StickmanController> held(gate->m_StickmanController.Get());
        ASSERT_TRUE(held);
        EXPECT_TRUE(held->m_GateRelated);
        // Moving the gate onto the reach gives the same overlap as the runner arriving, without
        // running the level. The frames that follow let the trigger report it.
        go->GetTransform().SetPosition(reach->GetPosition());  // the runner comes through
        Step(3);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->m_IsJourneyStarted, c.released) << "level " << c.level;
        // Being held and being on its way are opposites: a level 1 stickman stays with the gate
        // after the runner has passed.
        EXPECT_EQ(held->m_GateRelated, !c.released) << "level " << c.level;
        if (c.released) {
            EXPECT_NEAR(held->m_CurrentMuscleValue, held->Threshold(c.level) - 0.01f, 1e-4f) << "just under its next level";
        }
        engine::DestroyNow(go);
        // A released stickman can outlive its gate, so it is destroyed separately. The check
        // covers one that went together with the gate.
        if (held) engine::DestroyNow(&held->GetGameObject());
        Step(1);
    }
}

TEST_F(ArmyTest, AMinionGateMakesAMinionPerFillAndReleasesThemAllAtItsMaximum) {
    engine::GameObject* go = Make("MinionGate", {0, 0, 60});
    auto* gate = go->GetComponent<MinionSpawnerGate>();
    gate->m_HitCountForSpawn = 3;
    gate->m_MaxSpawnCount = 3;
    Step(1);
    // Three hits a minion and three minions at most make nine hits. The whole-number division
    // gives the count expected after each: 0 for hits 1 and 2, 1 for hits 3 to 5, and 3 at hit 9.
    for (int hit = 1; hit <= 9; ++hit) {
        gate->TakeDamage(Fire({0, 1, 50}), engine::vec3(0));
        if (hit % 3 == 0) Step(60);  // the fill follows the hits and makes the minion
        else Step(1);
        EXPECT_EQ(gate->m_SpawnedMinionCount, hit / 3) << "hit " << hit;
    }
    EXPECT_FALSE(gate->IsEnabled()) << "done at its maximum";
    // With its collider off as well, the finished gate no longer meets bullets.
    EXPECT_FALSE(gate->GetComponent<engine::BoxCollider>()->IsEnabled());
    Step(60);
    EXPECT_EQ(rig.army->m_MinionList.size(), 3u) << "all three set off and took minion slots";
}

TEST_F(ArmyTest, AMinionGateWithFewerPointsThanItsMaximumMakesOnlyWhatItCanPlace) {
    engine::GameObject* go = Make("MinionGate", {0, 0, 60});
    auto* gate = go->GetComponent<MinionSpawnerGate>();
    gate->m_HitCountForSpawn = 1;
    gate->m_MaxSpawnCount = 5;  // three points
    Step(1);
    // Eight hits are more than the maximum of 5 asks for, so a count that stays at 3 shows that
    // the points set the limit and not a lack of hits.
    for (int hit = 0; hit < 8; ++hit) {
        gate->TakeDamage(Fire({0, 1, 50}), engine::vec3(0));
        Step(30);
    }
    EXPECT_EQ(gate->m_SpawnedMinionCount, 3);
    EXPECT_FALSE(gate->IsEnabled());
}

// --- enemies and cube obstacles ------------------------------------------------------------------

TEST_F(ArmyTest, EnemyHealthFollowsItsLevelAndTheEnemyMultiplier) {
    // Health is the level's own value times the multiplier: 20, 40 and 80 for levels 1 to 3, so
    // level 3 at 2 gives 160. An empty list counts as 1, which leaves level 2 at 40.
    struct Case {
        int level;
        std::vector<float> multipliers;
        float health;
    } cases[] = {{1, {1}, 20}, {1, {1.5f}, 30}, {3, {2}, 160}, {2, {}, 40}};
    for (const Case& c : cases) {
        Remote().m_Parameters.m_EnemyHealthMultiplier = c.multipliers;
        engine::GameObject* go = Make("EnemyStickman_" + std::to_string(c.level), {0, 0, 80});
        Step(1);
        auto* enemy = go->GetComponent<EnemyStickmanContoller>();
        EXPECT_FLOAT_EQ(enemy->m_DamageModule->m_MaxHealth, c.health) << "level " << c.level;
        enemy->TakeDamage(c.health / 2);
        // Halfway through the health, the percentage lies halfway between the data's low and high
        // values.
        EXPECT_NEAR(enemy->PercentFor(0.5f), (enemy->m_CurrentStickmanData->m_LowPercentValue + enemy->m_CurrentStickmanData->m_HighPercentValue) / 2, 1e-4f);
        engine::DestroyNow(go);
    }
    // The second argument passes straight through as the sideways part, sign included. The forward
    // part depends on the level: 50 at level 1 and 0 at level 3.
    EXPECT_EQ(EnemyStickmanContoller::BreakForce(1, 7), engine::vec3(7, 500, 50));
    EXPECT_EQ(EnemyStickmanContoller::BreakForce(3, -7), engine::vec3(-7, 500, 0));
}

TEST_F(ArmyTest, ADeadEnemyBreaksOnceAndTheClosestLivingOneIsTheFirstListedOnATie) {
    // The army is created before the enemies, and one frame later it counts both of them.
    auto* area = engine::GameObject::Create("Enemies")->AddComponent<EnemyStickmanArmy>();
    EnemyStickmanContoller* left = Make("EnemyStickman_1", {-2, 0, 80})->GetComponent<EnemyStickmanContoller>();
    EnemyStickmanContoller* right = Make("EnemyStickman_1", {2, 0, 80})->GetComponent<EnemyStickmanContoller>();
    Step(1);
    ASSERT_EQ(area->Count(), 2);
    // Both stand 2 units from the point, so a range of 10 finds either and the order of listing
    // decides; a range of 1 reaches neither.
    EXPECT_EQ(area->GetClosestEnemy({0, 0, 80}, 10), left) << "equal distances: the first listed";
    EXPECT_EQ(area->GetClosestEnemy({0, 0, 80}, 1), nullptr) << "none within range";
    left->TakeDamage(1000);
    left->TakeDamage(1000);  // dead already: nothing breaks twice
    EXPECT_TRUE(left->m_IsDead);
    // The second blow on the dead enemy must not lower the count again.
    EXPECT_EQ(area->Count(), 1);
    EXPECT_EQ(area->GetClosestEnemy({0, 0, 80}, 10), right);
}

TEST_F(ArmyTest, ACubeObstacleThrowsACubePerShareOfItsHealth) {
    const std::string stack = R"({"name": "Stack", "tag": "CubeObstacle", "components": [{"type": "BoxCollider", "m_IsTrigger": true},
        {"type": "CubeObstacle", "m_MaxHealth": 5, "m_Cubes": [{"ref": "c1"}, {"ref": "c2"}, {"ref": "c3"}, {"ref": "c4"}, {"ref": "c5"}]}],
        "children": [{"name": "1", "components": [{"type": "Rigidbody", "id": "c1", "m_IsKinematic": true}]},
                     {"name": "2", "components": [{"type": "Rigidbody", "id": "c2", "m_IsKinematic": true}]},
                     {"name": "3", "components": [{"type": "Rigidbody", "id": "c3", "m_IsKinematic": true}]},
                     {"name": "4", "components": [{"type": "Rigidbody", "id": "c4", "m_IsKinematic": true}]},
                     {"name": "5", "components": [{"type": "Rigidbody", "id": "c5", "m_IsKinematic": true}]}]})";
    // Five cubes share 5 health, one for each whole point left: a hit of 2.5 leaves 2.5 and so 2
    // cubes. At 4.9 the last cube is thrown but 0.1 health remains, so the obstacle stays enabled
    // until its health reaches 0.
    struct Case {
        std::vector<float> hits;
        int cubesLeft;
        bool gone;
    } cases[] = {{{1}, 4, false}, {{2.5f}, 2, false}, {{1, 1, 1, 1}, 1, false}, {{4.9f}, 0, false}, {{5}, 0, true}, {{1000000}, 0, true}};  // gone at 0 health
    for (const Case& c : cases) {
        auto* obstacle = MakeFrom(stack, {0, 0, 90})->GetComponent<CubeObstacle>();
        Step(1);
        for (float h : c.hits) obstacle->TakeDamage(h);
        EXPECT_EQ(obstacle->CubesLeft(), c.cubesLeft) << c.hits.size() << " hits";
        EXPECT_EQ(!obstacle->IsEnabled(), c.gone);
    }
    // No cubes at all: no share to divide by.
    auto* bare = MakeFrom(R"({"name": "Bare", "components": [{"type": "CubeObstacle", "m_MaxHealth": 5}]})")->GetComponent<CubeObstacle>();
    Step(1);
    // More damage than its health of 5, so it has to end even though it has no cube to throw.
    bare->TakeDamage(6);
    EXPECT_FALSE(bare->IsEnabled());
}

// --- the end of the level -------------------------------------------------------------------------

TEST_F(ArmyTest, AnEmptyArmyFailsInTheClashCompletesAtTheFinishAndNothingWhileShooting) {
    struct Case {
        RunnerState state;
        bool minionAlive;
        GameState expected;
    } cases[] = {{RunnerState::Shooter, false, GameState::Playing},
                 {RunnerState::Clash, false, GameState::Failed},
                 {RunnerState::Clash, true, GameState::Playing},
                 {RunnerState::Finish, false, GameState::Completed},
                 {RunnerState::Finish, true, GameState::Playing}};
    for (const Case& c : cases) {
        // The rows share one game and one army, so the state and the minion list are reset before
        // each; otherwise a Failed from one row would carry into the next.
        game->m_State = GameState::Playing;
        rig.army->m_MinionList.clear();
        MinionController* minion = nullptr;
        if (c.minionAlive) {
            minion = MakeFrom(R"({"name": "M", "components": [{"type": "MinionController"}]})")->GetComponent<MinionController>();
            rig.army->m_MinionList.emplace_back(minion);
        }
        rig.runner->SetState(c.state);
        rig.army->CheckForStickman();
        EXPECT_EQ(game->m_State, c.expected) << static_cast<int>(c.state) << (c.minionAlive ? " with a minion" : "");
        if (minion) {
            // CheckForStickman is not called again here: the minion's death has to set off the
            // check by itself. Rows with a minion are in Clash or Finish, so two outcomes cover
            // them.
            minion->TakeDamage(1000);  // the last minion dies: now the army is used up
            EXPECT_EQ(game->m_State, c.state == RunnerState::Clash ? GameState::Failed : GameState::Completed);
        }
    }
}

TEST_F(ArmyTest, LoopListsTakeThisPassesEntryAndAnEmptyListWarnsOnce) {
    // The index is the loop count held at the last entry: loop 0 takes entry 0 of three, loop 5
    // takes entry 2. An empty list has no entry and gives -1.
    EXPECT_EQ(Vorlek::Game::LoopIndex(0), -1);
    EXPECT_EQ(Vorlek::Game::LoopIndex(3), 0);
    Player().m_Data.m_LevelLoopCount = 5;
    EXPECT_EQ(Vorlek::Game::LoopIndex(3), 2) << "capped at the last entry";
    // An empty list gives a multiplier of 1, which leaves the value it scales unchanged.
    EXPECT_FLOAT_EQ(Vorlek::Game::LoopMultiplier({}, "m_TestMultiplier"), 1);
    EXPECT_FLOAT_EQ(Vorlek::Game::LoopMultiplier({}, "m_TestMultiplier"), 1);
}

// --- the clash ---------------------------------------------------------------------------------------

TEST_F(ArmyTest, AClashWonEndsWhenNoEnemyIsLeftAndTheRunnerRunsOnWithItsPlatform) {
    engine::GameObject* area = Make("EnemyArea", {0, 0, 20});
    ASSERT_NE(area, nullptr);
    for (float x : {-1.f, 1.f}) Make("EnemyStickman_1", {x, 0, 26});  // a small crowd beyond the trigger
    StickmanController* s = MakeStickman(false, 3, {0, 0, 2});
    s->JoinArmy();
    // Lets the stickman reach its slot before the runner sets off, so the clash starts with a
    // member in the army.
    Step(40);
    engine::Transform* platform = rig.army->m_Platform.Get();
    // Remembered now, because the platform has no parent during the clash and must come back to
    // this one.
    engine::Transform* home = platform->GetParent();
    rig.runner->StartMove();
    ASSERT_TRUE(StepUntil([&] { return rig.runner->GetRunnerState() == RunnerState::Clash; }, 400));
    EXPECT_EQ(EnemyStickmanArmy::Instance()->Count(), 2);
    EXPECT_EQ(platform->GetParent(), nullptr) << "the platform stays in the enemy area";
    EXPECT_TRUE(rig.army->m_WeaponPoints.front()->IsEnabled()) << "the formation is on";
    // The wait counts raises from this point on, so the exit has to come after the clash was seen
    // to start.
    ASSERT_TRUE(StepUntilEvent("SimulationExit", 3000)) << "no enemy left: the clash is over";
    EXPECT_EQ(rig.runner->GetRunnerState(), RunnerState::Shooter);
    EXPECT_EQ(game->m_State, GameState::Playing);
    // The platform needs some frames to return. It must then sit at its parent's origin, with no
    // offset left over from the clash.
    Step(40);
    EXPECT_EQ(platform->GetParent(), home) << "back under the army";
    EXPECT_NEAR(glm::length(platform->GetLocalPosition()), 0, 1e-3f);
}

TEST_F(ArmyTest, AClashWithNobodyToFightLosesTheLevel) {
    Make("EnemyArea", {0, 0, 20});
    rig.runner->StartMove();
    // No stickman or minion was added, so the level is already lost in the frame where the clash
    // is first seen, with no fight played out.
    ASSERT_TRUE(StepUntil([&] { return rig.runner->GetRunnerState() == RunnerState::Clash; }, 400));
    EXPECT_EQ(game->m_State, GameState::Failed);
}

}  // namespace
