// Trigger enter / stay / exit: once per overlap, for every kind of mover, and at once when a side
// of the pair goes away; callbacks that destroy or disable things stay safe.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestKit.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::ContactRecorder;
using Lines = std::vector<std::string>;

namespace {

enum class Mover { Transform, DynamicBody, KinematicBody };
struct PassCase {
    const char* name;
    Mover mover;
    bool gateIsTrigger;   // otherwise the mover is the trigger and the gate solid
    bool moverIsTrigger;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class GatePassTest : public physics_test::PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// A gate-sized trigger (8 wide, 4 high, 0.5 deep) and a runner-sized box that crosses it at
// 10 units per second: one enter, stays while inside, one exit, on both sides.
TEST_P(GatePassTest, EnterOnceStayWhileInsideExitOnce) {
    const PassCase& c = GetParam();
    GameObject* gate = Box("Gate", {0, 2, 10}, {8, 4, 0.5f}, c.gateIsTrigger);
    GameObject* runner = Box("Runner", {0, 1, 0}, {1, 2, 1}, c.moverIsTrigger);
    ContactRecorder* atGate = Record(gate, "gate");
    ContactRecorder* atRunner = Record(runner, "runner");
    Rigidbody* body = nullptr;
    if (c.mover != Mover::Transform) body = AddBody(runner, 1, false, c.mover == Mover::KinematicBody);
    if (c.mover == Mover::DynamicBody) body->SetVelocity({0, 0, 10});

    for (int i = 0; i < 100; ++i) {
        if (c.mover != Mover::DynamicBody) runner->GetTransform().Translate({0, 0, 0.2f}, Space::World);
        Step();
    }
    EXPECT_GT(runner->GetTransform().GetPosition().z, 15.f);
    EXPECT_EQ(ContactLog::Take(), (Lines{"gate.TriggerEnter Runner", "runner.TriggerEnter Gate", "gate.TriggerExit Runner",
                                         "runner.TriggerExit Gate"}));
    // The overlap lasts 1.5 units, 7 or 8 steps of 0.2: the stays fill the steps after the enter.
    EXPECT_GE(atGate->triggerStay, 5);
    EXPECT_LE(atGate->triggerStay, 8);
    EXPECT_EQ(atGate->triggerStay, atRunner->triggerStay);
    EXPECT_EQ(atGate->collisionEnter + atRunner->collisionEnter, 0);
}

INSTANTIATE_TEST_SUITE_P(Movers, GatePassTest,
                         ::testing::Values(PassCase{"TransformMovedThroughTrigger", Mover::Transform, true, false},
                                           PassCase{"DynamicBodyThroughTrigger", Mover::DynamicBody, true, false},
                                           PassCase{"KinematicBodyThroughTrigger", Mover::KinematicBody, true, false},
                                           PassCase{"TriggerMovedThroughSolid", Mover::Transform, false, true},
                                           PassCase{"TriggerBodyThroughSolid", Mover::DynamicBody, false, true},
                                           PassCase{"TriggerThroughTrigger", Mover::Transform, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

enum class Side { Trigger, Other };
enum class Action { DisableCollider, DeactivateObject, DestroyObjectNow, DestroyColliderNow, DestroyAtEndOfFrame, SwitchTriggerOff };
struct EndCase {
    const char* name;
    Side side;
    Action action;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class OverlapEndTest : public physics_test::PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

// Whatever takes a collider out of a pair ends the overlap: the other side hears its exit at once
// (not at the next step), exactly once, and nothing more afterwards.
TEST_P(OverlapEndTest, OtherSideHearsExitAtOnce) {
    const EndCase& c = GetParam();
    GameObject* trigger = Box("Trigger", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* other = Box("Other", {0.5f, 0, 0}, {1, 1, 1});
    Record(trigger, "trigger");
    Record(other, "other");
    Step();
    ASSERT_EQ(ContactLog::Take(), (Lines{"trigger.TriggerEnter Other", "other.TriggerEnter Trigger"}));

    GameObject* acted = c.side == Side::Trigger ? trigger : other;
    const std::string survivor = c.side == Side::Trigger ? "other" : "trigger";
    const std::string actedName = acted->GetName();
    Ref<GameObject> actedRef = acted;
    Collider* collider = acted->GetComponent<Collider>();
    switch (c.action) {
        case Action::DisableCollider: collider->SetEnabled(false); break;
        case Action::DeactivateObject: acted->SetActive(false); break;
        case Action::DestroyObjectNow: DestroyNow(acted); break;
        case Action::DestroyColliderNow: DestroyNow(collider); break;
        case Action::DestroyAtEndOfFrame: Destroy(acted); break;
        case Action::SwitchTriggerOff: trigger->GetComponent<Collider>()->SetTrigger(false); break;
    }
    if (c.action == Action::DestroyAtEndOfFrame) Step();  // the exit comes with the destruction
    Lines heard = ContactLog::Take();
    // A collider that is only switched off leaves its own object listening.
    const bool ownSideHears = c.action == Action::DisableCollider || c.action == Action::DestroyColliderNow;
    Lines expected;
    const std::string otherName = c.side == Side::Trigger ? "Other" : "Trigger";
    if (c.action == Action::SwitchTriggerOff) {
        expected = {"trigger.TriggerExit Other", "other.TriggerExit Trigger"};
    } else {
        if (c.side == Side::Trigger) {
            if (ownSideHears) expected.push_back("trigger.TriggerExit Other");
            expected.push_back("other.TriggerExit Trigger");
        } else {
            expected.push_back("trigger.TriggerExit Other");
            if (ownSideHears) expected.push_back("other.TriggerExit Trigger");
        }
    }
    EXPECT_EQ(heard, expected);
    Step(3);
    EXPECT_TRUE(ContactLog::Take().empty());
    EXPECT_EQ(PhysicsWorld::Get().GetPairCount(), 0u);

    // Switched back on, the overlap starts again.
    if (c.action == Action::DisableCollider || c.action == Action::DeactivateObject) {
        if (c.action == Action::DisableCollider) collider->SetEnabled(true);
        else acted->SetActive(true);
        Step();
        Lines again = ContactLog::Take();
        std::sort(again.begin(), again.end());  // the re-enabled collider is a new member of the pair: order by creation
        EXPECT_EQ(again, (Lines{"other.TriggerEnter Trigger", "trigger.TriggerEnter Other"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, OverlapEndTest,
                         ::testing::Values(EndCase{"DisableTrigger", Side::Trigger, Action::DisableCollider},
                                           EndCase{"DisableOther", Side::Other, Action::DisableCollider},
                                           EndCase{"DeactivateTrigger", Side::Trigger, Action::DeactivateObject},
                                           EndCase{"DeactivateOther", Side::Other, Action::DeactivateObject},
                                           EndCase{"DestroyTriggerNow", Side::Trigger, Action::DestroyObjectNow},
                                           EndCase{"DestroyOtherNow", Side::Other, Action::DestroyObjectNow},
                                           EndCase{"DestroyTriggerColliderNow", Side::Trigger, Action::DestroyColliderNow},
                                           EndCase{"DestroyOtherColliderNow", Side::Other, Action::DestroyColliderNow},
                                           EndCase{"DestroyOtherAtEndOfFrame", Side::Other, Action::DestroyAtEndOfFrame},
                                           EndCase{"SwitchTriggerOff", Side::Trigger, Action::SwitchTriggerOff}),
                         [](const auto& p) { return std::string(p.param.name); });

class TriggerTest : public physics_test::PhysicsTest {};

// A compound body hears what its parts touch: the collider sits on a child, the body on the parent.
TEST_F(TriggerTest, BodyObjectHearsWhatItsChildCollidersTouch) {
    GameObject* gate = Box("Gate", {0, 0, 5}, {4, 4, 0.5f}, true);
    GameObject* army = MakeObject("Army");
    Rigidbody* body = AddBody(army, 1, false);
    GameObject* part = Box("Part", {0, 0, 0}, {1, 1, 1}, false, &army->GetTransform());
    Record(gate, "gate");
    Record(army, "army");
    Record(part, "part");
    body->SetVelocity({0, 0, 10});
    Step(100);
    EXPECT_GT(part->GetTransform().GetPosition().z, 10.f);  // the child rides along with the body
    EXPECT_EQ(ContactLog::Take(), (Lines{"gate.TriggerEnter Part", "part.TriggerEnter Gate", "army.TriggerEnter Gate",
                                         "gate.TriggerExit Part", "part.TriggerExit Gate", "army.TriggerExit Gate"}));
    EXPECT_EQ(part->GetComponent<Collider>()->GetAttachedRigidbody(), body);
}

// The clash trigger: on the army's entry it takes the army under its own transform and switches
// its collider off. The army hears the entry, then the exit; nothing breaks.
TEST_F(TriggerTest, CallbackThatReparentsAndDisablesItsOwnColliderIsSafe) {
    GameObject* area = MakeObject("EnemyArea");
    area->GetTransform().SetPosition({0, 0, 10});
    auto* capsule = area->AddComponent<CapsuleCollider>();
    capsule->SetTrigger(true);
    capsule->SetRadius(3);
    capsule->SetHeight(8);
    GameObject* army = Box("Army", {0, 0, 0}, {1, 1, 1});
    army->SetTag("StickmanArmy");
    ContactRecorder* clash = Record(area, "clash");
    Record(army, "army");
    clash->onTriggerEnter = [area, capsule](Collider& other) {
        if (!other.CompareTag("StickmanArmy")) return;
        other.GetTransform().SetParent(&area->GetTransform());
        capsule->SetEnabled(false);
    };
    for (int i = 0; i < 80; ++i) {
        army->GetTransform().Translate({0, 0, 0.25f}, Space::World);
        Step();
    }
    // The exit waits until the entry has reached both sides.
    EXPECT_EQ(ContactLog::Take(), (Lines{"clash.TriggerEnter Army", "army.TriggerEnter EnemyArea", "clash.TriggerExit Army",
                                         "army.TriggerExit EnemyArea"}));
    EXPECT_EQ(army->GetTransform().GetParent(), &area->GetTransform());
}

struct CallbackCase {
    const char* name;
    bool destroyOther;  // else destroy itself
    bool now;           // DestroyNow, else Destroy (end of frame)
};

void PrintTo(const CallbackCase& c, std::ostream* os) { *os << c.name; }

class DestroyInCallbackTest : public physics_test::PhysicsTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(DestroyInCallbackTest, DestroyingAnObjectInsideEnterIsSafe) {
    const CallbackCase& c = GetParam();
    GameObject* coin = Box("Coin", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* runner = Box("Runner", {0, 0, 0.5f}, {1, 1, 1});
    GameObject* other = Box("Bystander", {0, 0, -0.5f}, {1, 1, 1});  // a second pair on the same trigger
    ContactRecorder* atCoin = Record(coin, "coin");
    Record(runner, "runner");
    Record(other, "bystander");
    atCoin->onTriggerEnter = [&](Collider& hit) {
        if (hit.GetGameObject().GetName() != "Runner") return;
        GameObject* victim = c.destroyOther ? &hit.GetGameObject() : coin;
        if (c.now) DestroyNow(victim);
        else Destroy(victim);
    };
    Ref<GameObject> coinRef = coin, runnerRef = runner;
    Step(3);
    const Lines heard = ContactLog::Take();
    if (c.destroyOther) {
        EXPECT_FALSE(runnerRef);
        EXPECT_TRUE(coinRef);
        // The coin hears the runner leave; the runner, gone, hears nothing more.
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "coin.TriggerExit Runner"), 1);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "coin.TriggerEnter Bystander"), 1);
    } else {
        EXPECT_FALSE(coinRef);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "runner.TriggerEnter Coin"), 1);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "runner.TriggerExit Coin"), 1);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "bystander.TriggerExit Coin"),
                  std::count(heard.begin(), heard.end(), "bystander.TriggerEnter Coin"));
    }
    EXPECT_TRUE(m_Log.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Victims, DestroyInCallbackTest,
                         ::testing::Values(CallbackCase{"OtherNow", true, true}, CallbackCase{"OtherAtEndOfFrame", true, false},
                                           CallbackCase{"SelfNow", false, true}, CallbackCase{"SelfAtEndOfFrame", false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The layer collision matrix governs solid contacts; trigger overlaps are reported regardless.
TEST_F(TriggerTest, IgnoredLayerPairsPassThroughButStillTrigger) {
    const int stickman = Layers::NameToLayer("Stickman"), ground = Layers::NameToLayer("Ground");
    ASSERT_GE(stickman, 0);
    ASSERT_GE(ground, 0);
    Physics::IgnoreLayerCollision(stickman, ground);
    GameObject* floor = Ground();
    floor->SetLayer(ground);
    GameObject* sensor = Box("Sensor", {0, -2, 0}, {4, 1, 4}, true);
    sensor->SetLayer(ground);
    GameObject* man = Box("Man", {0, 1, 0}, {1, 1, 1});
    man->SetLayer(stickman);
    AddBody(man);
    Record(sensor, "sensor");
    Step(100);
    EXPECT_LT(man->GetTransform().GetPosition().y, -5.f);
    const Lines heard = ContactLog::Take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "sensor.TriggerEnter Man"), 1);

    Physics::IgnoreLayerCollision(stickman, ground, false);
    man->GetTransform().SetPosition({0, 1, 0});
    man->GetComponent<Rigidbody>()->SetVelocity(vec3(0));
    Step(100);
    EXPECT_NEAR(man->GetTransform().GetPosition().y, 0.5f, 0.05f);
}

// Layer pairs listed as ignored triggers (the project lists the army's figures among themselves)
// report no overlap at all, trigger with trigger or trigger with a body's solid, while each still
// meets the other layers and solids of ignored trigger layers still collide.
TEST_F(TriggerTest, IgnoredTriggerLayersNeverMeetButMeetOtherLayers) {
    const int stickman = Layers::NameToLayer("Stickman"), enemy = Layers::NameToLayer("Enemy");
    ASSERT_GE(stickman, 0);
    ASSERT_GE(enemy, 0);
    ASSERT_FALSE(World::Current().GetProjectSettings().LayersTrigger(stickman, stickman));
    GameObject* floor = Ground();
    (void)floor;
    GameObject* a = Box("A", {0, 1, 0}, {1, 1, 1}, true);
    GameObject* b = Box("B", {0.5f, 1, 0}, {1, 1, 1}, true);
    GameObject* foe = Box("Foe", {-0.5f, 1, 0}, {1, 1, 1}, true);
    GameObject* walker = Box("Walker", {0.2f, 1, 0.3f}, {0.5f, 0.5f, 0.5f});
    GameObject* other = Box("Other", {0.2f, 3, 0.3f}, {0.5f, 0.5f, 0.5f});
    a->SetLayer(stickman);
    b->SetLayer(stickman);
    walker->SetLayer(stickman);
    other->SetLayer(stickman);
    foe->SetLayer(enemy);
    AddBody(walker);
    AddBody(other);
    Record(a, "a");
    Record(b, "b");
    Record(foe, "foe");
    Step(30);
    const Lines heard = ContactLog::Take();
    auto count = [&](const char* line) { return std::count(heard.begin(), heard.end(), line); };
    EXPECT_EQ(count("a.TriggerEnter B"), 0);
    EXPECT_EQ(count("b.TriggerEnter A"), 0);
    EXPECT_EQ(count("a.TriggerEnter Walker"), 0) << "a body's solid on an ignored layer";
    EXPECT_EQ(count("a.TriggerEnter Foe"), 1);
    EXPECT_EQ(count("foe.TriggerEnter A"), 1);
    EXPECT_EQ(count("foe.TriggerEnter B"), 1);
    EXPECT_EQ(count("foe.TriggerEnter Walker"), 1);
    // The falling body lands on the other one: solids of the layer still collide.
    EXPECT_GT(other->GetTransform().GetPosition().y, walker->GetTransform().GetPosition().y + 0.4f);
}

// Stays are not per frame but per physics step, and two frames without a step add nothing.
TEST_F(TriggerTest, CallbacksFollowPhysicsStepsNotFrames) {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    ContactRecorder* r = Record(Box("Thing", {0, 0, 0}, {1, 1, 1}), "thing");
    Step(10, 0.01f);  // 10 frames of 0.01 s: 5 physics steps
    EXPECT_EQ(r->triggerEnter, 1);
    EXPECT_EQ(r->triggerStay, 4);
}

}  // namespace

// A listener that an enter callback adds hears, in the same step, the stays the step delivers
// after that enter (pairs of colliders made later), and only from the next step those before it.
TEST_F(TriggerTest, AListenerAddedByAnEnterHearsTheStaysQueuedAfterIt) {
    for (const bool stayComesFirst : {false, true}) {
        SCOPED_TRACE(stayComesFirst ? "stay before the enter" : "stay after the enter");
        std::vector<GameObject*> made;
        auto makeStayPair = [&] {
            made.push_back(Box("Zone", {10, 0, 0}, {2, 2, 2}, true));
            made.push_back(Box("Sitter", {10, 0, 0}, {1, 1, 1}));
        };
        if (stayComesFirst) makeStayPair();
        made.push_back(Box("Gate", {0, 0, 0}, {2, 2, 2}, true));
        GameObject* walker = made.emplace_back(Box("Walker", {0, 0, -5}, {1, 1, 1}));
        if (!stayComesFirst) makeStayPair();
        GameObject* sitter = stayComesFirst ? made[1] : made[3];
        Step(3);  // the sitter's overlap is under way, heard by nobody

        ContactRecorder* late = nullptr;
        Record(walker, "walker")->onTriggerEnter = [&](Collider&) {
            if (!late) late = Record(sitter, "sitter");
        };
        walker->GetTransform().SetPosition({0, 0, 0});
        Step();
        ASSERT_NE(late, nullptr);
        EXPECT_EQ(late->triggerStay, stayComesFirst ? 0 : 1);
        Step();
        EXPECT_EQ(late->triggerStay, stayComesFirst ? 1 : 2);
        EXPECT_EQ(late->triggerEnter, 0);  // the overlap began before it listened
        ContactLog::Take();
        for (GameObject* go : made) DestroyNow(go);
        Step();
    }
}
