/*
 * Builds obstacles from JSON templates and drives them through bullets, melee amounts, contacts
 * and content loading. A target derives from one base template and overrides its damage module;
 * hits then lower the module's health, play feedback and raise callbacks until the state is
 * Broken. Health of the hit-count kind is worked out from the "Damage" and "FireRate" upgrades, so
 * these must be set before the target is made. Feedback, contacts and the easing of the health
 * label move on with Step, while damage acts within the call.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/NumberFormat.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FeedbackWait.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/TextLabel.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateLibrary.h"
#include "game/Bullet.h"
#include "game/StickmanController.h"
#include "game/runner/RunnerKit.h"
#include "interactables/Interactable.h"
#include "interactables/InteractableHealthIndicator.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "interactables/Modules/ModuleDropHat.h"

using namespace Vorlek;
using Vorlek::Game::ModuleDamageable;
using Vorlek::RunnerGenerator::Interactable;
using HealthType = ModuleDamageable::HealthType;

namespace {

/// Counts the callbacks of an interactable's lists.
struct Calls {
    int interaction = 0, damage = 0, breaks = 0;
    // The callbacks keep a pointer to this object, so it has to stay alive and in place for as
    // long as the target may still raise them.
    void Watch(Interactable& i) {
        i.OnInteractionAction.Add([this] { ++interaction; });
        i.OnDamageAction.Add([this] { ++damage; });
        i.OnBreakAction.Add([this] { ++breaks; });
    }
};

class InteractableTest : public runnertest::RunnerTestWorld {
protected:
    // The base set-up runs first because the templates are registered in the world it prepares.
    // The upgrades of 2 and 1.5 make a hit on a hit-count target worth 3, unless a test changes
    // them first.
    void SetUp() override {
        RunnerTestWorld::SetUp();
        // An obstacle with health: its own trigger, a damage feedback (a wait step, so it counts
        // as playing) and a damageable module.
        World().GetTemplates().RegisterTemplateText("Target", R"({
          "name": "Target", "layer": "Default",
          "components": [
            {"type": "BoxCollider", "id": "box", "m_IsTrigger": true},
            {"type": "FeedbackPlayer", "id": "hurt", "m_Feedbacks": [{"type": "FeedbackWait", "m_Duration": 0.5}]},
            {"type": "FeedbackPlayer", "id": "broken", "m_Feedbacks": [{"type": "FeedbackWait", "m_Duration": 0.5}]},
            {"type": "Interactable", "m_InteractionLayers": ["Default"], "m_InteractionTags": ["StickmanArmy"], "m_Colliders": [{"ref": "box"}]},
            {"type": "ModuleDamageable", "m_UseModule": true, "m_DamageFeedbacks": {"ref": "hurt"}, "m_BreakFeedbacks": {"ref": "broken"}}
          ]})");
        runnertest::SetUpgrade("Damage", 2);
        runnertest::SetUpgrade("FireRate", 1.5f);
    }
    /// A target with the module set as given (fields set before it wakes, as content would).
    Interactable* MakeTarget(HealthType type, float maxHealth = 100, float hits = 5, bool use = true) {
        // Writes a small template on top of "Target" that overrides the module's fields. The field
        // names in the text, m_HealhType among them, have to match the module's spelling exactly.
        // Numbers are written with six decimals, so 0 hits arrive as 0.000000.
        std::string text = R"({"name": "T", "template": "Target", "components": [{"type": "ModuleDamageable", "m_HealhType": ")";
        text += type == HealthType::Health ? "Health" : type == HealthType::HitCount ? "HitCount" : "Infinity";
        text += R"(", "m_MaxHealth": )" + std::to_string(maxHealth) + R"(, "m_MaxHitCount": )" + std::to_string(hits) +
                R"(, "m_UseModule": )" + (use ? "true" : "false") + "}]}";
        // The counter gives each call a template name of its own, T1, T2 and so on, so targets
        // with different settings can exist in one test. The object itself is still called T, the
        // name that shows up in warnings.
        World().GetTemplates().RegisterTemplateText("T" + std::to_string(++m_Made), text);
        engine::GameObject* go = engine::InstantiateByName("T" + std::to_string(m_Made));
        return go ? go->GetComponent<Interactable>() : nullptr;
    }
    // Bullets are not fired here: they are handed to TakeDamage directly, so no flight or
    // collision is involved.
    Bullet* MakeBullet() { return MakeObject("Bullet")->AddComponent<Bullet>(); }
    // Dereferences the module, so it is meant for objects that have one; a plain gate has none.
    ModuleDamageable& Health(Interactable& i) { return *i.m_ModuleDamageable; }

    int m_Made = 0;
};

}  // namespace

// The kinds differ in what a hit takes. A hit-count target divides its health evenly over its hits
// and ignores m_MaxHealth, a health target loses the "Damage" value and stops at 0 (10 - 30 gives
// 0), and an infinite one stays at 9999.
TEST_F(InteractableTest, EachHealthTypeTakesItsShareAndBreaksAtZero) {
    struct Case {
        HealthType type;
        float damageUpgrade, maxHealth, hits;
        std::vector<float> healthAfterEachHit;
        int breaksAtHit;  // 0: never
    } cases[] = {
        // "Damage" 2 x "FireRate" 1.5 x 4 hits = 12; each hit takes 3.
        {HealthType::HitCount, 2, 100, 4, {9, 6, 3, 0}, 4},
        {HealthType::Health, 30, 100, 5, {70, 40, 10, 0}, 4},  // each hit takes the "Damage" value
        {HealthType::Infinity, 30, 100, 5, {9999, 9999, 9999, 9999}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Comes before MakeTarget, because the hit-count health of 2 * 1.5 * 4 = 12 is fixed when
        // the target is made.
        runnertest::SetUpgrade("Damage", c.damageUpgrade);
        Interactable* target = MakeTarget(c.type, c.maxHealth, c.hits);
        ASSERT_NE(target, nullptr);
        Calls calls;
        calls.Watch(*target);
        for (std::size_t hit = 0; hit < c.healthAfterEachHit.size(); ++hit) {
            Bullet* bullet = MakeBullet();
            target->TakeDamage(bullet, {});
            EXPECT_FLOAT_EQ(Health(*target).m_Health, c.healthAfterEachHit[hit]) << "hit " << hit + 1;
            EXPECT_FALSE(bullet->GetGameObject().IsActiveSelf()) << "back to its pool";
            // From the breaking hit onwards the target must stay broken. A breaksAtHit of 0 makes
            // this false for the whole row.
            const bool broken = c.breaksAtHit && static_cast<int>(hit) + 1 >= c.breaksAtHit;
            EXPECT_EQ(target->m_State == Interactable::State::Broken, broken) << "hit " << hit + 1;
        }
        // Infinite targets count their hits too, although their health does not move.
        EXPECT_EQ(Health(*target).m_DamageCount, 4) << "every hit counts";
        EXPECT_EQ(calls.breaks, c.breaksAtHit ? 1 : 0);
    }
}

// This overload takes the amount as given, so the "Damage" upgrade of 2 plays no part: 100, 70,
// 40, 10, and then 0 because the last 30 is cut to what is left. The hit counter belongs to
// bullets and stays at 0.
TEST_F(InteractableTest, TheHealthTypeTakesTheMeleeAmountAndCountsNoHit) {
    Interactable* target = MakeTarget(HealthType::Health, 100);
    for (float expected : {70.f, 40.f, 10.f, 0.f}) {
        Health(*target).TakeDamage(30);
        EXPECT_FLOAT_EQ(Health(*target).m_Health, expected);
    }
    EXPECT_EQ(target->m_State, Interactable::State::Broken);
    EXPECT_EQ(Health(*target).m_DamageCount, 0);
}

TEST_F(InteractableTest, ABrokenObjectTakesNoMoreDamageAndReplaysNoFeedback) {
    Interactable* target = MakeTarget(HealthType::Health, 30);
    Calls calls;
    calls.Watch(*target);
    // 30 from 30 breaks the target in one blow, which starts both feedbacks.
    Health(*target).TakeDamage(30);
    ASSERT_EQ(target->m_State, Interactable::State::Broken);
    engine::FeedbackPlayer* hurt = Health(*target).m_DamageFeedbacks.Get();
    engine::FeedbackPlayer* broken = Health(*target).m_BreakFeedbacks.Get();
    // 30 frames are 0.6 seconds, longer than the 0.5 second wait in the feedbacks. Without this, a
    // feedback still running from the first break would look like a replay.
    Step(30);  // both feedbacks have run their course
    ASSERT_FALSE(hurt->IsPlaying());
    // Three ways in are tried: the module's melee amount, a bullet and a direct call to Break.
    // None may start a feedback or raise the break callback again.
    for (int i = 0; i < 3; ++i) Health(*target).TakeDamage(30);
    target->TakeDamage(MakeBullet(), {});
    target->Break();
    EXPECT_FALSE(hurt->IsPlaying()) << "no damage feedback at 0 health";
    EXPECT_FALSE(broken->IsPlaying()) << "no second break feedback";
    EXPECT_EQ(calls.breaks, 1);
}

// With the module off its health stays 0, yet the target must not count as broken. A bullet, a
// melee amount through the interactable and one through the module are all ignored.
TEST_F(InteractableTest, AModuleNotInUseKeepsItsHealthAndTheBulletWhereItStopped) {
    Interactable* target = MakeTarget(HealthType::Health, 100, 5, false);
    EXPECT_EQ(Health(*target).m_Health, 0) << "never set";
    Bullet* bullet = MakeBullet();
    target->TakeDamage(bullet, {});
    target->TakeDamage(50.f);
    Health(*target).TakeDamage(50);
    EXPECT_TRUE(bullet->GetGameObject().IsActiveSelf()) << "the base leaves the bullet to the subclass";
    EXPECT_NE(target->m_State, Interactable::State::Broken) << "melee damage honours m_UseModule too";
}

// With 0 hits the health of 2 * 1.5 * 0 would be 0 before the first hit. Raised to 1, it is 2 *
// 1.5 * 1 = 3, and a hit takes the full 3.
TEST_F(InteractableTest, AZeroHitCountIsRaisedToOneWhenTheContentLoads) {
    Interactable* target = MakeTarget(HealthType::HitCount, 100, 0);
    EXPECT_EQ(LogLines(engine::LogKind::Warning, "m_MaxHitCount"),
              std::vector<std::string>{"[Content] T: ModuleDamageable.m_MaxHitCount: 0 is below 1; raised to 1"})
        << "one warning naming the object and the field";
    EXPECT_FLOAT_EQ(Health(*target).m_Health, 3);
    EXPECT_FLOAT_EQ(Health(*target).m_HealthDecreaseValue, 3);
    target->TakeDamage(MakeBullet(), {});
    EXPECT_EQ(target->m_State, Interactable::State::Broken) << "one hit";
}

TEST_F(InteractableTest, OnlyTheListedTagsOnTheMaskedLayersInteractAndOnlyOnce) {
    Interactable* target = MakeTarget(HealthType::Infinity);
    Calls calls;
    calls.Watch(*target);
    // Tag and layer both have to match: the right tag on layer 11 fails, and so do other tags on
    // layer 0.
    struct Case {
        const char* tag;
        int layer;
        bool valid;
    } cases[] = {{"StickmanArmy", 0, true}, {"Stickman", 0, false}, {"StickmanArmy", 11, false}, {"Untagged", 0, false}};
    for (const Case& c : cases) {
        engine::GameObject* other = MakeObject(c.tag);
        other->SetTag(c.tag);
        other->SetLayer(c.layer);
        auto* box = other->AddComponent<engine::BoxCollider>();
        // This only asks. The target's state does not change, so the contact below is still its
        // first.
        EXPECT_EQ(target->IsValidInteraction(*box), c.valid) << c.tag << " on layer " << c.layer;
    }
    engine::GameObject* army = MakeObject("Army");
    army->SetTag("StickmanArmy");
    auto* armyBox = army->AddComponent<engine::BoxCollider>();
    armyBox->SetTrigger(true);
    // The boxes from the loop are still in the world as well, one of them with a valid tag and
    // layer, so the single interaction also covers several boxes at once.
    Step(2);  // overlapping: the contact
    EXPECT_EQ(target->m_State, Interactable::State::Interacted);
    EXPECT_EQ(calls.interaction, 1);
    EXPECT_FALSE(target->m_Colliders.front()->IsEnabled()) << "a single interaction switches the own colliders off";
    // The switched-off collider would hide a repeat, so it is turned on again. What stops the
    // second contact now is the Interacted state alone.
    target->m_Colliders.front()->SetEnabled(true);
    target->OnInteraction(*armyBox);
    EXPECT_EQ(calls.interaction, 1) << "even with the colliders on, the second contact does nothing";

    // The tags are read at the time of the question, so emptying the list takes effect at once.
    target->m_InteractionTags.clear();
    EXPECT_FALSE(target->IsValidInteraction(*armyBox)) << "an empty tag list accepts nothing";
}

// The lock is a child with modules of its own. If the gate searched its children too, it would
// take over the lock's health and pass its own hits on to it.
TEST_F(InteractableTest, ModulesAreLookedUpOnTheObjectItselfSoAGateNeverAdoptsItsLocksModule) {
    World().GetTemplates().RegisterTemplateText("GateWithLock", R"({
      "name": "Gate", "components": [{"type": "Interactable"}],
      "children": [{"name": "Lock", "components": [
        {"type": "Interactable"}, {"type": "ModuleDamageable", "m_UseModule": true, "m_HealhType": "Health", "m_MaxHealth": 4},
        {"type": "ModuleDropHat", "m_UseModule": true}]}]})");
    engine::GameObject* gate = engine::InstantiateByName("GateWithLock");
    ASSERT_NE(gate, nullptr);
    auto* gateInteractable = gate->GetComponent<Interactable>();
    auto* lock = gate->GetTransform().Find("Lock")->GetGameObject().GetComponent<Interactable>();
    EXPECT_FALSE(gateInteractable->m_ModuleDamageable);
    EXPECT_FALSE(gateInteractable->m_ModuleDropHat);
    EXPECT_TRUE(lock->m_ModuleDamageable);
    EXPECT_TRUE(lock->m_ModuleDropHat);
    Bullet* bullet = MakeBullet();
    // A bullet takes 2, so the lock would be left with 2 if the hit reached it. The gate has no
    // module to use the bullet up, so it stays active.
    gateInteractable->TakeDamage(bullet, {});
    EXPECT_FLOAT_EQ(lock->m_ModuleDamageable->m_Health, 4) << "a hit on the gate is not the lock's";
    EXPECT_TRUE(bullet->GetGameObject().IsActiveSelf());
}

TEST_F(InteractableTest, AHatIsPutOnAtTheStartAndDroppedAtItsMoment) {
    World().GetTemplates().RegisterTemplateText("Hat", R"({"name": "Hat"})");
    World().GetTemplates().RegisterTemplateText("Hatted", R"({
      "name": "Hatted", "components": [
        {"type": "FeedbackPlayer", "id": "drop", "m_Feedbacks": [{"type": "FeedbackWait", "m_Duration": 1}]},
        {"type": "Interactable"},
        {"type": "ModuleDamageable", "m_UseModule": true, "m_HealhType": "Health", "m_MaxHealth": 4},
        {"type": "ModuleDropHat", "m_UseModule": true, "m_DropType": "AfterBroke", "m_RefHatObject": {"template": "Hat"},
         "m_HatObjectContainer": {"ref": "Hatted/Head"}, "m_DropHatFeedbacks": {"ref": "drop"}}],
      "children": [{"name": "Head", "position": [0, 2, 0]}]})");
    engine::GameObject* go = engine::InstantiateByName("Hatted");
    // The hat is put on when the object starts, which takes a frame. It sits at the container's
    // own origin, and the container is what raises it by 2.
    Step(1);
    engine::Transform* head = go->GetTransform().Find("Head");
    ASSERT_EQ(head->GetChildCount(), 1u);
    EXPECT_EQ(head->GetChild(0)->GetLocalPosition(), engine::vec3(0));
    auto* interactable = go->GetComponent<Interactable>();
    auto* drop = go->GetComponent<engine::FeedbackPlayer>();
    // At 2 damage per bullet, 4 health becomes 2 and then 0. AfterBroke therefore drops the hat on
    // the second bullet.
    interactable->TakeDamage(MakeBullet(), {});
    EXPECT_FALSE(drop->IsPlaying()) << "not on a mere hit";
    interactable->TakeDamage(MakeBullet(), {});
    EXPECT_TRUE(drop->IsPlaying()) << "when it breaks";
}

TEST_F(InteractableTest, TheHealthIndicatorEasesTowardsTheHealthAndShowsWholeNumbers) {
    Interactable* target = MakeTarget(HealthType::Health, 12.3f);
    engine::GameObject* label = MakeObject("Label", &target->GetTransform());
    // The label is off while its parts are added, so the indicator wakes with its text reference
    // already set. It is a child of the target whose health it shows.
    label->SetActive(false);
    auto* text = label->AddComponent<engine::TextLabel>();
    auto* indicator = label->AddComponent<UI::InteractableHealthIndicator>();
    indicator->m_TxtValue = text;
    indicator->m_PretFix = "HP ";
    label->SetActive(true);
    // One frame leaves the value strictly between 0 and 12.3, which rules out a jump. 200 frames,
    // or 4 seconds, bring it there, and the label shows 12 for 12.3.
    Step(1);
    EXPECT_GT(indicator->m_CurrentValue, 0);
    EXPECT_LT(indicator->m_CurrentValue, 12.3f) << "eases, does not jump";
    Step(200);
    EXPECT_NEAR(indicator->m_CurrentValue, 12.3f, 1e-3f);
    EXPECT_EQ(text->GetText(), "HP 12");
}

TEST_F(InteractableTest, TheHealthIndicatorWritesItsLabelAgainWhenTheHealthTheAffixesOrTheLabelChange) {
    Interactable* target = MakeTarget(HealthType::Health, 40);
    engine::GameObject* label = MakeObject("Label", &target->GetTransform());
    label->SetActive(false);
    auto* text = label->AddComponent<engine::TextLabel>();
    auto* indicator = label->AddComponent<UI::InteractableHealthIndicator>();
    indicator->m_TxtValue = text;
    label->SetActive(true);
    // 8 seconds let the eased value settle, so the label reads exactly 40 before it is disturbed.
    Step(400);
    ASSERT_EQ(text->GetText(), "40");

    Health(*target).TakeDamage(15);
    Step(2);
    EXPECT_NE(text->GetText(), "40") << "eases down at once";
    Step(400);
    EXPECT_EQ(text->GetText(), "25");

    // The health has not moved, so the indicator must notice that the label's text is no longer
    // its own. Skipping the write because the number is unchanged would leave "stale" standing.
    text->SetText("stale");  // someone else wrote the label
    Step(1);
    EXPECT_EQ(text->GetText(), "25");
    // The texts around the number can change on their own too, and one frame is enough for the
    // label to follow.
    indicator->m_PostFix = " HP";
    Step(1);
    EXPECT_EQ(text->GetText(), "25 HP");
    indicator->m_PretFix = "x";
    Step(1);
    EXPECT_EQ(text->GetText(), "x25 HP");
}

TEST(HealthIndicatorNumberTest, ThePlainWholeNumberIsWhatTheLabelFormatWrites) {
    // Wherever the shortcut answers, it must give the whole number the format "0" writes.
    std::vector<float> values = {0.f, -0.f, 0.4f, -0.4f, 0.6f, -0.6f, 2.5f, 3.5f, 2.39f, 2.61f, 99999.4f, 999999.f, 1e6f, 1.5e7f, 12.3f};
    // The uneven step gives many different fractions on both sides of zero. The next two loops do
    // the same around 100000 and 1000000, where the number of digits changes.
    for (float v = -300.f; v < 300.f; v += 0.0137f) values.push_back(v);
    for (float v = 99990.f; v < 100010.f; v += 0.0731f) values.push_back(v);
    for (float v = 999000.f; v < 1000100.f; v += 3.17f) values.push_back(v);
    int answered = 0;
    for (float v : values) {
        double whole = 0;
        // Declining is allowed: false means the caller has to use the full format. What counts is
        // that an answer, once given, is right.
        if (!UI::InteractableHealthIndicator::PlainWholeNumber(v, whole)) continue;
        ++answered;
        // The text is read back as a number, so "-0" and 0 count as equal.
        const double written = std::stod(engine::NumberFormat::Format(v, "0"));
        ASSERT_EQ(written, whole) << "for " << v;
    }
    // A shortcut that declined everything would pass the loop above without a single comparison,
    // so a minimum share of answers is required.
    EXPECT_GT(answered, static_cast<int>(values.size()) / 2) << "the shortcut answers for most values";
    double whole = 0;
    EXPECT_FALSE(UI::InteractableHealthIndicator::PlainWholeNumber(2.5f, whole)) << "a half is left to the format";
    // NaN has no whole number, so it must be declined like the half.
    EXPECT_FALSE(UI::InteractableHealthIndicator::PlainWholeNumber(std::numeric_limits<float>::quiet_NaN(), whole));
}

TEST_F(InteractableTest, AStickmanLevelOutsideOneToFourIsClampedWhenTheContentLoads) {
    World().GetTemplates().RegisterTemplateText("Stickman", R"({"name": "Stickman", "components": [{"type": "StickmanController", "m_StickmanLevel": 7}]})");
    engine::GameObject* go = engine::InstantiateByName("Stickman");
    // 7 becomes 4, the nearest end of the range. The object still loads, with one warning that
    // names the object, the field and both values.
    EXPECT_EQ(go->GetComponent<StickmanController>()->m_StickmanLevel, 4);
    EXPECT_EQ(LogLines(engine::LogKind::Warning, "Stickman: StickmanController.m_StickmanLevel: 7 is outside 1..4; clamped to 4").size(), 1u);
}
