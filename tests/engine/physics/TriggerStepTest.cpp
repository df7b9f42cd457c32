// Trigger overlaps are judged where each physics step finds the shapes: an overlap starts at the
// first step the shapes meet and ends at the first step they are apart, however slowly they move
// and however little (a mover stays inside its broadphase box for many steps), for every kind of
// shape pair, and whenever in the frame the move was made.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestKit.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Register.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::ContactRecorder;
using Lines = std::vector<std::string>;

namespace {

enum class Shape { Box, Sphere, Capsule };
enum class Motion { Pass, Wobble };  // cross the target once, or sway back and forth over its edge
enum class Mover { Transform, KinematicBody };

struct StepCase {
    const char* name;
    Shape moverShape;
    vec3 moverSize;     // box size; x = radius for a sphere or an upright capsule
    bool moverTrigger;
    Shape targetShape;
    vec3 targetSize;
    bool targetTrigger;
    float targetX;      // sideways offset of the target from the mover's path
    float yawDegrees;   // the target's turn about the vertical
    Mover mover;
    Motion motion;
    float speed;        // units per step along z
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

/// What the shapes do, worked out on paper: both stand on the same heights, so it is a question
/// in the ground plane. The signed gap between mover (centre x0, z) and target (centre tx, tz).
float Gap(const StepCase& c, float x0, float z, float tx, float tz) {
    const float yaw = glm::radians(c.yawDegrees);
    // The mover's centre in the target's frame.
    const float dx = x0 - tx, dz = z - tz;
    const float lx = std::cos(yaw) * dx - std::sin(yaw) * dz, lz = std::sin(yaw) * dx + std::cos(yaw) * dz;
    const bool moverRound = c.moverShape != Shape::Box, targetRound = c.targetShape != Shape::Box;
    if (moverRound && targetRound) return std::hypot(dx, dz) - c.moverSize.x - c.targetSize.x;
    if (!moverRound && !targetRound) {  // both boxes, square to each other in these cases
        return std::max(std::fabs(dx) - (c.moverSize.x + c.targetSize.x) / 2, std::fabs(dz) - (c.moverSize.z + c.targetSize.z) / 2);
    }
    const vec3 box = moverRound ? c.targetSize : c.moverSize;
    const float radius = moverRound ? c.moverSize.x : c.targetSize.x;
    const float ox = std::max(std::fabs(lx) - box.x / 2, 0.f), oz = std::max(std::fabs(lz) - box.z / 2, 0.f);
    if (ox == 0 && oz == 0) return -radius;
    return std::hypot(ox, oz) - radius;
}

class TriggerStepTest : public physics_test::PhysicsTest, public ::testing::WithParamInterface<StepCase> {
protected:
    GameObject* Make(const std::string& name, Shape shape, const vec3& size, bool trigger, const vec3& at) {
        switch (shape) {
            case Shape::Box: return Box(name, at, size, trigger);
            case Shape::Sphere: return Sphere(name, at, size.x, trigger);
            case Shape::Capsule: {
                GameObject* go = MakeObject(name);
                go->GetTransform().SetPosition(at);
                auto* capsule = go->AddComponent<CapsuleCollider>();
                capsule->SetRadius(size.x);
                capsule->SetHeight(2);
                capsule->SetTrigger(trigger);
                return go;
            }
        }
        return nullptr;
    }
};

TEST_P(TriggerStepTest, EnterAndExitAtTheStepTheShapesMeetAndPart) {
    const StepCase& c = GetParam();
    const float tz = 10;
    GameObject* target = Make("Target", c.targetShape, c.targetSize, c.targetTrigger, {c.targetX, 1, tz});
    target->GetTransform().SetEulerAngles({0, c.yawDegrees, 0});
    GameObject* mover = Make("Mover", c.moverShape, c.moverSize, c.moverTrigger, {0, 1, 0});
    if (c.mover == Mover::KinematicBody) AddBody(mover, 1, false, true);
    ContactRecorder* atTarget = Record(target, "target");
    ContactRecorder* atMover = Record(mover, "mover");

    // Where the mover's path leaves the target (found on paper): the wobble sways around it.
    float exitZ = tz;
    while (Gap(c, 0, exitZ, c.targetX, tz) <= 0) exitZ += 1e-4f;
    auto zAt = [&](int i) {
        if (c.motion == Motion::Pass) return 4.f + 0.00137f + c.speed * static_cast<float>(i);
        return exitZ + 0.00137f + c.speed * std::sin(0.9f * static_cast<float>(i));
    };
    const int steps = c.motion == Motion::Pass ? static_cast<int>(12.f / c.speed) : 120;
    bool wasInside = false;
    int overlapSteps = 0, episodes = 0, stays = 0;
    for (int i = 0; i < steps; ++i) {
        mover->GetTransform().SetPosition({0, 1, zAt(i)});
        Step();
        const float gap = Gap(c, 0, zAt(i), c.targetX, tz);
        if (std::fabs(gap) < 2e-4f) {  // too near the edge to call on paper: take what the step said
            wasInside = atTarget->triggerEnter > atTarget->triggerExit;
            continue;
        }
        const bool inside = gap < 0;
        ASSERT_EQ(atTarget->triggerEnter - atTarget->triggerExit, inside ? 1 : 0) << "step " << i << " z " << zAt(i) << " gap " << gap;
        if (inside && wasInside) ++stays;
        if (inside && !wasInside) ++episodes;
        overlapSteps += inside;
        wasInside = inside;
    }
    EXPECT_GT(overlapSteps, 0);
    if (c.motion == Motion::Wobble) {
        EXPECT_GT(episodes, 5) << "the sway crosses the edge again and again";
    }
    EXPECT_EQ(atTarget->triggerStay, stays);
    EXPECT_EQ(atMover->triggerEnter, atTarget->triggerEnter);
    EXPECT_EQ(atMover->triggerExit, atTarget->triggerExit);
    EXPECT_EQ(atTarget->collisionEnter + atMover->collisionEnter, 0);
}

constexpr vec3 kArmy{2.2f, 1.6f, 2.2f};
constexpr vec3 kCoin{0.4f, 0.4f, 0.4f};
constexpr vec3 kGate{8, 4, 0.5f};

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerStepTest,
    ::testing::Values(
        StepCase{"ArmyThroughCoinFast", Shape::Box, kArmy, true, Shape::Box, kCoin, true, 0, 0, Mover::Transform, Motion::Pass, 0.2f},
        StepCase{"ArmyThroughCoinCreeping", Shape::Box, kArmy, true, Shape::Box, kCoin, true, 0.9f, 0, Mover::Transform, Motion::Pass, 0.01f},
        StepCase{"TriggerPastStaticSolid", Shape::Box, kArmy, true, Shape::Box, kCoin, false, 1.2f, 0, Mover::Transform, Motion::Pass, 0.03f},
        StepCase{"SolidThroughGate", Shape::Box, vec3(1, 2, 1), false, Shape::Box, kGate, true, 0, 0, Mover::Transform, Motion::Pass, 0.013f},
        StepCase{"KinematicBodyThroughGate", Shape::Box, vec3(1, 2, 1), false, Shape::Box, kGate, true, 3, 0, Mover::KinematicBody,
                 Motion::Pass, 0.05f},
        StepCase{"SpherePastTurnedBox", Shape::Sphere, vec3(0.5f), true, Shape::Box, vec3(1), false, 0.9f, 30, Mover::Transform,
                 Motion::Pass, 0.02f},
        StepCase{"CapsulePastBox", Shape::Capsule, vec3(0.3f), true, Shape::Box, vec3(1), true, 0.6f, 0, Mover::Transform, Motion::Pass,
                 0.02f},
        StepCase{"SpherePastCapsule", Shape::Sphere, vec3(0.4f), false, Shape::Capsule, vec3(0.5f), true, 0.7f, 0, Mover::Transform,
                 Motion::Pass, 0.02f},
        StepCase{"ArmySwaysOverCoinEdge", Shape::Box, kArmy, true, Shape::Box, kCoin, true, 0, 0, Mover::Transform, Motion::Wobble, 0.03f},
        StepCase{"KinematicBodySwaysOverGateEdge", Shape::Box, vec3(1, 2, 1), false, Shape::Box, kGate, true, 0, 0, Mover::KinematicBody,
                 Motion::Wobble, 0.02f},
        StepCase{"SphereSwaysOverTurnedBoxEdge", Shape::Sphere, vec3(0.5f), true, Shape::Box, vec3(1), false, 0.9f, 30, Mover::Transform,
                 Motion::Wobble, 0.01f}),
    [](const auto& p) { return std::string(p.param.name); });

/// Moves its object to a place at a chosen physics step, from FixedUpdate (before that step's
/// simulation) or from Update (after it, in the same frame).
class Teleporter : public Behaviour {
    RS_CLASS(Teleporter, Behaviour)
public:
    bool fromFixedUpdate = true;
    int atStep = 0;
    vec3 to{0};
    int steps = 0;
    void FixedUpdate() override {
        if (fromFixedUpdate && steps == atStep) GetTransform().SetPosition(to);
        ++steps;
    }
    void Update() override {
        if (!fromFixedUpdate && steps == atStep + 1) GetTransform().SetPosition(to);
    }
};

/// Hears enters through its base class, which it does not override again.
class EnterCounter : public Behaviour {
    RS_CLASS(EnterCounter, Behaviour)
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};
class QuietEnterCounter : public EnterCounter {
    RS_CLASS(QuietEnterCounter, EnterCounter)
};

}  // namespace

RS_REGISTER(Teleporter, "PhysicsTestTeleporter") {}
RS_REGISTER(EnterCounter, "PhysicsTestEnterCounter") {}
RS_REGISTER(QuietEnterCounter, "PhysicsTestQuietEnterCounter") {}

namespace {

class TriggerTimingTest : public physics_test::PhysicsTest {};

// A pair that starts overlapping in the middle of a frame: moved in an every-step hook, it enters
// at that very step; moved after the step (in the frame's update), at the next one; a move in and
// out again between two steps is never heard. Leaving works the same way.
TEST_F(TriggerTimingTest, OverlapStartsAtTheStepThatFindsIt) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    ContactRecorder* atZone = Record(zone, "zone");
    GameObject* early = Box("Early", {0, 0, 5}, {0.5f, 0.5f, 0.5f});
    GameObject* late = Box("Late", {0, 0, -5}, {0.5f, 0.5f, 0.5f});
    GameObject* blink = Box("Blink", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* e = early->AddComponent<Teleporter>();
    e->atStep = 3;
    e->to = {0.5f, 0, 0};
    auto* l = late->AddComponent<Teleporter>();
    l->fromFixedUpdate = false;
    l->atStep = 3;
    l->to = {-0.5f, 0, 0};

    Step(3);
    EXPECT_TRUE(ContactLog::Take().empty());
    blink->GetTransform().SetPosition({0, 0.5f, 0});  // in and out before the next step
    blink->GetTransform().SetPosition({5, 0, 0});
    Step();  // step 3: the early mover is in; the late one moves after the step
    EXPECT_EQ(ContactLog::Take(), (Lines{"zone.TriggerEnter Early"}));
    Step();
    EXPECT_EQ(ContactLog::Take(), (Lines{"zone.TriggerEnter Late"}));
    EXPECT_EQ(atZone->triggerStay, 1);

    e->atStep = 6;
    e->to = {0, 0, 5};
    l->atStep = 6;
    l->to = {0, 0, -5};
    Step();
    EXPECT_TRUE(ContactLog::Take().empty());
    Step();  // step 6: the early mover leaves before it, the late one after it
    EXPECT_EQ(ContactLog::Take(), (Lines{"zone.TriggerExit Early"}));
    Step();
    EXPECT_EQ(ContactLog::Take(), (Lines{"zone.TriggerExit Late"}));
}

// Colliders that never move keep their overlap without being looked at again, until one of them
// changes: a resize that parts them ends it at the next step, one that joins them starts it.
TEST_F(TriggerTimingTest, StillPairsKeepTheirOverlapUntilOneChanges) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* post = Box("Post", {1.4f, 0, 0}, {1, 1, 1});
    ContactRecorder* atZone = Record(zone, "zone");
    Step(5);
    EXPECT_EQ(ContactLog::Take(), (Lines{"zone.TriggerEnter Post"}));
    EXPECT_EQ(atZone->triggerStay, 4);
    post->GetComponent<BoxCollider>()->SetSize({0.7f, 1, 1});  // its near face goes from 0.9 to 1.05
    Step();
    EXPECT_EQ(ContactLog::Take(), (Lines{"zone.TriggerExit Post"}));
    Step(3);
    EXPECT_TRUE(ContactLog::Take().empty());
    zone->GetComponent<BoxCollider>()->SetSize({2.2f, 2, 2});  // reaches 1.1
    Step();
    EXPECT_EQ(ContactLog::Take(), (Lines{"zone.TriggerEnter Post"}));
}

// A trigger over a compound body meets each solid part on its own: enter and exit per part, in
// the order the parts are reached, and never a part on a layer the trigger's layer ignores.
TEST_F(TriggerTimingTest, TriggerMeetsEachPartOfABody) {
    const int stickman = Layers::NameToLayer("Stickman");
    ASSERT_GE(stickman, 0);
    GameObject* zone = Box("Zone", {0, 0, 10}, {4, 4, 1}, true);
    zone->SetLayer(stickman);
    Record(zone, "zone");
    GameObject* carrier = MakeObject("Carrier");
    AddBody(carrier, 1, false, true);
    Box("Front", {0, 0, 1}, {1, 1, 1}, false, &carrier->GetTransform());
    Box("Back", {0, 0, -1}, {1, 1, 1}, false, &carrier->GetTransform());
    Box("Ignored", {1, 0, 0}, {1, 1, 1}, false, &carrier->GetTransform())->SetLayer(stickman);
    Lines heard;
    for (int i = 0; i < 60; ++i) {
        carrier->GetTransform().SetPosition({0, 0, 0.31f * static_cast<float>(i)});
        Step();
        for (std::string& line : ContactLog::Take()) heard.push_back(std::to_string(i) + " " + line);
    }
    // The front spans z + 0.5 .. 1.5 of the carrier at z, the zone 9.5 .. 10.5: they meet for z in
    // 8 .. 10 (steps 26 to 32); the back for z in 10 .. 12 (steps 33 to 38). Within a step the
    // pairs come in the order their colliders were made.
    EXPECT_EQ(heard, (Lines{"26 zone.TriggerEnter Front", "33 zone.TriggerExit Front", "33 zone.TriggerEnter Back",
                            "39 zone.TriggerExit Back"}));
}

// Callbacks go to the behaviours an object has when its event comes up: a listener added by an
// earlier callback of the same step hears a pair that nobody heard when the step found it, and a
// class hears what its base class overrides.
TEST_F(TriggerTimingTest, ListenersAreThoseThereWhenTheEventComesUp) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* visitor = Box("Visitor", {0.5f, 0, 0}, {1, 1, 1});
    GameObject* a = Box("A", {10, 0, 0}, {1, 1, 1}, true);
    GameObject* b = Box("B", {10.5f, 0, 0}, {1, 1, 1});
    auto* inherited = visitor->AddComponent<QuietEnterCounter>();
    ContactRecorder* atZone = Record(zone, "zone");
    atZone->onTriggerEnter = [this, b](Collider&) { Record(b, "b"); };
    Step();
    EXPECT_EQ(ContactLog::Take(), (Lines{"zone.TriggerEnter Visitor", "b.TriggerEnter A"}));
    EXPECT_EQ(inherited->enters, 1);
    (void)a;
}

}  // namespace
