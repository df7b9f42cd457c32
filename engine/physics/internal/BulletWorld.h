#pragma once
// Internal to engine/physics: the Bullet side of a world's physics. Only the module's own .cpp
// files include this header.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
class World;
}  // namespace engine

namespace engine::physics_internal {

class BulletWorld;
struct BodyProxy;

/// What a Bullet collision object's user pointer points at.
enum class ProxyKind : std::uint8_t { Collider, Body };
struct ProxyTag {
    ProxyKind kind;
};

/// One collider in the simulation (between OnEnable and OnDisable). Every collider owns a shape
/// and a collision object; the object is in the Bullet world when the collider stands alone (a
/// static collider, or any trigger), while a solid collider of a body lives in the body's
/// compound shape instead. The shape's user pointer points back here, so Bullet's per-shape
/// results (compound children) lead to the collider.
struct ColliderProxy : ProxyTag {
    BulletWorld* world = nullptr;
    Collider* owner = nullptr;
    Ref<Collider> ref;
    std::uint32_t id = 0;
    std::size_t listIndex = 0;
    BodyProxy* body = nullptr;                 // the body it belongs to, or null
    // The body found for it above its transform, and when: valid while no transform was re-parented,
    // no Rigidbody made or freed and no body proxy destroyed since (FindBodyFor walks up otherwise).
    BodyProxy* foundBody = nullptr;
    std::uint64_t foundReparents = ~0ull;
    std::uint64_t foundBodies = ~0ull;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool standaloneInWorld = false;            // object added to the Bullet world
    bool inCompound = false;                   // shape is a child of body->compound
    bool placed = false;
    bool trigger = false;
    bool warnedPose = false;
    bool moved = false;                        // placed, moved or resized since the last step
    bool deferred = false;                     // moved, its sync put off by a query that cannot see it
    bool shapeChanged = false;                 // a setter changed the shape since it was built
    // A standalone trigger's box in the broadphase: wider than the shape, so a trigger that moves
    // a little every step is only re-inserted when it leaves it (its pairs are decided exactly).
    btVector3 broadMin{0, 0, 0}, broadMax{0, 0, 0};
    btVector3 lastMin{0, 0, 0};                // the shape's box at the last sync (its motion)
    int layer = 0;
    ColliderShape desc;                        // scaled shape as built
    vec3 scale{1};                             // the object's world scale it was built with
    btTransform worldPose;                     // collider frame (centre applied) in the world
    btTransform localToBody;                   // for a compound child
};

/// One Rigidbody. Bodies with solid colliders are Bullet rigid bodies in the world (a compound of
/// their colliders' shapes); bodies without any are integrated here, outside Bullet.
struct BodyProxy : ProxyTag {
    BulletWorld* world = nullptr;
    Rigidbody* owner = nullptr;
    Ref<Rigidbody> ref;
    std::uint32_t id = 0;
    std::size_t listIndex = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> solids;        // in compound order
    std::vector<ColliderProxy*> triggers;
    bool inWorld = false;                      // added to the Bullet world
    bool kinematic = false;
    std::uint32_t layerMask = 0;               // layers of its solid colliders
    std::uint64_t version = 0;
    bool warnedPose = false;
    bool warnedMass = false;
    vec3 pendingAngularAcceleration{0};
    btVector3 preStepVelocity{0, 0, 0};
    btTransform preStepPose;
    bool IsDynamic() const { return !kinematic; }
};

/// A shape a query sweeps or tests.
struct QueryShape {
    enum class Kind : std::uint8_t { Ray, Sphere, Box, Capsule } kind = Kind::Ray;
    float radius = 0;
    vec3 halfExtents{0};
    float halfHeight = 0;  // capsule: half the distance between the end sphere centres (local y)
    quat rotation = kIdentityRotation;
};

struct QueryFilter {
    LayerMask mask;
    bool triggers = true;
};

/// The Bullet world and the bookkeeping of colliders, bodies, overlapping pairs and callbacks.
class BulletWorld {
public:
    explicit BulletWorld(World& owner);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // Colliders (from their hooks and setters) ---------------------------------------------------
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderShapeChanged(Collider& collider);
    void ColliderTriggerChanged(Collider& collider);
    Rigidbody* GetAttachedBody(const Collider& collider) const;
    bool GetBounds(const Collider& collider, vec3& min, vec3& max) const;

    // Bodies ---------------------------------------------------------------------------------
    BodyProxy& EnsureBody(Rigidbody& rb);
    /// Pulls in colliders below the body that so far stood alone or belonged to an outer body.
    void AdoptColliders(BodyProxy& body);
    void RemoveBody(Rigidbody& rb);
    void ApplyBodySettings(BodyProxy& body, bool kinematicChanged);
    void AddForce(BodyProxy& body, const vec3& force, ForceMode mode);
    void AddTorque(BodyProxy& body, const vec3& torque, ForceMode mode);
    void AddForceAtPosition(BodyProxy& body, const vec3& force, const vec3& point, ForceMode mode);
    void SetVelocity(BodyProxy& body, const vec3& velocity);
    void SetAngularVelocity(BodyProxy& body, const vec3& angularVelocity);
    /// Takes over a move of the body's transform made since the last sync (pose reads, relative forces).
    void SyncBodyPose(BodyProxy& body) { SyncBody(body); }

    // Frame ----------------------------------------------------------------------------------
    void Step(float dt);
    void Sync();
    /// Syncs when transforms may have moved since the last sync: the first query of a frame phase
    /// syncs everything; a later query in it the colliders on `layers` whose transform moved or
    /// whose object changed layer (the others wait for the next full sync).
    void SyncForQuery(std::uint32_t layers = kAllLayers);

    // Queries --------------------------------------------------------------------------------
    std::size_t Cast(const QueryShape& shape, const vec3& origin, const vec3& direction, float maxDistance,
                     const QueryFilter& filter, bool all, std::vector<RaycastHit>& out);
    std::size_t Overlap(const QueryShape& shape, const vec3& center, const QueryFilter& filter, std::vector<Collider*>& out,
                        bool firstOnly = false);

    // Settings -------------------------------------------------------------------------------
    vec3 GetGravity() const { return m_Gravity; }
    void SetGravity(const vec3& gravity);
    bool LayersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((m_LayerRows[a] >> b) & 1u);
    }
    void SetLayersCollide(int a, int b, bool collide);
    /// Whether a trigger on one layer reports colliders on the other (the project's setting).
    bool LayersTrigger(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((m_TriggerRows[a] >> b) & 1u);
    }

    std::size_t GetColliderCount() const { return m_Colliders.size(); }
    std::size_t GetBodyCount() const;
    std::size_t GetPairCount() const { return m_Pairs.size(); }
    std::size_t GetSyncedColliderCount() const { return m_SyncedForStep; }

    /// Whether Bullet should look for contacts between two collision objects (broadphase filter).
    bool ShouldPair(const ProxyTag& a, const ProxyTag& b) const;
    /// Whether two colliders of which one belongs to a compound may touch (layer matrix).
    bool ShouldTouch(const ColliderProxy& a, const ColliderProxy& b) const;
    /// Whether the narrow phase must look at a pair again: two colliders standing alone that have
    /// not moved since the last step still touch exactly as they did.
    static bool NeedsNarrowPhase(const btCollisionObject& a, const btCollisionObject& b);
    /// Decides a broadphase pair with a trigger in it during the step's collision detection:
    /// overlap by a shape test (no contact manifold), recorded for this step's callbacks. False
    /// when the pair has no trigger (Bullet's narrow phase takes it).
    bool DecideTriggerPair(const btCollisionObject& a, const btCollisionObject& b);

private:
    enum class EventKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
    struct ContactData {
        vec3 point{0};
        vec3 normal{0};  // from b towards a
        float separation = 0;
    };
    /// A pair of colliders found touching in a step; a has the lower id.
    struct PairRecord {
        std::uint64_t key = 0;
        ColliderProxy* a = nullptr;
        ColliderProxy* b = nullptr;
        bool trigger = false;
        int contactCount = 0;
        std::array<ContactData, 4> contacts{};
        vec3 impulseOnA{0};
    };
    struct ActivePair {
        std::uint64_t key = 0;
        ColliderProxy* a = nullptr;
        ColliderProxy* b = nullptr;
        bool trigger = false;
    };
    struct PendingEvent {
        EventKind kind = EventKind::TriggerEnter;
        bool cancelled = false;
        std::uint64_t key = 0;
        Ref<Collider> a, b;
        Collider* rawA = nullptr;
        Collider* rawB = nullptr;
        Ref<GameObject> bodyObjectA, bodyObjectB;  // set when the body sits on another object
        Ref<Rigidbody> bodyA, bodyB;
        vec3 velocityA{0}, velocityB{0};
        int contactCount = 0;
        std::array<ContactData, 4> contacts{};
        vec3 impulseOnA{0};
    };

    // Colliders
    BodyProxy* FindBodyFor(const Collider& collider);
    /// FindBodyFor of the proxy's collider, remembered until the hierarchy or the bodies change.
    BodyProxy* FindBodyFor(ColliderProxy& p);
    void Place(ColliderProxy& p, BodyProxy* body);
    void Detach(ColliderProxy& p);
    void AddStandalone(ColliderProxy& p);
    void RemoveStandalone(ColliderProxy& p);
    void MarkMoved(ColliderProxy& p);
    /// Brings a standalone collider's broadphase box up to date after it moved or changed size.
    void UpdateStandaloneBounds(ColliderProxy& p);
    void ReadColliderPose(ColliderProxy& p, vec3& scale) const;
    bool RefreshShape(ColliderProxy& p, const vec3& scale);
    void SyncCollider(ColliderProxy& p);
    static constexpr std::uint32_t kAllLayers = ~0u;
    static std::uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
    static bool InLayers(std::uint32_t layers, int layer) { return (layers & LayerBit(layer)) != 0; }
    /// The colliders on the change list (and their bodies), the list emptied; with fewer than all
    /// layers, those on other layers are put off until a sync of all.
    void SyncChangedColliders(std::uint32_t layers = kAllLayers);
    int ChildIndex(const ColliderProxy& p) const;
    btTransform BodyPoseFromTransform(const BodyProxy& b) const;
    btTransform ChildWorldPose(const ColliderProxy& p) const;
    void DestroyProxy(ColliderProxy* p);
    // Bodies
    bool IsBodyActive(const BodyProxy& b) const;
    btVector3 ClampAngular(const BodyProxy& b, const btVector3& w) const;
    btVector3 ComputeInertia(const BodyProxy& b, float mass) const;
    void UpdateBodyShape(BodyProxy& b);
    void UpdateMassProperties(BodyProxy& b);
    void AddBodyToWorld(BodyProxy& b);
    void RemoveBodyFromWorld(BodyProxy& b);
    void ReAddBody(BodyProxy& b);
    /// Adds the body to the Bullet world or takes it out as its object's activity asks.
    void SyncBodyPresence(BodyProxy& b, bool active);
    void SyncBody(BodyProxy& b);
    void DestroyBody(BodyProxy* b);
    void PreStep(float dt);
    void PostStep(float dt);
    void IntegrateFreeBody(BodyProxy& b, float dt);
    void WriteBack(BodyProxy& b, const btTransform& pose);
    // Pairs and callbacks
    ColliderProxy* ResolveCollider(const btCollisionObject* object, int childIndex) const;
    void CollectPairs();
    void RecordTriggerPair(ColliderProxy& x, ColliderProxy& y);
    bool WasTouching(std::uint64_t key) const;
    void QueueEvent(EventKind kind, const ActivePair& pair, const PairRecord* record);
    void EndPairsOf(const ColliderProxy& p);
    void Drain();
    static std::uint32_t HookOf(EventKind kind);
    /// Whether a behaviour that overrides the event's hook sits on any of its objects.
    bool AnyoneHears(const PendingEvent& e) const;
    void Deliver(const PendingEvent& e);
    void DeliverTrigger(const PendingEvent& e, bool sideA);
    void DeliverCollision(const PendingEvent& e, bool sideA);
    vec3 VelocityOf(const ColliderProxy& p) const;
    // Queries
    bool ObjectMayPass(const btCollisionObject& object, const QueryFilter& filter) const;
    bool PassesFilter(const ColliderProxy& p, const QueryFilter& filter) const;
    /// Signed distance between a query shape and a collider (negative when they overlap).
    float Distance(const btConvexShape& shape, const btTransform& pose, const ColliderProxy& target) const;
    bool PointInside(const ColliderProxy& p, const vec3& point, float tolerance) const;
    btTransform ProxyWorldTransform(const ColliderProxy& p) const;
    float ClampCastLength(const vec3& origin, const vec3& direction, float maxDistance, float extent) const;

    friend struct RayCallback;
    friend struct SweepCallback;

    World& m_Owner;
    std::unique_ptr<btDefaultCollisionConfiguration> m_Config;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<btOverlapFilterCallback> m_PairFilter;

    std::vector<ColliderProxy*> m_Colliders;
    std::vector<ColliderProxy*> m_SpareColliders;  // proxies of colliders gone, reset, for the next to come
    std::vector<ColliderProxy*> m_Moved;  // standalone colliders with `moved` set
    std::vector<ColliderProxy*> m_Deferred;  // colliders with `deferred` set (and some synced since)
    std::uint32_t m_DeferredLayers = 0;      // the layers (before and after) of those put off
    std::vector<Transform*> m_Changed;    // scratch: the watched transforms a sync takes over
    std::size_t m_SyncedSinceStep = 0;    // colliders synced since the last step
    std::size_t m_SyncedForStep = 0;      // ... for the last step (its queries' syncs and its own)
    std::vector<BodyProxy*> m_Bodies;
    std::uint32_t m_NextId = 0;
    std::uint64_t m_BodiesDestroyed = 0;  // body proxies destroyed (a remembered body may be gone)
    vec3 m_Gravity{0, -9.81f, 0};
    std::uint32_t m_LayerRows[32] = {};
    std::uint32_t m_TriggerRows[32] = {};

    std::vector<PairRecord> m_Found;     // this step's touching pairs
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_FoundOrder;  // their keys and indices, sorted
    std::vector<ActivePair> m_Pairs;     // touching as of the last step, sorted by key
    std::vector<ActivePair> m_NextPairs;
    std::vector<PendingEvent> m_Queue;
    std::size_t m_DrainIndex = 0;
    bool m_Draining = false;

    // When the last sync ran: queries sync once per frame phase, after every step, and after moves.
    std::uint64_t m_SyncFrame = ~0ull;
    std::uint64_t m_SyncFixedStep = ~0ull;
    bool m_SyncInFixedStep = false;
    bool m_SyncStale = true;

    // Query scratch (queries never run game code, so one set serves every call)
    struct RawHit {
        ColliderProxy* proxy;
        float fraction;
        vec3 point;
        vec3 normal;
    };
    std::vector<RawHit> m_RawHits;
    std::vector<const btCollisionObject*> m_Candidates;
    std::vector<ColliderProxy*> m_OverlapHits;
};

}  // namespace engine::physics_internal
