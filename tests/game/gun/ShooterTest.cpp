// The gun: its shooting values and their limits, the upgrades it copies, the weapon it picks by
// the muscle value (both ways), when it may shoot, the arm's bulk, the range wall, and the
// weapons' volleys from their spread patterns.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Managers/EventManager.h"
#include "core/Pooling/Pooler.h"
#include "data/Local/PlayerData.h"
#include "economy/IncrementalManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FeedbackWait.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/spline/PathFollower.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/anim/GunRecoil.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/BaseShooter.h"
#include "game/StickmanController.h"
#include "game/WeaponSlider.h"
#include "game/gun/GunKit.h"

using namespace Vorlek;
using Vorlek::Game::BaseShooter;
using Vorlek::Game::RunnerShooterController;
using ShootData = RunnerShooterController::ShootData;
using guntest::GameState;

namespace {

// A case writes its starting value through setUp, applies one change and reads back the single
// field it is about. The floors differ: fire rate stops at 0.1, range at 1, damage at 0 and spread
// at 1. Spread is also held at 3 from above, so 1 + 5 gives 3, while 1 + 1e6 damage and 10 + 5
// range are kept in full.
TEST(ShootDataTest, DecreasesStopAtTheirLimitsIncreasesHaveNone) {
    struct Case {
        const char* what;
        std::function<void(ShootData&)> setUp, change;
        std::function<float(const ShootData&)> read;
        // A decrease also brings damage under a ceiling: 150000 - 1 is expected to give 99999, not
        // 149999. Muscle has no such ceiling at this size: 1000000 - 1 gives 999999, which a float
        // still holds exactly.
        float expected;
    } cases[] = {
        {"fire rate 1 - 5", [](ShootData&) {}, [](ShootData& s) { s.DecreaseFireRate(5); }, [](const ShootData& s) { return s.m_FireRate; }, 0.1f},
        {"range 10 - 20", [](ShootData&) {}, [](ShootData& s) { s.DecreaseRange(20); }, [](const ShootData& s) { return s.m_Range; }, 1},
        {"damage 2 - 3", [](ShootData& s) { s.SetDamage(2); }, [](ShootData& s) { s.DecreaseDamage(3); }, [](const ShootData& s) { return s.m_Damage; }, 0},
        {"muscle 1000000 - 1", [](ShootData& s) { s.SetMuscle(1e6f); }, [](ShootData& s) { s.DecreaseMuscle(1); }, [](const ShootData& s) { return s.m_Muscle; }, 999999},
        {"damage 150000 - 1", [](ShootData& s) { s.SetDamage(150000); }, [](ShootData& s) { s.DecreaseDamage(1); }, [](const ShootData& s) { return s.m_Damage; }, 99999},
        {"damage + 1e6", [](ShootData&) {}, [](ShootData& s) { s.IncreaseDamage(1e6f); }, [](const ShootData& s) { return s.m_Damage; }, 1e6f + 1},
        {"range + 5", [](ShootData&) {}, [](ShootData& s) { s.IncreaseRange(5); }, [](const ShootData& s) { return s.m_Range; }, 15},
        {"spread 1 + 5", [](ShootData&) {}, [](ShootData& s) { s.IncreaseSpread(5); }, [](const ShootData& s) { return float(s.m_Spread); }, 3},
        {"spread set 0", [](ShootData&) {}, [](ShootData& s) { s.SetSpread(0); }, [](const ShootData& s) { return float(s.m_Spread); }, 1},
        {"spread set -4", [](ShootData&) {}, [](ShootData& s) { s.SetSpread(-4); }, [](const ShootData& s) { return float(s.m_Spread); }, 1},
        {"spread 3 - 1", [](ShootData& s) { s.SetSpread(3); }, [](ShootData& s) { s.DecreaseSpread(1); }, [](const ShootData& s) { return float(s.m_Spread); }, 2},
    };
    for (const Case& c : cases) {
        // A new object per case keeps one case's values from leaking into the next.
        ShootData data;
        c.setUp(data);
        c.change(data);
        EXPECT_FLOAT_EQ(c.read(data), c.expected) << c.what;
    }
    // Cases with an empty setUp count from these defaults, so changing one also shifts the table
    // above: range 10 + 5 is 15 because the range starts at 10.
    const ShootData defaults;
    EXPECT_EQ(defaults.m_Damage, 1);
    EXPECT_EQ(defaults.m_FireRate, 1);
    EXPECT_EQ(defaults.m_Range, 10);
    EXPECT_EQ(defaults.m_Muscle, 1);
    EXPECT_EQ(defaults.m_Spread, 1);
}

// The weight is the muscle's share of the span from the first row to a reference row, times 100
// and cut off at 100. The reference index is the row count minus 70, so 100 rows give row 30,
// counted from 0. For muscle 16 that is (16 - 1) / (31 - 1) * 100 = 50.
TEST(ShootDataTest, TheArmsBulkFollowsTheMuscleTableAndCopesWithShortTables) {
    auto table = [](std::vector<float> values) {
        std::vector<IncrementalIdle::IncrementalValue> rows;
        for (float v : values) rows.push_back({0, v});
        return rows;
    };
    std::vector<float> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(float(i));  // the shipped table: 1 .. 100
    EXPECT_FLOAT_EQ(RunnerShooterController::MuscleWeight(1, table(hundred)), 0) << "the first row";
    EXPECT_FLOAT_EQ(RunnerShooterController::MuscleWeight(16, table(hundred)), 50) << "half way to row 30 (value 31)";
    // Without the cap this would be (80 - 1) / 30 * 100, about 263.
    EXPECT_FLOAT_EQ(RunnerShooterController::MuscleWeight(80, table(hundred)), 100) << "capped at 100";
    // (0 - 1) / 30 * 100 is about -3.3, and it is handed back negative.
    EXPECT_LT(RunnerShooterController::MuscleWeight(0, table(hundred)), 0) << "no lower bound (the renderer keeps 0..100)";
    // 70 rows or fewer: the reference row is clamped to the first, whose span is zero: full bulk.
    EXPECT_FLOAT_EQ(RunnerShooterController::MuscleWeight(5, table(std::vector<float>(70, 2.f))), 100);
    // Three rows would put the reference at -67, which is clamped to 0. The first row is then
    // measured against itself, and the zero span gives full bulk instead of a division by zero.
    EXPECT_FLOAT_EQ(RunnerShooterController::MuscleWeight(5, table({1, 2, 3})), 100);
    // An empty table has no first row to measure from, so it gets an answer of its own: no bulk.
    EXPECT_FLOAT_EQ(RunnerShooterController::MuscleWeight(5, table({})), 0);
    // Row 0 holds 0 and row 1 holds 10, so muscle 5 lands at (5 - 0) / (10 - 0) * 100 = 50. The
    // later rows stay 0, so a reference taken further down would have no span and give 100
    // instead.
    std::vector<float> seventyOne(71, 0.f);
    seventyOne[1] = 10;
    EXPECT_FLOAT_EQ(RunnerShooterController::MuscleWeight(5, table(seventyOne)), 50) << "71 rows: row 1 is the reference";
}

// The base world supplies the gun, the game state, the runner's rig and the frame stepping. A
// frame is 0.02 seconds, so Step(30) covers 0.6 seconds. That outlasts the 0.4 second pause after
// a weapon change, which is why many tests open with it: the gun may then shoot.
class GunTest : public guntest::GunTestWorld {
protected:
    // Looks the weapon up by object name under the gun's weapon container. An unknown name gives
    // nullptr, so tests that use the result straight away depend on the weapons keeping these
    // names.
    BaseShooter* Weapon(const char* name) {
        engine::Transform* t = gun->m_WeaponContainer->Find(name);
        return t ? t->GetGameObject().GetComponent<BaseShooter>() : nullptr;
    }
    /// Records the raises of an event.
    std::vector<std::string> Heard(const char* event) {
        // The lines are gathered from the whole test so far, so the counts add up. To ask about
        // one stretch, keep the size before it and compare afterwards.
        std::vector<std::string> names;
        // rfind from position 0 matches at the start of the line alone, and the space after the
        // name keeps out an event whose name merely begins with the same letters.
        for (const std::string& line : EventLines())
            if (line.rfind(std::string("event ") + event + " ", 0) == 0) names.push_back(line);
        return names;
    }
};

// The gun holds the last weapon in the list whose trigger the muscle has reached. The choice is
// made in a frame step and not in the setter, so a step has to come between a change of muscle and
// reading the shooter.
TEST_F(GunTest, TheWeaponFollowsTheMuscleBothWaysAndTheLastIsItsOwnNext) {
    // The triggers go in before the first step, so that the first choice already uses them. The
    // fourth lies far beyond the muscle values used below.
    gun->m_EvolveDataList[1].m_TriggerMuscleValue = 50;
    gun->m_EvolveDataList[2].m_TriggerMuscleValue = 150;
    gun->m_EvolveDataList[3].m_TriggerMuscleValue = 100000;
    Step(1);
    EXPECT_EQ(gun->GetCurrentShooter(), Weapon("Pistol")) << "muscle 1: the first weapon";
    EXPECT_EQ(gun->GetNextShooter(), Weapon("Rifle"));
    gun->m_ShootData.SetMuscle(75);
    Step(1);
    EXPECT_EQ(gun->GetCurrentShooter(), Weapon("Rifle"));
    EXPECT_EQ(gun->GetNextShooter(), Weapon("Shotgun"));
    EXPECT_TRUE(Weapon("Rifle")->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(Weapon("Pistol")->GetGameObject().IsActiveSelf()) << "only the current weapon shows";
    // Dropping the fourth entry makes the shotgun the end of the list, where there is no further
    // weapon to name as next.
    gun->m_EvolveDataList.pop_back();  // three weapons: 1, 50, 150
    gun->m_ShootData.SetMuscle(200);
    Step(1);
    EXPECT_EQ(gun->GetCurrentShooter(), Weapon("Shotgun"));
    EXPECT_EQ(gun->GetNextShooter(), Weapon("Shotgun")) << "the last weapon is its own next";
    // 200 - 180 = 20 is below both 150 and 50, so the gun falls back two weapons in one change,
    // without a stop at the rifle.
    gun->m_ShootData.DecreaseMuscle(180);
    Step(1);
    EXPECT_EQ(gun->GetCurrentShooter(), Weapon("Pistol")) << "losing muscle goes back";
    // Pistol, rifle, shotgun, pistol again: one raise per change, with the first weapon counted
    // too.
    EXPECT_EQ(Heard("OnChangeWeapon").size(), 4u);
    EXPECT_NE(Heard("OnChangeWeapon").back().find("Weapons/Pistol:CustomShooter"), std::string::npos);
    const std::size_t changes = Heard("OnChangeWeapon").size();
    // 0.5 is under the first trigger of 1, so no entry matches and the gun keeps what it holds.
    // Three frames show that the event is not raised again while this lasts.
    gun->m_ShootData.SetMuscle(0.5f);
    Step(3);
    EXPECT_EQ(Heard("OnChangeWeapon").size(), changes) << "below every trigger: no change";
    EXPECT_EQ(gun->GetCurrentShooter(), Weapon("Pistol"));
}

// Two things hold the gun's fire here: the pause after a weapon change and being put away. The end
// of the first must not undo the second, so the pause gives m_AllowShoot back only to a gun that
// is still shown.
TEST_F(GunTest, AWeaponChangePausesShootingAndPlaysItsFeedbackOnlyInPlay) {
    // The state has to be set before the first step, because that step puts the first weapon in;
    // during play it would start the feedback.
    game->m_State = GameState::LevelSetingUp;
    Step(1);  // the first weapon, during set-up: silent
    engine::FeedbackPlayer* change = gun->m_ChangeWeaponFeedbacks.Get();
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(change->IsPlaying());
    EXPECT_EQ(Heard("OnChangeWeapon").size(), 1u) << "but raised";
    EXPECT_FALSE(gun->m_AllowShoot);
    // The change falls in the first frame, at 0.02 seconds, so the flag is due at about 0.42. The
    // limit of 40 frames ends the wait at about 0.8 seconds, and the time check below then fails.
    StepUntil([&] { return gun->m_AllowShoot; }, 40);
    EXPECT_NEAR(engine::Time::TimeSinceStart(), 0.4 + 0.02, 0.03) << "0.4 seconds after the change";

    game->m_State = GameState::Playing;
    gun->m_ShootData.SetMuscle(8);
    Step(1);
    EXPECT_TRUE(change->IsPlaying());
    EXPECT_FALSE(gun->m_AllowShoot);
    gun->Hide();  // the clash begins during the change's pause
    // 30 frames are 0.6 seconds, so the pause has run out while the gun is hidden.
    Step(30);
    EXPECT_FALSE(gun->m_AllowShoot) << "the end of the pause does not let a put-away gun shoot";
    gun->Show();
    EXPECT_TRUE(gun->m_AllowShoot);
    gun->Show();  // already shown: nothing changes
    // Clearing the flag by hand shows whether a repeated Show does any work. The gun is already
    // shown, so the call leaves the flag as it found it.
    gun->m_AllowShoot = false;
    gun->Show();
    EXPECT_FALSE(gun->m_AllowShoot);
}

TEST_F(GunTest, APushBackWhileTheGunIsPutAwayLeavesItPutAway) {
    // Gets past the first weapon's pause, so that the false read after JumpBack comes from the
    // push-back itself.
    Step(30);
    rig.runner->JumpBack();
    EXPECT_FALSE(gun->m_AllowShoot);
    gun->Hide();
    // 1.2 seconds let the push-back finish. The forward direction checked below proves that it
    // did; otherwise the flag could be false simply because the runner was still moving back.
    Step(60);
    EXPECT_FALSE(gun->m_AllowShoot) << "the push-back's end does not turn a hidden gun on";
    EXPECT_EQ(rig.follower->GetDirection(), engine::FollowDirection::Forward);
}

// Upgrades replace the gun's values instead of adding to them, both on the set-up event and on a
// purchase. Whatever was picked up in between is lost, except the spread, which has no upgrade to
// copy from.
TEST_F(GunTest, UpgradesOverwriteTheValuesAtSetUpAndAfterAPurchaseAndRegrowTheArm) {
    Step(25);  // the first weapon is in
    gun->m_ShootData.IncreaseDamage(5);
    gun->m_ShootData.SetSpread(2);
    runnertest::SetUpgrade("Damage", 3);
    runnertest::SetUpgrade("FireRate", 1.5f);
    runnertest::SetUpgrade("Range", 20);
    IncrementalIdle::IncrementalProperty* muscle = IncrementalIdle::IncrementalManager::Instance()->GetProperty("Muscle");
    // The rows hold 1 to 100, so index 15 is the value 16, and (16 - 1) / (31 - 1) * 100 gives a
    // bulk of 50.
    muscle->m_Values.clear();
    for (int i = 1; i <= 100; ++i) muscle->m_Values.push_back({100, float(i)});
    muscle->m_CurrentValueIndex = 15;  // value 16: half the bulk
    // The values are copied inside this call, so they can be read without a step. The range wall
    // is different: it is moved by the next frame.
    Managers::EventManager::TriggerEvent("LevelSetupEnd", Managers::EventPayload("levelindex", 0));
    EXPECT_FLOAT_EQ(gun->m_ShootData.m_Damage, 3) << "what gates added is gone";
    EXPECT_FLOAT_EQ(gun->m_ShootData.m_FireRate, 1.5f);
    EXPECT_FLOAT_EQ(gun->m_ShootData.m_Range, 20);
    EXPECT_FLOAT_EQ(gun->m_ShootData.m_Muscle, 16);
    EXPECT_EQ(gun->m_ShootData.m_Spread, 2) << "the spread is not an upgrade";
    Step(1);
    EXPECT_FLOAT_EQ(gun->m_RangeWall->GetLocalPosition().z, 20) << "the range wall moves in the same frame";

    // A purchase between levels: the values again, and the arm grows to the new muscle.
    auto* upgrades = IncrementalIdle::IncrementalManager::Instance();
    // The purchase is paid for in coins, so the balance has to be there first.
    Data::Local::PlayerData::Instance()->m_Data.m_Currencies.m_Coin.m_Value = 1000;
    gun->m_ShootData.IncreaseRange(7);
    // The index moves from 15 to 16, whose row holds 17. The range drops back from 27 to 20,
    // because a purchase copies the other values again too and not just the one bought.
    upgrades->IncrementValue("Muscle");
    EXPECT_FLOAT_EQ(gun->m_ShootData.m_Range, 20);
    EXPECT_FLOAT_EQ(gun->m_ShootData.m_Muscle, 17);
    engine::SkinnedMeshRenderer* arm = gun->GetCurrentShooter()->m_MusculArm.Get();
    ASSERT_NE(arm, nullptr);
    // The arm grows over several frames, so its weight is read after 0.6 seconds. Muscle 17 gives
    // 16 / 30 * 100, about 53.3, and the material value, which is 2 at full bulk, comes to about
    // 1.07.
    Step(30);
    EXPECT_NEAR(arm->GetBlendShapeWeight(0), (17.f - 1) / 30 * 100, 1e-3f);
    EXPECT_NEAR(arm->GetRenderFloat("_SnowNormalScale", -1), (17.f - 1) / 30 * 2, 1e-3f);
}

TEST_F(GunTest, TheArmsBandShowsFromTheSecondLevelOn) {
    Step(2);
    EXPECT_FALSE(gun->GetCurrentShooter()->m_Bileklik->IsActiveSelf()) << "the first level";
    // The count is raised before the muscle reaches the rifle's trigger of 8, so the band checked
    // next belongs to a weapon that came in after the first level was completed.
    Data::Local::PlayerData::Instance()->m_Data.m_CompletedLevelCount = 1;
    gun->m_ShootData.SetMuscle(8);
    Step(2);
    EXPECT_TRUE(gun->GetCurrentShooter()->m_Bileklik->IsActiveSelf());
}

TEST_F(GunTest, TheWeaponsAnimationGetsTheFireRateOnlyWhileItMayShoot) {
    gun->m_ShootData.SetFireRate(2.5f);
    // The pause after the first weapon has to be over, or the animator would be given 0 instead of
    // 2.5.
    Step(30);
    engine::Animator* animator = gun->GetCurrentShooter()->m_WeaponAnimator.Get();
    ASSERT_NE(animator, nullptr);
    EXPECT_FLOAT_EQ(animator->GetFloat("FireRate"), 2.5f);
    gun->m_AllowShoot = false;
    Step(1);
    EXPECT_FLOAT_EQ(animator->GetFloat("FireRate"), 0);
    // The flag is put back so that the game state alone explains the 0 below.
    gun->m_AllowShoot = true;
    game->m_State = GameState::Completed;
    Step(1);
    EXPECT_FLOAT_EQ(animator->GetFloat("FireRate"), 0) << "no shots outside play";
}

TEST_F(GunTest, EachVolleyTakesBulletsAtThePointsOfTheSpreadPattern) {
    Step(30);
    BaseShooter* weapon = gun->GetCurrentShooter();
    Managers::Pooler* pool = weapon->m_Pooler.Get();
    ASSERT_NE(pool, nullptr);
    // Collects the active bullets of the weapon's first pool, passing over empty entries. The
    // result is a list of its own, so bullets can be switched off while it is being walked.
    auto inFlight = [&] {
        std::vector<Bullet*> out;
        for (const auto& o : pool->GetPool(0)->m_PooledObjects)
            if (o && o->IsActiveSelf()) out.push_back(o->GetComponent<Bullet>());
        return out;
    };
    for (int spread = 1; spread <= 3; ++spread) {
        // The weapon's animation may have fired during the steps above, and the previous spread
        // left its bullets too. Both are cleared so that the count covers this volley alone.
        for (Bullet* b : inFlight()) b->Deactive();
        gun->m_ShootData.SetSpread(spread);
        weapon->Shoot(gun->m_ShootData);
        const std::vector<Bullet*> fired = inFlight();
        ASSERT_EQ(fired.size(), std::size_t(spread));
        for (int i = 0; i < spread; ++i) {
            // The pattern for n bullets sits at index n - 1 and is read up to its n-th point. No
            // frame passes after Shoot, so the bullets are still where they were placed.
            const engine::Transform* point = weapon->m_Spreads[std::size_t(spread - 1)].m_Points[std::size_t(i)].Get();
            bool found = false;
            // The pool's order need not follow the order of the points, so a point is matched
            // against the whole volley.
            for (Bullet* b : fired) found = found || glm::distance(b->GetTransform().GetPosition(), point->GetPosition()) < 1e-4f;
            EXPECT_TRUE(found) << "spread " << spread << " point " << i;
        }
        for (Bullet* b : fired) {
            const engine::vec3 v = b->m_Rb->GetVelocity();
            EXPECT_NEAR(glm::length(v), weapon->m_BulletSpeed * 0.02f, 1e-3f) << "one physics step of the weapon's force";
        }
    }
}

TEST_F(GunTest, AVolleyWithMissingPointsSaysSoOncePerPointAndFiresTheRest) {
    game->m_State = GameState::WaitingTapToPlay;  // the weapon's own animation holds its fire
    Step(30);
    BaseShooter* weapon = gun->GetCurrentShooter();
    // Index 2 is the pattern for spread 3. With one point left, two of its three bullets have
    // nowhere to start.
    weapon->m_Spreads[2].m_Points.resize(1);  // spread 3 with one point
    weapon->m_Spreads.resize(3);
    gun->m_ShootData.SetSpread(3);
    // Three volleys meet the two missing points six times, but two messages are expected: a point
    // that has been reported stays quiet afterwards.
    ExpectError("Spread Point Not Found", 2);
    for (int volley = 0; volley < 3; ++volley) weapon->Shoot(gun->m_ShootData);
    int flying = 0;
    // The condition adds 1 for an active bullet and 0 for an idle or empty entry. Three volleys
    // with one usable point make 3.
    for (const auto& o : weapon->m_Pooler->GetPool(0)->m_PooledObjects) flying += o && o->IsActiveSelf();
    EXPECT_EQ(flying, 3) << "the one point fires at every volley";
}

TEST_F(GunTest, TheShotFeedbackPlaysOncePerVolleyAndOnlyWhilePlaying) {
    game->m_State = GameState::WaitingTapToPlay;
    Step(30);
    engine::FeedbackPlayer* shot = gun->m_ShootFeedbacks.Get();
    ASSERT_NE(shot, nullptr);
    // A wait step gives the player something that lasts. Its 5 seconds keep IsPlaying true when it
    // is read right after the shot.
    auto* marker = static_cast<engine::FeedbackWait*>(&shot->AddStep(std::make_unique<engine::FeedbackWait>()));
    marker->m_Duration = 5;
    gun->Shoot();
    EXPECT_FALSE(shot->IsPlaying());
    game->m_State = GameState::Playing;
    gun->Shoot();
    EXPECT_TRUE(shot->IsPlaying());
}

}  // namespace

namespace {

// Puts the on-screen parts on top of the gun's world. They are built by hand, one object per part,
// and follow the gun through the frame steps.
class WeaponDisplayTest : public GunTest {
protected:
    template <class T>
    T* Part(const char* name) {
        return MakeObject(name)->AddComponent<T>();
    }
};

TEST_F(WeaponDisplayTest, TheWeaponBarShowsTheProgressToTheNextWeaponAndRunsUpAtAChange) {
    auto* slider = MakeObject("WeaponSlider")->AddComponent<Game::WeaponSlider>();
    slider->m_CurrentImage = Part<engine::Image>("Current");
    slider->m_NextImage = Part<engine::Image>("Next");
    slider->m_CurrentText = Part<engine::Text>("CurrentText");
    slider->m_NextText = Part<engine::Text>("NextText");
    slider->m_Slider = Part<engine::Image>("Bar");
    // Starting from an empty bar gives the easing a known beginning; 60 frames then bring it to
    // one half.
    slider->m_Slider->SetFillAmount(0);
    gun->m_ShootData.SetMuscle(4.5f);  // between the pistol (1) and the rifle (8)
    Step(60);
    EXPECT_EQ(slider->m_CurrentText->GetText(), "1 lbs");
    EXPECT_EQ(slider->m_NextText->GetText(), "8 lbs");
    EXPECT_EQ(slider->m_CurrentImage->GetSprite(), "IconPistol");
    EXPECT_EQ(slider->m_NextImage->GetSprite(), "IconRifle");
    EXPECT_NEAR(slider->m_Slider->GetFillAmount(), 0.5f, 1e-3f) << "eased to (4.5 - 1) / (8 - 1)";

    // 9 passes the rifle's trigger of 8. After 22 frames (0.44 seconds) the run-up is nearly full,
    // and after 52 (1.04 seconds) it is over. The bar then eases to (9 - 8) / (20 - 8), about
    // 0.083, with 20 as the next trigger.
    gun->m_ShootData.SetMuscle(9);  // the rifle: the bar runs up to full for half a second
    Step(2);
    EXPECT_TRUE(slider->isEvolving);
    Step(20);
    EXPECT_GT(slider->m_Slider->GetFillAmount(), 0.95f);
    Step(30);
    EXPECT_FALSE(slider->isEvolving);
    EXPECT_EQ(slider->m_CurrentText->GetText(), "8 lbs");
    Step(60);
    EXPECT_NEAR(slider->m_Slider->GetFillAmount(), (9.f - 8) / (20 - 8), 0.01f) << "then back to the new progress";

    // With the same weapon as current and next there is no span to divide by, so the bar is simply
    // full.
    gun->m_ShootData.SetMuscle(500);  // the last weapon is its own next: a full bar
    Step(60);
    EXPECT_EQ(slider->m_NextImage->GetSprite(), "IconMinigun");
    EXPECT_EQ(slider->m_CurrentImage->GetSprite(), "IconMinigun");
    EXPECT_FLOAT_EQ(slider->m_Slider->GetFillAmount(), 1);
}

TEST_F(WeaponDisplayTest, TheShootInfoShowsDamageFireRateAndRangeWithOneDecimal) {
    auto* info = MakeObject("ShootInfo")->AddComponent<Game::ShootInfo>();
    info->m_DamageText = Part<engine::Text>("Damage");
    info->m_FireRateText = Part<engine::Text>("FireRate");
    info->m_RangeText = Part<engine::Text>("Range");
    gun->m_ShootData.SetDamage(10);
    gun->m_ShootData.SetFireRate(0.14f);
    // 12.25 is exact as a float and comes out as 12.3, so a half is rounded up here and not to the
    // even digit. 0.14 is rounded down to 0.1.
    gun->m_ShootData.SetRange(12.25f);
    Step(1);
    EXPECT_EQ(info->m_DamageText->GetText(), "10.0");
    EXPECT_EQ(info->m_FireRateText->GetText(), "0.1");
    EXPECT_EQ(info->m_RangeText->GetText(), "12.3") << "the level runner's gun, without an editor reference";
}

TEST_F(WeaponDisplayTest, TheTestersButtonsChangeTheGunsValuesAndShowOnlyInDebugMode) {
    auto* debugger = MakeObject("Debugger")->AddComponent<Game::Debugger>();
    debugger->m_Container = MakeObject("Buttons");
    Step(1);
    EXPECT_FALSE(debugger->m_Container->IsActiveSelf());
    Remote().m_Parameters.m_IsDebug = true;
    Step(1);
    EXPECT_TRUE(debugger->m_Container->IsActiveSelf());
    // The argument carries its kind next to its value, as a button set up in content would pass
    // it. Damage goes from 1 to 3.
    engine::MethodArg two;
    two.kind = engine::MethodArg::Kind::Float;
    two.f = 2;
    EXPECT_TRUE(engine::InvokeMethod(*debugger, "IncreaseDamage", two)) << "a button binds it by name";
    // The buttons keep the gun's own limits: 1 - 5 stops at 0.1 and 1 + 7 stops at a spread of 3.
    debugger->DecreaseFireRate(5);
    debugger->IncreaseRange(2);
    debugger->IncreaseSpread(7);
    EXPECT_FLOAT_EQ(gun->m_ShootData.m_Damage, 3);
    EXPECT_FLOAT_EQ(gun->m_ShootData.m_FireRate, 0.1f);
    EXPECT_FLOAT_EQ(gun->m_ShootData.m_Range, 12);
    EXPECT_EQ(gun->m_ShootData.m_Spread, 3);
    // Two frames pass, but 0.25 is added once: 0.1 + 0.25 = 0.35. Adding it in both frames would
    // give 0.6.
    engine::Input::Script().Press(engine::Key::D);
    Step(2);
    EXPECT_FLOAT_EQ(gun->m_ShootData.m_FireRate, 0.35f) << "the D key adds 0.25 in debug mode";
}

TEST_F(WeaponDisplayTest, TheWeaponsAnimationFiresItAtItsOwnPace) {
    // The animation's firing frame calls AnimTrigger.Shoot: a volley per cycle (0.25 s at fire
    // rate 1), twice as many at fire rate 2.
    Step(30);
    auto volleys = [&](float fireRate, int frames) {
        gun->m_ShootData.SetFireRate(fireRate);
        // Two frames let the new rate reach the animation before counting starts. The result is a
        // difference, so earlier shots do not matter.
        Step(2);
        const int before = gun->GetCurrentShooter()->GetComponent<engine::GunRecoil>()->GetShotCount();
        Step(frames);
        return gun->GetCurrentShooter()->GetComponent<engine::GunRecoil>()->GetShotCount() - before;
    };
    // 100 frames are 2 seconds, and 2 / 0.25 = 8 volleys. One more or less is allowed because the
    // count may begin in the middle of a cycle.
    EXPECT_NEAR(volleys(1, 100), 8, 1) << "2 s";
    EXPECT_NEAR(volleys(2, 100), 16, 1);
    auto* trigger = gun->GetCurrentShooter()->GetComponent<Game::AnimTrigger>();
    ASSERT_NE(trigger, nullptr);
    // The trigger can point to a gun or to a stickman. On a weapon of the gun it finds the gun,
    // and the other reference stays empty.
    EXPECT_EQ(trigger->runnerShooterController.Get(), gun);
    EXPECT_EQ(trigger->stickmanController.Get(), nullptr);
}

}  // namespace
