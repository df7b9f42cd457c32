// Number gates: what they show (texts and colours), how bullets raise them, what passing one
// does to the gun or the coins, rows of gates passed once, and the lock in front of a gate.
#include <gtest/gtest.h>

#include <string>

#include "data/Local/PlayerData.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "game/gun/GunKit.h"
#include "interactables/Gates/GateDefault.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "interactables/Obstacles/Obstacle.h"
#include "ui/GameScreen.h"

using namespace Vorlek;
using Vorlek::Data::GateType;
using Vorlek::RunnerGenerator::GateDefault;

namespace {

// Checks number gates from display to effect: a gate's value is shown as text and colour, raised
// by hits, and applied to the gun's ShootData or the coins when the army passes. Two factors from
// the preset keep display and effect apart, one for the shown number and one for the applied
// amount. Most tests use a preset with round factors, registered in SetUp before any gate is made.
// Passing and hitting are direct calls, while steps are run where start-up or a refreshed display
// is needed.
class GateTest : public guntest::GunTestWorld {
protected:
    void SetUp() override {
        GunTestWorld::SetUp();
        game->m_State = guntest::GameState::WaitingTapToPlay;  // the runner's own gun holds its fire
        // Round multipliers, so the arithmetic reads plainly.
        World().GetAssets().RegisterAssetText("TestGatePreset", R"({"type": "DefaultGatePreset", "m_TypeParameters": [
            {"m_GateType": "Damage", "m_Title": "DAMAGE", "m_IndicatorMultiplier": 1, "m_CollectMultiplier": 0.1},
            {"m_GateType": "FireRate", "m_Title": "FIRE RATE", "m_IndicatorMultiplier": 1, "m_CollectMultiplier": 0.1},
            {"m_GateType": "Range", "m_Title": "RANGE", "m_IndicatorMultiplier": 10, "m_CollectMultiplier": 0.1},
            {"m_GateType": "Muscle", "m_Title": "MUSCLE", "m_IndicatorMultiplier": 1, "m_CollectMultiplier": 0.1},
            {"m_GateType": "Money", "m_Title": "MONEY", "m_IndicatorMultiplier": 1, "m_CollectMultiplier": 1}]})");
    }
    /// The shipped number gate, as a level would set it.
    GateDefault* Gate(GateType type, float value, float step, const std::string& preset = "TestGatePreset") {
        // Indexed by the enum's number, so the order must match GateType; a new type needs its
        // name at the same position.
        static const char* names[] = {"Damage", "FireRate", "Range", "Muscle", "Money"};
        // The settings are written over the NumberGate template as JSON. std::to_string prints six
        // decimals, so a third arrives as 0.333333, which is still enough for the three digits a
        // gate shows.
        engine::GameObject* go = MakeFrom(R"({"name": "Gate", "template": "NumberGate", "components": [{"type": "GateDefault", "m_GateType": ")" +
                                          std::string(names[static_cast<int>(type)]) + R"(", "m_Value": )" + std::to_string(value) +
                                          R"(, "m_IncreaseMultiplier": )" + std::to_string(step) + R"(, "m_Preset": {"asset": ")" + preset + R"("}}]})",
                                          {30, 0, 20});
        // Null when the template could not be made, so callers that go on to use the gate rely on
        // the template being there.
        return go ? go->GetComponent<GateDefault>() : nullptr;
    }
    static std::string Text(const engine::Ref<engine::TextLabel>& label) { return label ? label->GetText() : "<none>"; }
    static engine::Color Colour(const engine::MeshRenderer* r) { return r->GetRenderColor("_BaseColor", engine::Color(0, 0, 0, 0)); }
    /// The runner's army passes through the gate.
    void Pass(RunnerGenerator::Gate* gate) { gate->OnTriggerEnter(*rig.body); }
    // A reference to the gun's live values: tests read the effect of a gate here, and also set or
    // reset the starting point.
    Game::RunnerShooterController::ShootData& Shots() { return gun->m_ShootData; }
};

// The frame takes its colour from the sign of the value and the marker from the sign of the step,
// so a gate at -3 with step 1 has a negative frame and a positive marker. Zero has a colour of its
// own. A positive value gets a plus sign, the step never does, and numbers keep three significant
// digits: 1500 becomes "+1.5E+03". Expected colours are read from the shipped preset, so
// recolouring it does not break the test.
TEST_F(GateTest, AGateShowsItsOperationValueStepAndTheColoursOfTheirSigns) {
    const auto* preset = World().GetAssets().Load<Data::DefaultGatePreset>("DefaultGatePreset");
    const auto& damage = *preset->GetTypeParameters(GateType::Damage);
    const auto& range = *preset->GetTypeParameters(GateType::Range);
    const struct Case {
        GateType type;
        float value, step;
        const char *valueText, *stepText;
        engine::Color frame, marker;
    } cases[] = {
        {GateType::Damage, 5, 1, "+5", "1", damage.m_PositiveColor, damage.m_PositiveColor},
        {GateType::Damage, -3, 1, "-3", "1", damage.m_NegativeColor, damage.m_PositiveColor},
        {GateType::Damage, 0, 0, "0", "0", damage.m_NotrColor, damage.m_NotrColor},
        {GateType::Damage, 12.5f, -2, "+12.5", "-2", damage.m_PositiveColor, damage.m_NegativeColor},
        {GateType::Damage, 1.f / 3.f, 0.25f, "+0.333", "0.25", damage.m_PositiveColor, damage.m_PositiveColor},
        {GateType::Damage, 1500, 1000, "+1.5E+03", "1E+03", damage.m_PositiveColor, damage.m_PositiveColor},
        {GateType::Range, -20, 5, "-20", "5", range.m_NegativeColor, range.m_PositiveColor},
    };
    for (const Case& c : cases) {
        GateDefault* gate = Gate(c.type, c.value, c.step, "DefaultGatePreset");
        ASSERT_NE(gate, nullptr);
        Step(1);
        SCOPED_TRACE(c.valueText);
        EXPECT_EQ(Text(gate->m_ValueText), c.valueText);
        EXPECT_EQ(Text(gate->m_IncreaseMultiplierText), c.stepText);
        EXPECT_EQ(Text(gate->m_TypeText), c.type == GateType::Damage ? "DAMAGE" : "RANGE");
        ASSERT_FALSE(gate->m_FrameMeshRenderers.empty());
        for (const auto& frame : gate->m_FrameMeshRenderers) EXPECT_EQ(Colour(frame.Get()), c.frame);
        EXPECT_EQ(Colour(gate->m_IncreaseMeshRenderer.Get()), c.marker);
        // Every case puts its gate at the same place, so the old one is removed at once.
        engine::DestroyNow(&gate->GetGameObject());
    }
    // The shown value is the value times the indicator multiplier; the applied one uses the
    // collect multiplier.
    GateDefault* scaled = Gate(GateType::Range, 1.5f, 1);
    Step(1);
    EXPECT_EQ(Text(scaled->m_ValueText), "+15");
    Pass(scaled);
    EXPECT_FLOAT_EQ(Shots().m_Range, 10 + 0.15f);
}

// Follows one value through three kinds of raise, each worth one step of 1: a bullet takes -0.5 to
// 0.5, a melee hit of 7 takes it to 1.5, and a direct IncreaseValue to 2.5. Text and frame colour
// are checked right after the bullet with no step between, so the hit itself must refresh them.
TEST_F(GateTest, BulletsRaiseTheValueAndTheDisplayFollows) {
    GateDefault* gate = Gate(GateType::Damage, -0.5f, 1);
    Step(1);
    EXPECT_EQ(Text(gate->m_ValueText), "-0.5");
    gate->TakeDamage(Fire({30, 1, 0}), {30, 1, 20});
    EXPECT_FLOAT_EQ(gate->m_Value, 0.5f);
    EXPECT_EQ(Text(gate->m_ValueText), "+0.5");
    EXPECT_EQ(Colour(gate->m_FrameMeshRenderers[0].Get()), World().GetAssets().Load<Data::DefaultGatePreset>("TestGatePreset")->GetTypeParameters(GateType::Damage)->m_PositiveColor);
    gate->TakeDamage(7.f);  // melee: one step whatever the amount
    gate->IncreaseValue();
    EXPECT_FLOAT_EQ(gate->m_Value, 2.5f);
    // Three raises but two hits: IncreaseValue changes the value without passing through the
    // damage module.
    EXPECT_EQ(gate->m_ModuleDamageable->m_DamageCount, 2) << "the shipped gate's module counts both hits (and pulses)";
}

// Each gate adds value x 0.1 to one gun value and leaves the other three alone. Damage 30 gives 1
// + 3 = 4. Where the sum falls too low, the result stops at a floor: damage 1 - 3 at 0, fire rate
// 1 - 5 at 0.1, range 10 - 20 at 1, and muscle 1 - 8 at 0. A value of 0 changes nothing.
TEST_F(GateTest, PassingAGateChangesTheGunsValueUpOrDownWithinItsLimits) {
    const struct Case {
        GateType type;
        float value;
        float damage, fireRate, range, muscle;  // after passing, from 1, 1, 10, 1
    } cases[] = {
        {GateType::Damage, 30, 4, 1, 10, 1},       {GateType::Damage, -30, 0, 1, 10, 1},
        {GateType::FireRate, 5, 1, 1.5f, 10, 1},   {GateType::FireRate, -50, 1, 0.1f, 10, 1},
        {GateType::Range, 40, 1, 1, 14, 1},        {GateType::Range, -200, 1, 1, 1, 1},
        {GateType::Muscle, 80, 1, 1, 10, 9},       {GateType::Muscle, -80, 1, 1, 10, 0},
        {GateType::Damage, 0, 1, 1, 10, 1},
    };
    for (const Case& c : cases) {
        // Back to the starting values 1, 1, 10, 1 that the table assumes; otherwise the cases
        // would add up.
        Shots() = {};
        GateDefault* gate = Gate(c.type, c.value, 1);
        Pass(gate);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.value));
        EXPECT_FLOAT_EQ(Shots().m_Damage, c.damage);
        EXPECT_FLOAT_EQ(Shots().m_FireRate, c.fireRate);
        EXPECT_FLOAT_EQ(Shots().m_Range, c.range);
        EXPECT_FLOAT_EQ(Shots().m_Muscle, c.muscle);
        engine::DestroyNow(&gate->GetGameObject());
    }
}

TEST_F(GateTest, ABadFireRateGateShotIntoAGoodOne) {
    // Value -20 with collect multiplier 0.1 lowers the fire rate by 2; 25 hits of step 1 make it
    // +5, which raises it by 0.5.
    Shots().SetFireRate(3);
    GateDefault* bad = Gate(GateType::FireRate, -20, 1);
    Pass(bad);
    EXPECT_FLOAT_EQ(Shots().m_FireRate, 1);
    GateDefault* shot = Gate(GateType::FireRate, -20, 1);
    for (int i = 0; i < 25; ++i) shot->TakeDamage(Fire({30, 1, 0}), {30, 1, 20});
    Step(1);
    EXPECT_EQ(Text(shot->m_ValueText), "+5");
    Pass(shot);
    EXPECT_FLOAT_EQ(Shots().m_FireRate, 1.5f);
}

// The two gates of a row share one passage: going through either marks both as Interacted, but
// only the gate actually passed applies its value, plays its feedback and loses its collider. The
// neighbour therefore still receives triggers and has to refuse them itself.
TEST_F(GateTest, ARowIsPassedOnceWhoeverComesThrough) {
    engine::GameObject* row = Make("GateRow", {0, 0, 30});
    auto* left = row->GetTransform().Find("Left")->GetGameObject().GetComponent<GateDefault>();
    auto* right = row->GetTransform().Find("Right")->GetGameObject().GetComponent<GateDefault>();
    ASSERT_TRUE(left && right);
    // Type and value are set on the finished gates, before the first pass reads them.
    left->m_GateType = GateType::Damage;
    left->m_Value = 20;
    right->m_GateType = GateType::Damage;
    right->m_Value = 100;
    Pass(left);
    EXPECT_EQ(left->m_State, RunnerGenerator::Interactable::State::Interacted);
    EXPECT_EQ(right->m_State, RunnerGenerator::Interactable::State::Interacted) << "the row counts as passed";
    EXPECT_FALSE(left->m_Colliders[0]->IsEnabled()) << "the passed gate switches off";
    EXPECT_TRUE(right->m_Colliders[0]->IsEnabled()) << "its neighbour keeps its colliders";
    EXPECT_TRUE(left->m_InteractionFeedback->IsPlaying());
    EXPECT_FALSE(right->m_InteractionFeedback->IsPlaying()) << "and plays nothing";
    // Taken after the left gate has done its work, so a later change could come only from the
    // right one.
    const float damage = Shots().m_Damage;
    Pass(right);
    EXPECT_FLOAT_EQ(Shots().m_Damage, damage) << "the same army cannot take the other gate";
    // Another collider of the army's kind (a second trigger) cannot take it either.
    engine::GameObject* other = MakeObject("Other");
    // The tag makes this collider look like the army, so the refusal comes from the row having
    // been passed and not from a wrong tag.
    other->SetTag("StickmanArmy");
    auto* box = other->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    EXPECT_FALSE(right->IsValidInteraction(*box));
    right->OnTriggerEnter(*box);
    EXPECT_FLOAT_EQ(Shots().m_Damage, damage);
    // One entry, although two different colliders came at this gate: a refused one is not added.
    EXPECT_EQ(right->m_InteractedObjects.size(), 1u);
}

// A value of 20 with collect multiplier 1 and income 1.5 pays 20 x 1 x 1.5 = 30. The gates at 0
// and -20 leave the total at 30, so a negative gate takes no coins away.
TEST_F(GateTest, AMoneyGatePaysItsValueTimesTheIncomeAndNothingAtZeroOrBelow) {
    engine::GameObject::Create("GameScreen")->AddComponent<UI::GameScreen>();
    runnertest::SetUpgrade("Income", 1.5f);
    auto& coins = Data::Local::PlayerData::Instance()->m_Data.m_InGameCurrencies.m_Coin.m_Value;
    const auto before = coins;
    Pass(Gate(GateType::Money, 20, 1));
    EXPECT_EQ(coins - before, 30);
    Pass(Gate(GateType::Money, 0, 1));
    Pass(Gate(GateType::Money, -20, 1));
    EXPECT_EQ(coins - before, 30);
}

// The lock belongs to the gate template and stays inactive unless m_UseLockObstacle is set. When
// it is, the gate's hit count overrides the lock's own, and its health is worked out from that
// count and the upgrades.
TEST_F(GateTest, TheLockIsThereOnlyWhenAskedAndTakesTheGatesHitCount) {
    GateDefault* open = Gate(GateType::Damage, 1, 1);
    EXPECT_FALSE(open->m_LockObstacle->GetGameObject().IsActiveSelf());
    engine::GameObject* go = MakeFrom(R"({"name": "Locked", "template": "NumberGate", "components": [
        {"type": "GateDefault", "m_UseLockObstacle": true, "m_LockObstacleHitCount": 4, "m_Preset": {"asset": "TestGatePreset"}}]})");
    auto* locked = go->GetComponent<GateDefault>();
    auto* lock = locked->m_LockObstacle.Get();
    ASSERT_TRUE(lock && lock->GetGameObject().IsActiveSelf());
    auto* health = lock->GetComponent<Game::ModuleDamageable>();
    EXPECT_EQ(health->m_MaxHitCount, 4);
    EXPECT_FLOAT_EQ(health->m_Health, 4) << "Damage 1 x FireRate 1 x 4 hits";
    // The hit count and health already hold when the gate is made; the plate list is read after a
    // step, once the lock has started up.
    Step(1);
    EXPECT_EQ(lock->As<RunnerGenerator::ObstacleGateLock>()->tempList.size(), 4u) << "four of its six plates";
}

}  // namespace
