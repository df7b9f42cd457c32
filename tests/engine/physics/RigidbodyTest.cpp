// Rigid bodies: gravity, the four force modes, constraints, kinematic bodies, static support,
// bodies and colliders added and removed while the game runs, collision callbacks, determinism.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestKit.h"
#include "engine/core/Objects.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::ContactRecorder;

namespace {

constexpr float kDt = 0.02f;
constexpr float kG = 9.81f;

/// Height after n steps of the semi-implicit Euler integration both Bullet and the free bodies use.
float FallenHeight(float y0, int n) { return y0 - kG * kDt * kDt * static_cast<float>(n * (n + 1)) / 2; }

class RigidbodyTest : public physics_test::PhysicsTest {};

// A body falls the same way with or without colliders, and with them on a child object.
TEST_F(RigidbodyTest, GravityMatchesTheIntegrator) {
    struct Case {
        const char* what;
        int colliders;  // 0 none, 1 on the body's object, 2 on a child
    } cases[] = {{"no collider", 0}, {"own sphere", 1}, {"child box", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = MakeObject("Faller");
        go->GetTransform().SetPosition({0, 50, 0});
        if (c.colliders == 1) go->AddComponent<SphereCollider>();
        if (c.colliders == 2) Box("Part", {0, 50, 0}, {1, 1, 1}, false, &go->GetTransform());
        Rigidbody* rb = AddBody(go, 3);
        Step(50);
        EXPECT_NEAR(go->GetTransform().GetPosition().y, FallenHeight(50, 50), 1e-3f);
        EXPECT_NEAR(rb->GetVelocity().y, -kG * 50 * kDt, 1e-3f);
        DestroyNow(go);
    }
}

struct ModeCase {
    const char* name;
    ForceMode mode;
    bool immediate;  // the velocity changes at once, not over the next step
    float linear;    // change of velocity for a push of 10 on a body of mass 2
    float angular;   // change of angular velocity for a twist of 1 (inertia 0.2)
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ForceModeTest : public physics_test::PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModeTest, ForcesAndTorquesChangeVelocityByTheirMode) {
    const ModeCase& c = GetParam();
    GameObject* ball = Sphere("Ball", {0, 5, 0}, 0.5f);  // solid sphere: inertia 2/5 m r² = 0.2
    Rigidbody* rb = AddBody(ball, 2, false);
    rb->SetMaxAngularVelocity(100);
    rb->SetAngularDrag(0);
    EXPECT_NEAR(rb->GetInertiaTensor().y, 0.2f, 1e-4f);
    rb->AddForce({10, 0, 0}, c.mode);
    rb->AddTorque({0, 1, 0}, c.mode);
    if (c.immediate) {
        EXPECT_NEAR(rb->GetVelocity().x, c.linear, 1e-4f);
        EXPECT_NEAR(rb->GetAngularVelocity().y, c.angular, 1e-4f);
    }
    Step();
    EXPECT_NEAR(rb->GetVelocity().x, c.linear, 1e-4f);
    EXPECT_NEAR(rb->GetAngularVelocity().y, c.angular, 1e-4f);
    Step();  // forces last one step only
    EXPECT_NEAR(rb->GetVelocity().x, c.linear, 1e-4f);
    EXPECT_NEAR(rb->GetAngularVelocity().y, c.angular, 1e-4f);
    EXPECT_NEAR(ball->GetTransform().GetPosition().x, c.linear * 2 * kDt, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ModeCase{"Force", ForceMode::Force, false, 10.f / 2 * kDt, 1 / 0.2f * kDt},
                                           ModeCase{"Acceleration", ForceMode::Acceleration, false, 10 * kDt, 1 * kDt},
                                           ModeCase{"Impulse", ForceMode::Impulse, true, 10.f / 2, 1 / 0.2f},
                                           ModeCase{"VelocityChange", ForceMode::VelocityChange, true, 10, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidbodyTest, ForceAtAPointAlsoTurnsTheBody) {
    Rigidbody* rb = AddBody(Sphere("Ball", {0, 5, 0}, 0.5f), 2, false);
    rb->SetMaxAngularVelocity(100);
    rb->AddForceAtPosition({0, 0, 1}, {0.5f, 5, 0}, ForceMode::Impulse);  // r × J = (0, -0.5, 0)
    EXPECT_NEAR(rb->GetVelocity().z, 0.5f, 1e-5f);
    EXPECT_NEAR(rb->GetAngularVelocity().y, -0.5f / 0.2f, 1e-4f);
}

// The gate lock's plate: a box collider, then a rigid body, added while the game runs; kicked up
// and spun by impulses, it spins no faster than the body's limit and comes to rest on the road.
TEST_F(RigidbodyTest, PlateAddedAtRunTimeFlyesOffAndSettlesOnTheRoad) {
    Ground();
    GameObject* plate = MakeObject("Plate");
    plate->GetTransform().SetPosition({0, 2, 5});
    plate->AddComponent<BoxCollider>()->SetSize({1.2f, 0.8f, 0.1f});
    Step();
    EXPECT_EQ(plate->GetTransform().GetPosition(), vec3(0, 2, 5));  // a static collider until it has a body
    Rigidbody* rb = plate->AddComponent<Rigidbody>();
    EXPECT_EQ(plate->GetComponent<Collider>()->GetAttachedRigidbody(), rb);
    const vec3 kick{-3.5f, 7, 0};
    rb->AddForce(kick, ForceMode::Impulse);
    rb->AddTorque(kick, ForceMode::Impulse);
    EXPECT_NEAR(rb->GetVelocity().y, 7.f, 1e-5f);
    EXPECT_NEAR(glm::length(rb->GetAngularVelocity()), 7.f, 1e-4f);  // limited to the default 7 rad/s
    Step(10);
    EXPECT_GT(plate->GetTransform().GetPosition().y, 2.5f);
    Step(250);
    EXPECT_LT(plate->GetTransform().GetPosition().y, 0.7f);
    EXPECT_GT(plate->GetTransform().GetPosition().y, 0.f);
    EXPECT_LT(glm::length(rb->GetVelocity()), 0.05f);
}

struct RestCase {
    const char* name;
    int shape;  // 0 box, 1 sphere, 2 capsule
    float restHeight;
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class RestTest : public physics_test::PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, StaticGroundHoldsDynamicBodiesUp) {
    const RestCase& c = GetParam();
    Ground();
    GameObject* go = MakeObject("Body");
    go->GetTransform().SetPosition({0, 3, 0});
    if (c.shape == 0) go->AddComponent<BoxCollider>();
    if (c.shape == 1) go->AddComponent<SphereCollider>();
    if (c.shape == 2) go->AddComponent<CapsuleCollider>();
    Rigidbody* rb = AddBody(go);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);  // the capsule stands
    Step(150);
    EXPECT_NEAR(go->GetTransform().GetPosition().y, c.restHeight, 0.02f);
    EXPECT_LT(glm::length(rb->GetVelocity()), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RestTest,
                         ::testing::Values(RestCase{"Box", 0, 0.5f}, RestCase{"Sphere", 1, 0.5f}, RestCase{"Capsule", 2, 1.f}),
                         [](const auto& p) { return std::string(p.param.name); });

// Frozen axes do not move, whatever hits the body or pushes it.
TEST_F(RigidbodyTest, FrozenAxesStayFrozen) {
    Ground();
    Box("Step", {0.9f, 0.25f, 0}, {1, 0.5f, 4});  // the body lands half on it
    GameObject* go = Box("Body", {0, 3, 0}, {1, 1, 1});
    go->GetTransform().SetEulerAngles({0, 30, 0});
    const quat start = go->GetTransform().GetRotation();
    Rigidbody* rb = AddBody(go);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
    rb->AddTorque({5, 5, 5}, ForceMode::Impulse);
    rb->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    rb->AddForceAtPosition({3, 0, 3}, {0.5f, 3.5f, 0.5f}, ForceMode::Impulse);
    for (int i = 0; i < 100; ++i) {
        Step();
        const quat q = go->GetTransform().GetRotation();
        ASSERT_NEAR(std::fabs(glm::dot(q, start)), 1.f, 1e-6f) << "step " << i;
        ASSERT_EQ(go->GetTransform().GetPosition().z, 0.f) << "step " << i;
    }
    EXPECT_EQ(rb->GetAngularVelocity(), vec3(0));
    EXPECT_GT(go->GetTransform().GetPosition().x, 0.5f);  // pushed sideways, not turned
}

// The soldier on the conveyor: upright, pushed forward by a constant force.
TEST_F(RigidbodyTest, ConstantForcePushesAlongTheConveyor) {
    Box("Conveyor", {-7.25f, -0.25f, 20}, {2, 0.5f, 60});
    GameObject* soldier = MakeObject("Soldier");
    soldier->GetTransform().SetPosition({-7.25f, 0, 0});
    soldier->GetTransform().SetLocalScale(vec3(5));
    auto* box = soldier->AddComponent<BoxCollider>();
    box->SetCenter({0, 0.25f, 0});
    box->SetSize({0.3f, 0.5f, 0.3f});
    Rigidbody* rb = AddBody(soldier);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Step(20);
    EXPECT_NEAR(soldier->GetTransform().GetPosition().y, 0.f, 0.02f);  // the scaled box stands on its base
    soldier->AddComponent<ConstantForce>()->SetForce({0, 0, 30});
    const float z0 = soldier->GetTransform().GetPosition().z;
    Step(50);
    // Friction (0.6 g) holds back 5.9 of the 30: about 24 units/s² forward.
    const float travelled = soldier->GetTransform().GetPosition().z - z0;
    EXPECT_GT(travelled, 10.f);
    EXPECT_LT(travelled, 15.f);
    EXPECT_NEAR(std::fabs(glm::dot(soldier->GetTransform().GetRotation(), kIdentityRotation)), 1.f, 1e-6f);

    GameObject* free = Sphere("Free", {0, 30, 0}, 0.5f);
    Rigidbody* freeBody = AddBody(free, 2, false);
    free->AddComponent<ConstantForce>()->SetRelativeForce({0, 0, 4});
    free->GetTransform().SetEulerAngles({0, 90, 0});  // its own forward is world +x
    Step(10);
    EXPECT_NEAR(freeBody->GetVelocity().x, 4.f / 2 * kDt * 10, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformNotGravity) {
    Ground();
    GameObject* pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
    Rigidbody* kinematic = AddBody(pusher, 1, true, true);
    kinematic->AddForce({0, 100, 0}, ForceMode::Impulse);
    Step(50);
    EXPECT_EQ(pusher->GetTransform().GetPosition(), vec3(-3, 0.5f, 0));
    EXPECT_EQ(kinematic->GetVelocity(), vec3(0));

    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    AddBody(crate);
    Step(20);
    for (int i = 0; i < 100; ++i) {
        pusher->GetTransform().Translate({0.05f, 0, 0}, Space::World);  // 2.5 units per second
        Step();
    }
    EXPECT_NEAR(kinematic->GetVelocity().x, 2.5f, 1e-3f);
    EXPECT_GT(crate->GetTransform().GetPosition().x, pusher->GetTransform().GetPosition().x + 0.9f);  // shoved ahead

    kinematic->SetIsKinematic(false);  // a dying enemy: now it falls and is pushed
    pusher->GetTransform().SetPosition({-3, 5, 0});
    Step(100);
    EXPECT_NEAR(pusher->GetTransform().GetPosition().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, BodiesAndCollidersComeAndGoAtRunTime) {
    Ground();
    GameObject* go = Box("Body", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = AddBody(go);
    Step(25);
    const float y = go->GetTransform().GetPosition().y;
    ASSERT_LT(y, 4.f);

    // Without its body the collider stays where it was, as a static collider.
    DestroyNow(rb);
    Step(25);
    EXPECT_EQ(go->GetTransform().GetPosition().y, y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, -axis::Up, hit));
    EXPECT_EQ(hit.object, go);
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);

    // A new body takes it over again; a child collider added later rides along and adds inertia.
    rb = AddBody(go);
    const float inertiaBefore = rb->GetInertiaTensor().x;
    GameObject* arm = Box("Arm", {2, y, 0}, {3, 0.2f, 0.2f}, false, &go->GetTransform());
    EXPECT_EQ(arm->GetComponent<Collider>()->GetAttachedRigidbody(), rb);
    EXPECT_GT(rb->GetInertiaTensor().y, inertiaBefore);
    Step(100);
    EXPECT_LT(go->GetTransform().GetPosition().y, y);
    ASSERT_TRUE(Physics::Raycast({2.5f, 10, 0}, -axis::Up, hit));
    EXPECT_EQ(hit.object, arm);

    // Deactivated, the body stops in mid-air; active again, it goes on with the velocity it had.
    go->GetTransform().SetPosition({0, 20, 0});
    rb->SetVelocity({0, 3, 0});
    go->SetActive(false);
    Step(10);
    EXPECT_EQ(go->GetTransform().GetPosition().y, 20.f);
    go->SetActive(true);
    Step();
    EXPECT_NEAR(rb->GetVelocity().y, 3 - kG * kDt, 1e-4f);

    // Without its colliders a resting body drops through the ground.
    Step(200);
    DestroyNow(go->GetComponent<Collider>());
    DestroyNow(arm);
    Step(50);
    EXPECT_LT(go->GetTransform().GetPosition().y, -2.f);
}

// A body the game moves by its transform goes on from where it was put: a body with colliders is
// brought up to date through them (they move with it), one without any on its own.
TEST_F(RigidbodyTest, ABodyMovedByItsTransformGoesOnFromThere) {
    enum class Parts { SolidChild, TriggerChild, None };
    for (const Parts parts : {Parts::SolidChild, Parts::TriggerChild, Parts::None}) {
        SCOPED_TRACE(static_cast<int>(parts));
        GameObject* go = MakeObject("Body");
        go->GetTransform().SetPosition({0, 5, 0});
        if (parts == Parts::SolidChild) Box("Part", {0, 5, 0}, {1, 1, 1}, false, &go->GetTransform());
        if (parts == Parts::TriggerChild) Box("Part", {0, 5, 0}, {1, 1, 1}, true, &go->GetTransform());
        Rigidbody* rb = AddBody(go, 1, false);
        rb->SetVelocity({1, 0, 0});
        Step(5);
        ASSERT_NEAR(go->GetTransform().GetPosition().x, 5 * kDt, 1e-4f);
        go->GetTransform().SetPosition({0, 10, 3});
        Step(2);
        const vec3 at = go->GetTransform().GetPosition();
        EXPECT_NEAR(at.x, 2 * kDt, 1e-4f);
        EXPECT_NEAR(at.y, 10, 1e-4f);
        EXPECT_NEAR(at.z, 3, 1e-4f);
        DestroyNow(go);
    }
}

// A collider that moves every step remembers which body it belongs to; moving one of its
// ancestors under a body, away again, or that body going, is still seen at the next step.
TEST_F(RigidbodyTest, AMovingColliderFollowsItsAncestorsToAndFromABody) {
    GameObject* carrier = Box("Carrier", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = AddBody(carrier, 1, false, true);
    GameObject* holder = MakeObject("Holder");
    GameObject* part = Box("Part", {3, 5, 0}, {0.5f, 0.5f, 0.5f}, false, &holder->GetTransform());
    const Collider* collider = part->GetComponent<Collider>();
    auto moveAndStep = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            holder->GetTransform().Translate({0, 0, 0.1f}, Space::World);
            Step();
        }
    };
    moveAndStep(3);
    EXPECT_EQ(collider->GetAttachedRigidbody(), nullptr);

    holder->GetTransform().SetParent(&carrier->GetTransform());
    moveAndStep(2);
    EXPECT_EQ(collider->GetAttachedRigidbody(), rb);
    RaycastHit hit;
    const vec3 above = part->GetTransform().GetPosition() + vec3(0, 5, 0);
    ASSERT_TRUE(Physics::Raycast(above, -axis::Up, hit));
    EXPECT_EQ(hit.collider, collider);
    EXPECT_EQ(hit.rigidbody, rb);

    holder->GetTransform().SetParent(nullptr);
    moveAndStep(2);
    EXPECT_EQ(collider->GetAttachedRigidbody(), nullptr);

    holder->GetTransform().SetParent(&carrier->GetTransform());
    moveAndStep(2);
    ASSERT_EQ(collider->GetAttachedRigidbody(), rb);
    DestroyNow(rb);
    moveAndStep(2);
    EXPECT_EQ(collider->GetAttachedRigidbody(), nullptr);
    Rigidbody* again = AddBody(carrier, 1, false, true);
    moveAndStep(2);
    EXPECT_EQ(collider->GetAttachedRigidbody(), again);
}

// Solid contacts with a dynamic body: enter once with the contact seen from each side, stays
// while resting, exit when parted.
TEST_F(RigidbodyTest, CollisionCallbacksDescribeTheContactFromEachSide) {
    GameObject* ground = Ground();
    GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1});
    Rigidbody* rb = AddBody(box, 2);
    ContactRecorder* atGround = Record(ground, "ground");
    ContactRecorder* atBox = Record(box, "box");
    Step(60);
    EXPECT_EQ(ContactLog::Take(), (std::vector<std::string>{"ground.CollisionEnter Box", "box.CollisionEnter Ground"}));
    EXPECT_GT(atBox->collisionStay, 20);
    const Collision& seenByBox = atBox->lastEnter;
    EXPECT_EQ(seenByBox.collider, ground->GetComponent<Collider>());
    EXPECT_EQ(seenByBox.rigidbody, nullptr);
    EXPECT_EQ(seenByBox.thisCollider, box->GetComponent<Collider>());
    ASSERT_GE(seenByBox.contactCount, 1);
    EXPECT_NEAR(seenByBox.GetContact(0).normal.y, 1.f, 1e-3f);  // from the ground up into the box
    // Found when the box has sunk in a little (a step moves it 0.1): the point lies between the surfaces.
    EXPECT_NEAR(seenByBox.GetContact(0).point.y, seenByBox.GetContact(0).separation * 0.5f, 1e-3f);
    EXPECT_LT(seenByBox.GetContact(0).separation, 0.01f);
    // It fell 1.5 units: about 5.4 units/s, seen as the ground coming up at it.
    EXPECT_NEAR(seenByBox.relativeVelocity.y, std::sqrt(2 * kG * 1.5f), 0.3f);
    EXPECT_GT(seenByBox.impulse.y, 0.f);
    const Collision& seenByGround = atGround->lastEnter;
    EXPECT_EQ(seenByGround.rigidbody, rb);
    EXPECT_NEAR(seenByGround.GetContact(0).normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -seenByBox.relativeVelocity.y, 1e-5f);

    box->GetTransform().SetPosition({0, 3, 0});
    rb->SetVelocity(vec3(0));
    Step();
    EXPECT_EQ(ContactLog::Take(), (std::vector<std::string>{"ground.CollisionExit Box", "box.CollisionExit Ground"}));
    EXPECT_EQ(atBox->triggerEnter + atGround->triggerEnter, 0);
}

// The cube obstacle: kinematic cubes under a stack follow it; one is taken off the stack, made
// dynamic and thrown by an impulse while the others stay. The dying enemy: kinematic until it
// breaks, then a body of its level's mass pushed by a force for one step.
TEST_F(RigidbodyTest, ThrownCubesAndFlungEnemies) {
    Ground();
    GameObject* stack = MakeObject("Stack");
    stack->GetTransform().SetPosition({0, 0, 10});
    std::vector<Rigidbody*> cubes;
    for (int i = 0; i < 3; ++i) {
        GameObject* cube = Box("Cube", {0, 0.5f + static_cast<float>(i), 10}, {1, 1, 1}, false, &stack->GetTransform());
        cubes.push_back(AddBody(cube, 1, true, true));
    }
    Step(5);
    stack->GetTransform().Translate({2, 0, 0}, Space::World);
    Step();
    for (Rigidbody* c : cubes) EXPECT_NEAR(c->GetPosition().x, 2.f, 1e-5f);  // kinematic: they follow the stack

    Rigidbody* top = cubes.back();
    top->GetTransform().SetParent(nullptr);
    top->SetIsKinematic(false);
    top->AddForce({3, 6, 9}, ForceMode::Impulse);
    EXPECT_EQ(top->GetVelocity(), vec3(3, 6, 9));
    Step(10);
    EXPECT_GT(top->GetTransform().GetPosition().z, 11.5f);
    EXPECT_NEAR(cubes[0]->GetTransform().GetPosition().y, 0.5f, 1e-5f);
    EXPECT_NEAR(cubes[1]->GetTransform().GetPosition().y, 1.5f, 1e-5f);

    GameObject* enemy = Box("Enemy", {-4, 0.5f, 0}, {1, 1, 1});
    Rigidbody* body = AddBody(enemy, 1, true, true);
    Step(3);
    EXPECT_EQ(enemy->GetTransform().GetPosition().y, 0.5f);
    body->SetIsKinematic(false);
    body->SetMass(1);
    body->AddForce({100, 500, 50});  // the default mode: a force over one step
    Step();
    EXPECT_NEAR(body->GetVelocity().x, 100 * kDt, 1e-3f);
    EXPECT_NEAR(body->GetVelocity().y, 500 * kDt - kG * kDt, 1e-3f);
    EXPECT_NEAR(body->GetVelocity().z, 50 * kDt, 1e-3f);
}

// A solid contact ends at once when either side goes away, like a trigger overlap.
TEST_F(RigidbodyTest, CollisionExitsWhenASideGoesAway) {
    GameObject* ground = Ground();
    GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1});
    AddBody(box);
    Record(ground, "ground");
    Record(box, "box");
    Step(10);
    ASSERT_EQ(ContactLog::Take(), (std::vector<std::string>{"ground.CollisionEnter Box", "box.CollisionEnter Ground"}));
    ground->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(ContactLog::Take(), (std::vector<std::string>{"ground.CollisionExit Box", "box.CollisionExit Ground"}));
    Step(30);
    EXPECT_LT(box->GetTransform().GetPosition().y, -1.f);  // nothing holds it up now
    EXPECT_TRUE(ContactLog::Take().empty());
}

// Two static colliders, or a static and a kinematic one, never report solid contacts.
TEST_F(RigidbodyTest, OnlyDynamicBodiesMakeSolidContacts) {
    ContactRecorder* a = Record(Box("A", {0, 0, 0}, {1, 1, 1}), "a");
    GameObject* b = Box("B", {0.5f, 0, 0}, {1, 1, 1});
    AddBody(b, 1, false, true);
    ContactRecorder* c = Record(Box("C", {-0.5f, 0, 0}, {1, 1, 1}), "c");
    Step(5);
    EXPECT_EQ(a->collisionEnter + c->collisionEnter, 0);
    EXPECT_EQ(PhysicsWorld::Get().GetPairCount(), 0u);
}

/// A little pile: cubes dropped on each other and knocked by a ball. Returns every final pose.
std::vector<float> RunPile() {
    World world;
    auto make = [](const std::string& name, const vec3& p, float size) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetPosition(p);
        go->AddComponent<BoxCollider>()->SetSize(vec3(size));
        return go;
    };
    make("Ground", {0, -0.5f, 0}, 1)->GetTransform().SetLocalScale({40, 1, 40});
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 6; ++i) {
        GameObject* cube = make("Cube", {0.1f * static_cast<float>(i % 2), 0.5f + 1.02f * static_cast<float>(i), 0}, 1);
        cube->AddComponent<Rigidbody>();
        bodies.push_back(cube);
    }
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform().SetPosition({0, 1.5f, -6});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>()->SetMass(5);
    bodies.push_back(ball);
    for (int i = 0; i < 40; ++i) world.RunFrame(1.f / 60);
    ball->GetComponent<Rigidbody>()->AddForce({0, 0, 15}, ForceMode::VelocityChange);
    for (int i = 0; i < 200; ++i) world.RunFrame(1.f / 60);
    std::vector<float> out;
    for (GameObject* go : bodies) {
        const vec3 p = go->GetTransform().GetPosition();
        const quat q = go->GetTransform().GetRotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST_F(RigidbodyTest, SameInputsGiveTheSameSimulation) {
    const std::vector<float> first = RunPile();
    const std::vector<float> second = RunPile();
    EXPECT_EQ(first, second);
    // and the ball did knock the pile apart
    float spread = 0;
    for (std::size_t cube = 0; cube < 6; ++cube) spread = std::max(spread, std::fabs(first[cube * 7 + 2]));
    EXPECT_GT(spread, 1.f);
}

}  // namespace
