// Ray, sphere and box casts and overlap tests: nearest hit, hit geometry, masks, distance, all-hits
// order, triggers, casts that start inside a collider, and the fast bullet against a thin wall.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsTestKit.h"
#include "engine/core/Check.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

enum class Cast { Ray, Sphere, Box };
enum class Target { Box, Sphere, Capsule, TurnedBox };

struct GeometryCase {
    const char* name;
    Cast cast;
    Target target;
    float offsetX;          // the cast runs along +z at this x
    float expectedDistance;
    vec3 expectedNormal;    // zero: computed below for the turned box
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class CastGeometryTest : public physics_test::PhysicsTest, public ::testing::WithParamInterface<GeometryCase> {
protected:
    bool DoCast(Cast cast, const vec3& origin, RaycastHit& hit, float maxDistance = 100, LayerMask mask = Physics::kDefaultRaycastLayers) {
        switch (cast) {
            case Cast::Ray: return Physics::Raycast(origin, axis::Forward, hit, maxDistance, mask);
            case Cast::Sphere: return Physics::SphereCast(origin, 0.5f, axis::Forward, hit, maxDistance, mask);
            case Cast::Box: return Physics::BoxCast(origin, vec3(0.5f), axis::Forward, hit, kIdentityRotation, maxDistance, mask);
        }
        return false;
    }
};

// Each target stands at z = 5; casts start at the origin. The distance is how far the cast shape
// travels before it touches; the point lies on the target's surface; the normal faces the cast.
TEST_P(CastGeometryTest, HitGivesDistancePointAndNormal) {
    const GeometryCase& c = GetParam();
    GameObject* target = MakeObject("Target");
    target->GetTransform().SetPosition({0, 0, 5});
    vec3 normal = c.expectedNormal;
    switch (c.target) {
        case Target::Box: target->AddComponent<BoxCollider>(); break;
        case Target::Sphere: target->AddComponent<SphereCollider>()->SetRadius(1); break;
        case Target::Capsule: target->AddComponent<CapsuleCollider>(); break;  // radius 0.5, height 2, along y
        case Target::TurnedBox:
            target->GetTransform().SetEulerAngles({0, 45, 0});
            target->AddComponent<BoxCollider>();
            normal = target->GetTransform().Right();  // the face met by casts right of the centre
            break;
    }
    RaycastHit hit;
    ASSERT_TRUE(DoCast(c.cast, {c.offsetX, 0, 0}, hit));
    EXPECT_EQ(hit.object, target);
    EXPECT_EQ(hit.collider, target->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, c.expectedDistance, 2e-3f);
    EXPECT_NEAR(glm::dot(hit.normal, normal), 1.f, 1e-3f) << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
    // The point is on the target's surface: a tiny step back along the normal leaves the collider.
    EXPECT_FALSE(Physics::CheckSphere(hit.point + hit.normal * 0.01f, 0.001f));
    EXPECT_TRUE(Physics::CheckSphere(hit.point - hit.normal * 0.01f, 0.001f));
}

// The turned box's face right of its centre: the plane through the face centre c + n/2, met at x.
float TurnedFaceDistance(float x, float shapeReach) {
    const float s = std::sqrt(0.5f);
    const vec3 n{s, 0, -s};  // yaw 45 turns +x towards -z
    const vec3 faceCentre = vec3(0, 0, 5) + n * 0.5f;
    return glm::dot(faceCentre - vec3(x, 0, 0), n) / glm::dot(axis::Forward, n) - shapeReach;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CastGeometryTest,
    ::testing::Values(GeometryCase{"RayBox", Cast::Ray, Target::Box, 0.2f, 4.5f, {0, 0, -1}},
                      GeometryCase{"SphereBox", Cast::Sphere, Target::Box, 0.2f, 4.0f, {0, 0, -1}},
                      GeometryCase{"BoxBox", Cast::Box, Target::Box, 0.2f, 4.0f, {0, 0, -1}},
                      GeometryCase{"RaySphere", Cast::Ray, Target::Sphere, 0, 4.0f, {0, 0, -1}},
                      GeometryCase{"SphereSphere", Cast::Sphere, Target::Sphere, 0, 3.5f, {0, 0, -1}},
                      GeometryCase{"BoxSphere", Cast::Box, Target::Sphere, 0, 3.5f, {0, 0, -1}},
                      GeometryCase{"RayCapsule", Cast::Ray, Target::Capsule, 0, 4.5f, {0, 0, -1}},
                      GeometryCase{"SphereCapsule", Cast::Sphere, Target::Capsule, 0, 4.0f, {0, 0, -1}},
                      // A sphere cast off to the side meets the capsule's flank: centres 1 apart at x = 0.6.
                      GeometryCase{"SphereCapsuleFlank", Cast::Sphere, Target::Capsule, 0.6f, 5 - std::sqrt(1 - 0.36f),
                                   {0.6f, 0, -std::sqrt(1 - 0.36f)}},
                      GeometryCase{"RayTurnedBox", Cast::Ray, Target::TurnedBox, 0.2f, TurnedFaceDistance(0.2f, 0), {0, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

class CastTest : public physics_test::PhysicsTest {};

// Three walls in a row, on different layers, the middle one a trigger.
struct Row {
    GameObject* near;
    GameObject* middle;
    GameObject* far;
};

class RowTest : public physics_test::PhysicsTest {
protected:
    Row row;
    void SetUp() override {
        PhysicsTest::SetUp();
        row.near = Box("Near", {0, 0, 5}, {2, 2, 0.2f});
        row.middle = Box("Middle", {0, 0, 10}, {2, 2, 0.2f}, true);
        row.far = Box("Far", {0, 0, 15}, {2, 2, 0.2f});
        row.middle->SetLayer(Layers::NameToLayer("Gate"));
        row.far->SetLayer(Layers::NameToLayer("RangeWall"));
    }
};

TEST_F(RowTest, FirstHitIsTheNearestThatPassesMaskAndDistance) {
    struct Case {
        const char* what;
        LayerMask mask;
        float maxDistance;
        QueryTriggerInteraction triggers;
        const char* expected;  // null: no hit
    } cases[] = {
        {"everything", Physics::kDefaultRaycastLayers, 100, QueryTriggerInteraction::Collide, "Near"},
        {"gates and range walls", Layers::GetMask({"Gate", "RangeWall"}), 100, QueryTriggerInteraction::Collide, "Middle"},
        {"gates, triggers ignored", Layers::GetMask({"Gate", "RangeWall"}), 100, QueryTriggerInteraction::Ignore, "Far"},
        {"range walls", Layers::GetMask({"RangeWall"}), 100, QueryTriggerInteraction::Collide, "Far"},
        {"nothing", LayerMask{}, 100, QueryTriggerInteraction::Collide, nullptr},
        {"short of the first wall", Physics::kDefaultRaycastLayers, 4.8f, QueryTriggerInteraction::Collide, nullptr},
        {"just reaching it", Physics::kDefaultRaycastLayers, 4.95f, QueryTriggerInteraction::Collide, "Near"},
        {"endless", Physics::kDefaultRaycastLayers, Physics::kInfinity, QueryTriggerInteraction::Collide, "Near"},
    };
    for (const Case& c : cases) {
        for (int shape = 0; shape < 3; ++shape) {
            RaycastHit hit;
            const vec3 origin{0, 0, 0};
            bool found = false;
            if (shape == 0) found = Physics::Raycast(origin, axis::Forward, hit, c.maxDistance, c.mask, c.triggers);
            if (shape == 1) found = Physics::SphereCast(origin, 0.05f, axis::Forward, hit, c.maxDistance, c.mask, c.triggers);
            if (shape == 2)
                found = Physics::BoxCast(origin, vec3(0.05f), axis::Forward, hit, kIdentityRotation, c.maxDistance, c.mask, c.triggers);
            SCOPED_TRACE(std::string(c.what) + ", shape " + std::to_string(shape));
            ASSERT_EQ(found, c.expected != nullptr);
            if (found) {
                EXPECT_EQ(hit.object->GetName(), c.expected);
            }
        }
    }
}

TEST_F(RowTest, AllHitsComeNearestFirstTriggersIncluded) {
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 2}, 100);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object, row.near);
    EXPECT_EQ(hits[1].object, row.middle);
    EXPECT_EQ(hits[2].object, row.far);
    EXPECT_NEAR(hits[0].distance, 4.9f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 9.9f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 14.9f, 1e-3f);

    std::vector<RaycastHit> buffer;
    EXPECT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.3f, axis::Forward, buffer, 12, Physics::kDefaultRaycastLayers,
                                          QueryTriggerInteraction::Ignore),
              1u);
    EXPECT_EQ(buffer[0].object, row.near);
    const auto boxes = Physics::BoxCastAll({0, 0, 20}, vec3(0.3f), -axis::Forward);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].object, row.far);
    EXPECT_EQ(boxes[2].object, row.near);
}

// A bullet fired from inside the army's trigger volume flies out of it: a cast does not report a
// collider its shape already overlaps where it starts, but does report what lies beyond.
TEST_F(CastTest, CastStartingInsideAColliderDoesNotReportIt) {
    GameObject* army = Box("Army", {0, 0, 0}, {4, 2, 4}, true);
    GameObject* wall = Box("Wall", {0, 0, 8}, {4, 4, 0.5f});
    Sphere("Partly", {0, 0, 1.4f}, 1.f);  // reaches past the army volume
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE("shape " + std::to_string(shape));
        std::vector<RaycastHit> hits;
        if (shape == 0) Physics::RaycastNonAlloc({0, 0, 0.5f}, axis::Forward, hits, 20);
        if (shape == 1) Physics::SphereCastNonAlloc({0, 0, 0.5f}, 0.5f, axis::Forward, hits, 20);
        if (shape == 2) Physics::BoxCastNonAlloc({0, 0, 0.5f}, vec3(0.4f), axis::Forward, hits, kIdentityRotation, 20);
        std::vector<std::string> names;
        for (auto& h : hits) names.push_back(h.object->GetName());
        // The ray starts inside the partly overlapping sphere too; the shapes only overlap it.
        EXPECT_EQ(names, (std::vector<std::string>{"Wall"}));
        RaycastHit first;
        ASSERT_TRUE(shape == 0 ? Physics::Raycast({0, 0, 0.5f}, axis::Forward, first, 20)
                               : Physics::SphereCast({0, 0, 0.5f}, 0.3f, axis::Forward, first, 20));
        EXPECT_EQ(first.object, wall);
    }
    // From outside, the same volume is hit like any other collider.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, axis::Forward, hit, 20));
    EXPECT_EQ(hit.object, army);
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
}

// A shape that only touches a collider where it starts hits it at distance 0.
TEST_F(CastTest, CastStartingOnASurfaceHitsItAtZero) {
    Box("Wall", {0, 0, 1}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, axis::Forward, hit, 2));
    EXPECT_NEAR(hit.distance, 0.f, 2e-3f);
}

}  // namespace

// What the game's bullet does every physics step: look along its velocity, cast its sphere as far
// as it moves in the step, stop at what it hits.
class BulletProbe : public Behaviour {
    RS_CLASS(BulletProbe, Behaviour)
public:
    float radius = 0.1f;
    bool hit = false;
    RaycastHit lastHit;
    vec3 stoppedAt{0};
    void FixedUpdate() override {
        Rigidbody* rb = GetComponent<Rigidbody>();
        const vec3 v = rb->GetVelocity();
        const float speed = glm::length(v);
        if (speed < 1e-5f) return;
        RaycastHit h;
        if (!Physics::SphereCast(GetTransform().GetPosition(), radius, v / speed, h, speed * Time::DeltaTime())) return;
        hit = true;
        lastHit = h;
        rb->SetVelocity(vec3(0));
        GetTransform().SetPosition(h.point + h.normal * 0.15f);
        stoppedAt = GetTransform().GetPosition();
    }
};

RS_REGISTER(BulletProbe, "PhysicsTestBulletProbe") {}

namespace {

struct BulletCase {
    float speed;
    float phase;  // where in a step's travel the wall's face lies
};

void PrintTo(const BulletCase& c, std::ostream* os) { *os << c.speed << " units/s, wall at " << c.phase << " of a step"; }

class FastBulletTest : public physics_test::PhysicsTest, public ::testing::WithParamInterface<BulletCase> {};

// 40 units per second at 0.02 s steps is 0.8 units a step, eight times the wall's thickness.
// The bullet carries its own trigger sphere, which its cast starts inside and must not report.
TEST_P(FastBulletTest, NeverTunnelsThroughAThinWall) {
    const BulletCase& c = GetParam();
    const float stepTravel = c.speed * 0.02f;
    const float wallFront = 10.f;
    GameObject* wall = Box("Wall", {0, 0, wallFront + 0.05f}, {3, 3, 0.1f});
    GameObject* bullet = Sphere("Bullet", {0, 0, wallFront - 0.1f - stepTravel * (8 + c.phase)}, 0.1f, true);
    Rigidbody* rb = AddBody(bullet, 1, false);
    rb->SetVelocity({0, 0, c.speed});
    auto* probe = bullet->AddComponent<BulletProbe>();
    Step(20);
    ASSERT_TRUE(probe->hit);
    EXPECT_EQ(probe->lastHit.object, wall);
    EXPECT_NEAR(probe->lastHit.point.z, wallFront, 2e-3f);
    EXPECT_NEAR(probe->lastHit.normal.z, -1.f, 1e-3f);
    EXPECT_NEAR(bullet->GetTransform().GetPosition().z, wallFront - 0.15f, 2e-3f);
    EXPECT_EQ(rb->GetVelocity(), vec3(0));
}

INSTANTIATE_TEST_SUITE_P(Phases, FastBulletTest,
                         ::testing::Values(BulletCase{40, 0}, BulletCase{40, 0.1f}, BulletCase{40, 0.5f}, BulletCase{40, 0.93f},
                                           BulletCase{40, 0.999f}, BulletCase{150, 0.37f}));

// Queries see colliders made, moved, resized or switched off earlier in the same frame.
TEST_F(CastTest, QueriesSeeChangesMadeThisFrame) {
    RaycastHit hit;
    GameObject* box = Box("Box", {0, 0, 5}, {1, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    Step();
    box->GetTransform().SetPosition({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    Step();
    box->GetComponent<BoxCollider>()->SetSize({1, 1, 3});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    box->GetTransform().SetLocalScale({1, 1, 2});  // size 3 scaled by 2
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit));
    EXPECT_NEAR(hit.distance, 5.f, 1e-3f);
    box->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, axis::Forward));
}

// A collider that only moves or turns keeps the shape it has; a change of any ancestor's scale or a
// setter's change is still taken up, also between moves, and in a body's compound.
TEST_F(CastTest, ShapesFollowScaleAndSettersAcrossMoves) {
    GameObject* rig = MakeObject("Rig");
    GameObject* crate = Box("Crate", {0, 0, 5}, vec3(1), false, &rig->GetTransform());
    GameObject* carrier = MakeObject("Carrier");
    carrier->GetTransform().SetPosition({4, 0, 0});
    AddBody(carrier, 1, false, true);
    Box("Cargo", {4, 0, 5}, vec3(1), false, &carrier->GetTransform());
    auto nearFace = [](float x) {
        RaycastHit hit;
        return Physics::Raycast({x, 0, 0}, axis::Forward, hit, 50) ? hit.distance : -1.f;
    };
    Step();
    ASSERT_NEAR(nearFace(0), 4.5f, 1e-3f);
    ASSERT_NEAR(nearFace(4), 4.5f, 1e-3f);

    struct Move {
        const char* what;
        std::function<void()> apply;
        float crateFace, cargoFace;
    } moves[] = {
        {"moved only", [&] { rig->GetTransform().SetPosition({0, 0, 1}); }, 5.5f, 4.5f},
        {"turned only", [&] { crate->GetTransform().SetLocalRotation(EulerToQuat({0, 0, 90})); }, 5.5f, 4.5f},
        {"the rig scaled", [&] { rig->GetTransform().SetLocalScale({1, 1, 2}); }, 10.f, 4.5f},
        {"resized, then moved in the same frame",
         [&] {
             crate->GetTransform().SetLocalRotation(kIdentityRotation);
             rig->GetTransform().SetLocalScale(vec3(1));
             crate->GetComponent<BoxCollider>()->SetSize({1, 1, 3});
             rig->GetTransform().SetPosition({0, 0, 2});
         },
         5.5f, 4.5f},
        {"the body scaled", [&] { carrier->GetTransform().SetLocalScale({1, 1, 3}); }, 5.5f, 13.5f},
        {"the body moved after", [&] { carrier->GetTransform().SetPosition({4, 0, 1}); }, 5.5f, 14.5f},
    };
    for (const Move& m : moves) {
        m.apply();
        Step();
        EXPECT_NEAR(nearFace(0), m.crateFace, 2e-3f) << m.what;
        EXPECT_NEAR(nearFace(4), m.cargoFace, 2e-3f) << m.what;
    }
}

// A query syncs only the moved colliders on its layers (a bullet turning costs nothing to the next
// bullet's cast); the others wait, yet a later query on their layer, a change of layer or the step
// still finds them where they went, and one destroyed meanwhile is simply gone.
TEST_F(CastTest, QueriesPutOffWhatTheyCannotSeeButNeverMissIt) {
    const int gate = Layers::NameToLayer("Gate"), bullet = Layers::NameToLayer("Bullet");
    ASSERT_GE(gate, 0);
    ASSERT_GE(bullet, 0);
    const LayerMask gates{1u << gate}, bullets{1u << bullet};
    GameObject* target = Box("Target", {0, 0, 5}, vec3(1));
    target->SetLayer(gate);
    GameObject* shot = Box("Shot", {2, 0, 5}, vec3(1));
    shot->SetLayer(bullet);
    GameObject* spare = Box("Spare", {4, 0, 5}, vec3(1));
    spare->SetLayer(bullet);
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit, 20, gates));  // the phase's first query syncs all

    target->GetTransform().SetPosition({0, 0, 7});
    shot->GetTransform().SetPosition({2, 0, 9});
    spare->GetTransform().SetPosition({4, 0, 9});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit, 20, gates));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, axis::Forward, hit, 20, bullets)) << "put off by the first, synced by this one";
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);

    shot->GetTransform().SetPosition({2, 0, 11});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit, 20, gates));
    shot->SetLayer(gate);  // moved while put off, then onto the layer the next query sees
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, axis::Forward, hit, 20, gates));
    EXPECT_NEAR(hit.distance, 10.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({2, 0, 0}, axis::Forward, 20, bullets));

    spare->GetTransform().SetPosition({4, 0, 12});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit, 20, gates));  // the spare waits
    Step();
    ASSERT_TRUE(Physics::Raycast({4, 0, 0}, axis::Forward, hit, 20, bullets));
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);

    spare->GetTransform().SetPosition({4, 0, 13});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit, 20, gates));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit, 20, gates));
    Step();
    EXPECT_EQ(PhysicsWorld::Get().GetSyncedColliderCount(), 1u) << "the spare, once, by the step";

    spare->GetTransform().SetPosition({4, 0, 14});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit, 20, gates));  // the spare waits again
    DestroyNow(spare);
    Step();
    EXPECT_FALSE(Physics::Raycast({4, 0, 0}, axis::Forward, 30, bullets));
}

// A sync looks only at what moved: a level's static colliders cost nothing once placed, and a
// move of a parent or a change of layer is still seen.
TEST_F(CastTest, SyncsOnlyCollidersThatMovedOrChangedLayer) {
    // A grid of walls at x = 10..37, z = 0..27, placed once and never moved.
    for (int i = 0; i < 100; ++i) Box("Wall", {static_cast<float>(i % 10) * 3.f + 10, 0, static_cast<float>(i / 10) * 3.f}, vec3(1));
    GameObject* rig = MakeObject("Rig");
    GameObject* holder = MakeObject("Holder");
    holder->GetTransform().SetParent(&rig->GetTransform());
    GameObject* crate = Box("Crate", {0, 0, 5}, vec3(1), false, &holder->GetTransform());
    Step();
    Step();
    EXPECT_EQ(PhysicsWorld::Get().GetSyncedColliderCount(), 0u) << "nothing moved";

    // The static walls were never synced after being placed, yet every cast still meets them.
    struct WallCase {
        const char* what;
        Cast cast;
        vec3 origin;
        vec3 direction;
        float distance;
        vec3 wall;
    } walls[] = {
        {"ray into the first row", Cast::Ray, {10, 0, -5}, axis::Forward, 4.5f, {10, 0, 0}},
        {"ray back into the last wall", Cast::Ray, {37, 0, 32}, -axis::Forward, 4.5f, {37, 0, 27}},
        {"sphere along a row", Cast::Sphere, {0, 0, 3}, axis::Right, 9.0f, {10, 0, 3}},
        {"box down a column", Cast::Box, {22, 0, 40}, -axis::Forward, 12.0f, {22, 0, 27}},
    };
    for (const WallCase& c : walls) {
        RaycastHit hit;
        bool found = false;
        switch (c.cast) {
            case Cast::Ray: found = Physics::Raycast(c.origin, c.direction, hit, 50); break;
            case Cast::Sphere: found = Physics::SphereCast(c.origin, 0.5f, c.direction, hit, 50); break;
            case Cast::Box: found = Physics::BoxCast(c.origin, vec3(0.5f), c.direction, hit, kIdentityRotation, 50); break;
        }
        ASSERT_TRUE(found) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.what;
        EXPECT_EQ(hit.object->GetTransform().GetPosition(), c.wall) << c.what;
    }
    EXPECT_TRUE(Physics::CheckSphere({37, 0, 27}, 0.1f)) << "overlaps see them too";
    Step();
    EXPECT_EQ(PhysicsWorld::Get().GetSyncedColliderCount(), 0u) << "casting moves nothing";

    holder->GetTransform().SetPosition({0, 0, 3});  // the crate moves with its parent, to z = 8
    Step();
    EXPECT_EQ(PhysicsWorld::Get().GetSyncedColliderCount(), 1u);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit, 20));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

    rig->GetTransform().SetPosition({0, 0, -2});  // and with its grandparent, back to z = 6, twice
    Step();
    EXPECT_EQ(PhysicsWorld::Get().GetSyncedColliderCount(), 1u);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit, 20));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    rig->GetTransform().SetPosition({0, 0, -1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, hit, 20)) << "a second query in a frame sees a move made since the first";
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    Step();
    EXPECT_EQ(PhysicsWorld::Get().GetSyncedColliderCount(), 1u) << "synced once, by the query";

    const int gate = Layers::NameToLayer("Gate");
    crate->SetLayer(gate);
    Step();
    EXPECT_EQ(PhysicsWorld::Get().GetSyncedColliderCount(), 1u);
    const LayerMask onlyGates{1u << gate};
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, axis::Forward, 20, LayerMask{~onlyGates.value})) << "the new layer is masked out";
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, axis::Forward, 20, onlyGates));
}

TEST_F(CastTest, OverlapsFindTouchedCollidersByMask) {
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
    GameObject* b = Sphere("B", {1.4f, 0, 0}, 0.5f, true);
    b->SetLayer(Layers::NameToLayer("Collectible"));
    Box("Far", {5, 0, 0}, {1, 1, 1});
    GameObject* c = MakeObject("C");
    c->GetTransform().SetPosition({0, 0, 1.2f});
    c->AddComponent<CapsuleCollider>()->SetDirection(CapsuleDirection::ZAxis);  // reaches from z 0.2 to 2.2

    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* col : found) out.push_back(col->GetGameObject().GetName());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapSphere({0.5f, 0, 0}, 0.5f)), (Names{"A", "B", "C"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0.5f, 0, 0}, 0.5f, Layers::GetMask({"Collectible"}))), (Names{"B"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0.5f, 0, 0}, 0.5f, Physics::kAllLayers, QueryTriggerInteraction::Ignore)), (Names{"A", "C"}));
    EXPECT_EQ(names(Physics::OverlapBox({3, 0, 0}, vec3(0.4f))), (Names{}));
    EXPECT_EQ(names(Physics::OverlapBox({3, 0, 0}, {2.6f, 0.2f, 0.2f})), (Names{"A", "B", "Far"}));
    EXPECT_EQ(names(Physics::OverlapCapsule({-3, 0, 2}, {3, 0, 2}, 0.3f)), (Names{"C"}));
    EXPECT_TRUE(Physics::CheckBox({0, 0, 0}, vec3(0.1f)));
    EXPECT_FALSE(Physics::CheckSphere({0, 3, 0}, 1));
    (void)a;
}

TEST_F(CastTest, BadArgumentsReportNothing) {
    Box("Box", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, vec3(0), hit));  // a stopped bullet: quietly nothing
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, axis::Forward, hit, 0));
    EXPECT_TRUE(m_Log.Errors().empty());
    ExpectError("Physics.Raycast: the origin, direction and distance must be finite numbers", 1);
    ExpectError("the radius and sizes must be finite and not negative", 2);  // the sphere cast, the box overlap
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, std::nanf("")}, hit));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, -1, axis::Forward, hit));
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 5}, {-1, 1, 1}).empty());
    EXPECT_EQ(m_Log.Errors().size(), 3u);
}

}  // namespace
