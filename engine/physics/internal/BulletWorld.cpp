#include "engine/physics/internal/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <new>
#include <cmath>
#include <string>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"

namespace engine::physics_internal {

namespace {

constexpr float kFriction = 0.6f;
constexpr float kMinExtent = 1e-4f;
constexpr float kMaxMass = 1e9f;
constexpr float kMinMass = 1e-4f;

// Bullet keeps these as process-wide hooks; they only read the proxies behind the shapes, so every
// world can share them.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const ColliderProxy*>(s0->getUserPointer());
    const auto* b = static_cast<const ColliderProxy*>(s1->getUserPointer());
    if (!a || !b) return true;
    return a->world->ShouldTouch(*a, *b);
}

// Combined friction of a contact: the mean of both sides (Bullet multiplies by default, which makes
// every surface slipperier than authored).
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) { return (a->getFriction() + b->getFriction()) * 0.5f; }

/// Bullet skips the narrow phase of two inactive (static) objects; a static trigger over a static
/// collider still has to report, and the broadphase filter has already decided which pairs matter.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return a != b && BulletWorld::NeedsNarrowPhase(*a, *b);
    }
};

/// Pairs with a trigger are decided by a shape test (all they need is whether they overlap);
/// the rest go through Bullet's contact generation.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const auto* tag = static_cast<const ProxyTag*>(o0->getUserPointer());
    BulletWorld* world = !tag ? nullptr
                         : tag->kind == ProxyKind::Collider ? static_cast<const ColliderProxy*>(tag)->world
                                                            : static_cast<const BodyProxy*>(tag)->world;
    if (world && world->DecideTriggerPair(*o0, *o1)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

/// Room a moving trigger's broadphase box leaves around the shape, and how many syncs of its last
/// motion it looks ahead (at most kMaxLookahead; a longer jump is a teleport, not a motion).
constexpr btScalar kTriggerRoom = 0.2f;
constexpr btScalar kLookaheadSyncs = 8;
constexpr btScalar kMaxLookahead = 3;

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const BulletWorld& world) : m_World(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const auto* t0 = static_cast<const ProxyTag*>(o0->getUserPointer());
        const auto* t1 = static_cast<const ProxyTag*>(o1->getUserPointer());
        if (!t0 || !t1) return true;
        return m_World.ShouldPair(*t0, *t1);
    }

private:
    const BulletWorld& m_World;
};

float MinComponent(const vec3& v) { return std::min(v.x, std::min(v.y, v.z)); }

float BoxMargin(const vec3& halfExtents) { return std::min(0.04f, 0.2f * MinComponent(halfExtents)); }

float SafePositive(float v, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::max(std::fabs(v), kMinExtent);
}

ColliderShape Sanitise(ColliderShape s) {
    s.halfExtents = {SafePositive(s.halfExtents.x, 0.5f), SafePositive(s.halfExtents.y, 0.5f), SafePositive(s.halfExtents.z, 0.5f)};
    s.radius = SafePositive(s.radius, 0.5f);
    s.height = std::max(SafePositive(s.height, 2.f), 2 * s.radius);
    s.axis = std::clamp(s.axis, 0, 2);
    return s;
}

bool Same(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.f, std::fabs(a)); }

bool SameShape(const ColliderShape& a, const ColliderShape& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ColliderShape::Kind::Box:
            return Same(a.halfExtents.x, b.halfExtents.x) && Same(a.halfExtents.y, b.halfExtents.y) && Same(a.halfExtents.z, b.halfExtents.z);
        case ColliderShape::Kind::Sphere: return Same(a.radius, b.radius);
        case ColliderShape::Kind::Capsule: return Same(a.radius, b.radius) && Same(a.height, b.height) && a.axis == b.axis;
    }
    return false;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
            box->setMargin(BoxMargin(s.halfExtents));  // keeps the outer size, rounds the edges less than the default
            return box;
        }
        case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Kind::Capsule: {
            const float cylinder = std::max(0.f, s.height - 2 * s.radius);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
            return std::make_unique<btCapsuleShape>(s.radius, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

/// Resizes boxes and spheres without a new shape (scale animations must not allocate); false when
/// the shape has to be rebuilt.
bool UpdateInPlace(btCollisionShape& shape, const ColliderShape& s) {
    if (s.kind == ColliderShape::Kind::Box && shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        auto& box = static_cast<btBoxShape&>(shape);
        const float margin = BoxMargin(s.halfExtents);
        box.setMargin(margin);
        box.setImplicitShapeDimensions(ToBt(s.halfExtents) - btVector3(margin, margin, margin));
        return true;
    }
    if (s.kind == ColliderShape::Kind::Sphere && shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        static_cast<btSphereShape&>(shape).setUnscaledRadius(s.radius);
        return true;
    }
    return false;
}

float Volume(const ColliderShape& s) {
    constexpr float kPi = 3.14159265f;
    switch (s.kind) {
        case ColliderShape::Kind::Box: return 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ColliderShape::Kind::Sphere: return 4.f / 3.f * kPi * s.radius * s.radius * s.radius;
        case ColliderShape::Kind::Capsule: {
            const float cylinder = std::max(0.f, s.height - 2 * s.radius);
            return kPi * s.radius * s.radius * cylinder + 4.f / 3.f * kPi * s.radius * s.radius * s.radius;
        }
    }
    return 0;
}

/// Radius of the largest sphere that fits inside the shape: a body moving further than this in one
/// step sweeps for contacts (Bullet's continuous collision) instead of jumping through.
float InnerRadius(const ColliderShape& s) {
    return s.kind == ColliderShape::Kind::Box ? MinComponent(s.halfExtents) : s.radius;
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

// --- set-up -----------------------------------------------------------------------------------

BulletWorld::BulletWorld(World& owner) : m_Owner(owner) {
    // Bullet's pools start at 4096 contact manifolds and pair algorithms (over 4 MB); a level's
    // clash uses a few hundred, and past a pool's end Bullet takes memory from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    m_Config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    m_Dispatcher = std::make_unique<Dispatcher>(m_Config.get());
    m_Dispatcher->setNearCallback(&NearCallback);
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(), m_Config.get());
    m_World->setGravity(ToBt(m_Gravity));
    // Static colliders sleep; their bounds are updated here when they move, not scanned every step.
    m_World->setForceUpdateAllAabbs(false);
    m_PairFilter = std::make_unique<PairFilter>(*this);
    m_World->getPairCache()->setOverlapFilterCallback(m_PairFilter.get());
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    gCalculateCombinedFrictionCallback = &AverageFriction;

    const ProjectSettings& settings = owner.GetProjectSettings();
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (settings.LayersCollide(a, b)) m_LayerRows[a] |= 1u << b;
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (settings.LayersTrigger(a, b)) m_TriggerRows[a] |= 1u << b;
    m_Queue.reserve(256);
}

BulletWorld::~BulletWorld() {
    // Normally every collider and body has left by now (objects die before systems). Whatever is
    // left is freed without touching its owner, whose memory may already be gone.
    m_Queue.clear();
    m_Pairs.clear();
    for (ColliderProxy* p : m_Colliders) {
        if (p->standaloneInWorld) m_World->removeCollisionObject(p->object.get());
        if (p->inCompound && p->body) p->body->compound->removeChildShape(p->shape.get());
    }
    for (BodyProxy* b : m_Bodies)
        if (b->inWorld) m_World->removeRigidBody(b->body.get());
    for (ColliderProxy* p : m_Colliders) delete p;
    for (ColliderProxy* p : m_SpareColliders) delete p;
    for (BodyProxy* b : m_Bodies) delete b;
    m_Colliders.clear();
    m_Bodies.clear();
    m_World.reset();
    m_PairFilter.reset();
    m_Solver.reset();
    m_Broadphase.reset();
    m_Dispatcher.reset();
    m_Config.reset();
}

bool BulletWorld::ShouldPair(const ProxyTag& a, const ProxyTag& b) const {
    if (a.kind == ProxyKind::Collider && b.kind == ProxyKind::Collider) {
        const auto& ca = static_cast<const ColliderProxy&>(a);
        const auto& cb = static_cast<const ColliderProxy&>(b);
        if (ca.body && ca.body == cb.body) return false;  // two triggers of one body
        // Two static solids never touch; a trigger meets what its layer reports.
        return (ca.trigger || cb.trigger) && LayersTrigger(ca.layer, cb.layer);
    }
    if (a.kind == ProxyKind::Body && b.kind == ProxyKind::Body) {
        const auto& ba = static_cast<const BodyProxy&>(a);
        const auto& bb = static_cast<const BodyProxy&>(b);
        return &ba != &bb && (ba.IsDynamic() || bb.IsDynamic());
    }
    const auto& c = static_cast<const ColliderProxy&>(a.kind == ProxyKind::Collider ? a : b);
    const auto& body = static_cast<const BodyProxy&>(a.kind == ProxyKind::Body ? a : b);
    if (c.body == &body) return false;  // a body's own trigger
    // A trigger meets a body when its layer reports one of the body's solids (each child is
    // checked again in ShouldTouch).
    if (c.trigger) return c.layer >= 0 && c.layer < 32 && (body.layerMask & m_TriggerRows[c.layer]) != 0;
    return body.IsDynamic();
}

bool BulletWorld::NeedsNarrowPhase(const btCollisionObject& a, const btCollisionObject& b) {
    const auto* ta = static_cast<const ProxyTag*>(a.getUserPointer());
    const auto* tb = static_cast<const ProxyTag*>(b.getUserPointer());
    if (!ta || !tb || ta->kind != ProxyKind::Collider || tb->kind != ProxyKind::Collider) return true;
    return static_cast<const ColliderProxy*>(ta)->moved || static_cast<const ColliderProxy*>(tb)->moved;
}

void BulletWorld::MarkMoved(ColliderProxy& p) {
    if (p.moved) return;
    p.moved = true;
    m_Moved.push_back(&p);
}

bool BulletWorld::ShouldTouch(const ColliderProxy& a, const ColliderProxy& b) const {
    if (a.trigger || b.trigger) return LayersTrigger(a.layer, b.layer);
    return LayersCollide(a.layer, b.layer);
}

void BulletWorld::SetGravity(const vec3& gravity) {
    if (!RS_CHECK(IsFinite(gravity), "Physics.SetGravity: the gravity must be finite")) return;
    m_Gravity = gravity;
    m_World->setGravity(ToBt(gravity));
    for (BodyProxy* b : m_Bodies) UpdateMassProperties(*b);
}

void BulletWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("Physics.IgnoreLayerCollision: layers are 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    if (LayersCollide(a, b) == collide) return;
    if (collide) {
        m_LayerRows[a] |= 1u << b;
        m_LayerRows[b] |= 1u << a;
    } else {
        m_LayerRows[a] &= ~(1u << b);
        m_LayerRows[b] &= ~(1u << a);
    }
    // Contacts already found between the two layers must go: re-adding the bodies drops them.
    for (BodyProxy* body : m_Bodies) ReAddBody(*body);
}

std::size_t BulletWorld::GetBodyCount() const {
    std::size_t n = 0;
    for (const BodyProxy* b : m_Bodies)
        if (IsBodyActive(*b)) ++n;
    return n;
}

// --- colliders --------------------------------------------------------------------------------

void BulletWorld::AddCollider(Collider& collider) {
    if (collider.m_Proxy) return;
    // A proxy of a collider gone before, when there is one: pooled bullets enable and disable
    // their colliders many times a second.
    ColliderProxy* p = m_SpareColliders.empty() ? new ColliderProxy() : m_SpareColliders.back();
    if (!m_SpareColliders.empty()) m_SpareColliders.pop_back();
    p->kind = ProxyKind::Collider;
    p->world = this;
    p->owner = &collider;
    p->ref = &collider;
    p->id = ++m_NextId;
    p->listIndex = m_Colliders.size();
    m_Colliders.push_back(p);
    collider.m_Proxy = p;

    GameObject& go = collider.GetGameObject();
    m_Owner.GetTransformChanges().Watch(go.GetTransform());  // from now on a move lists it for the next sync
    p->layer = go.GetLayer();
    p->trigger = collider.IsTrigger();
    p->worldPose.setIdentity();
    p->localToBody.setIdentity();
    vec3 scale{1};
    ReadColliderPose(*p, scale);
    p->desc = Sanitise(collider.GetScaledShape(scale));
    p->shape = MakeShape(p->desc);
    p->shape->setUserPointer(p);
    p->object = std::make_unique<btCollisionObject>();
    p->object->setUserPointer(static_cast<ProxyTag*>(p));
    p->object->setCollisionShape(p->shape.get());
    p->object->setFriction(kFriction);
    Place(*p, FindBodyFor(collider));
}

void BulletWorld::RemoveCollider(Collider& collider) {
    ColliderProxy* p = collider.m_Proxy;
    if (!p) return;
    EndPairsOf(*p);
    DestroyProxy(p);
    Drain();
}

void BulletWorld::DestroyProxy(ColliderProxy* p) {
    Detach(*p);
    if (p->moved) EraseValue(m_Moved, p);
    if (p->deferred) EraseValue(m_Deferred, p);
    if (p->ref) {
        p->owner->m_Proxy = nullptr;
        m_Owner.GetTransformChanges().Unwatch(p->owner->GetTransform());
    }
    const std::size_t index = p->listIndex;
    if (index + 1 != m_Colliders.size()) {
        m_Colliders[index] = m_Colliders.back();
        m_Colliders[index]->listIndex = index;
    }
    m_Colliders.pop_back();
    p->~ColliderProxy();  // its Bullet object and shape go as with a delete; the memory stays
    new (p) ColliderProxy();
    m_SpareColliders.push_back(p);
}

void BulletWorld::ColliderShapeChanged(Collider& collider) {
    ColliderProxy* p = collider.m_Proxy;
    if (!p) return;
    p->shapeChanged = true;
    SyncCollider(*p);
}

void BulletWorld::ColliderTriggerChanged(Collider& collider) {
    ColliderProxy* p = collider.m_Proxy;
    if (!p || p->trigger == collider.IsTrigger()) return;
    EndPairsOf(*p);
    Detach(*p);
    p->trigger = collider.IsTrigger();
    Place(*p, FindBodyFor(collider));
    Drain();
}

Rigidbody* BulletWorld::GetAttachedBody(const Collider& collider) const {
    const ColliderProxy* p = collider.m_Proxy;
    return p && p->body && p->body->ref ? p->body->owner : nullptr;
}

bool BulletWorld::GetBounds(const Collider& collider, vec3& min, vec3& max) const {
    const ColliderProxy* p = collider.m_Proxy;
    if (!p || !p->placed) return false;
    btVector3 mn, mx;
    p->shape->getAabb(ProxyWorldTransform(*p), mn, mx);
    min = ToGlm(mn);
    max = ToGlm(mx);
    return true;
}

BodyProxy* BulletWorld::FindBodyFor(const Collider& collider) {
    for (Transform* t = &collider.GetTransform(); t; t = t->GetParent())
        if (Rigidbody* rb = t->GetGameObject().GetComponent<Rigidbody>()) return &EnsureBody(*rb);
    return nullptr;
}

BodyProxy* BulletWorld::FindBodyFor(ColliderProxy& p) {
    // The walk asks every ancestor for its Rigidbody; a collider moving with its parent every step
    // finds the same one until something is re-parented or a body comes or goes.
    const std::uint64_t reparents = Transform::GetReparentCount();
    const std::uint64_t bodies = Rigidbody::s_Made + m_BodiesDestroyed;
    if (p.foundReparents == reparents && p.foundBodies == bodies && (!p.foundBody || p.foundBody->ref)) return p.foundBody;
    p.foundBody = FindBodyFor(*p.owner);
    p.foundReparents = reparents;
    p.foundBodies = Rigidbody::s_Made + m_BodiesDestroyed;  // EnsureBody may have made one
    return p.foundBody;
}

void BulletWorld::ReadColliderPose(ColliderProxy& p, vec3& scale) const {
    const Transform& t = p.owner->GetTransform();
    const vec3 position = t.GetPosition();
    const quat rotation = t.GetRotation();
    const vec3 lossy = t.GetLossyScale();
    const vec3 centre = rotation * (p.owner->GetCenter() * lossy);
    if (!IsFinite(position) || !IsFinite(rotation) || !IsFinite(lossy) || !IsFinite(centre)) {
        if (!p.warnedPose) Log::Error("physics: the collider on " + p.owner->DebugPath() + " has a non-finite pose; it stays where it was");
        p.warnedPose = true;
        scale = p.scale;
        return;
    }
    scale = lossy;
    p.scale = lossy;
    p.worldPose = MakeTransform(position + centre, rotation);
}

bool BulletWorld::RefreshShape(ColliderProxy& p, const vec3& scale) {
    p.shapeChanged = false;
    const ColliderShape desc = Sanitise(p.owner->GetScaledShape(scale));
    if (SameShape(desc, p.desc)) return false;
    p.desc = desc;
    if (UpdateInPlace(*p.shape, desc)) {
        if (p.inCompound) {
            p.body->compound->updateChildTransform(ChildIndex(p), p.localToBody, true);
            UpdateMassProperties(*p.body);
            if (p.body->inWorld) m_World->updateSingleAabb(p.body->body.get());
        } else if (p.standaloneInWorld) {
            UpdateStandaloneBounds(p);
            MarkMoved(p);
        }
        return true;
    }
    BodyProxy* body = p.body;
    const bool wasPlaced = p.placed;
    if (wasPlaced) Detach(p);
    std::unique_ptr<btCollisionShape> old = std::move(p.shape);
    p.shape = MakeShape(desc);
    p.shape->setUserPointer(&p);
    p.object->setCollisionShape(p.shape.get());
    if (wasPlaced) Place(p, body);
    return true;
}

int BulletWorld::ChildIndex(const ColliderProxy& p) const {
    const btCompoundShape& compound = *p.body->compound;
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (compound.getChildShape(i) == p.shape.get()) return i;
    return -1;
}

void BulletWorld::Place(ColliderProxy& p, BodyProxy* body) {
    p.body = body;
    p.placed = true;
    if (body && !p.trigger) {
        p.localToBody = BodyPoseFromTransform(*body).inverseTimes(p.worldPose);
        body->compound->addChildShape(p.localToBody, p.shape.get());
        p.inCompound = true;
        UpdateBodyShape(*body);
        return;
    }
    if (body) body->triggers.push_back(&p);
    AddStandalone(p);
}

void BulletWorld::Detach(ColliderProxy& p) {
    if (!p.placed) return;
    if (p.inCompound) {
        BodyProxy& body = *p.body;
        const int index = ChildIndex(p);
        if (index >= 0) body.compound->removeChildShapeByIndex(index);
        p.inCompound = false;
        UpdateBodyShape(body);
    } else {
        RemoveStandalone(p);
        if (p.body) EraseValue(p.body->triggers, &p);
    }
    p.body = nullptr;
    p.placed = false;
}

void BulletWorld::AddStandalone(ColliderProxy& p) {
    btCollisionObject& o = *p.object;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setWorldTransform(p.worldPose);
    o.setInterpolationWorldTransform(p.worldPose);
    m_World->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    o.forceActivationState(ISLAND_SLEEPING);
    p.standaloneInWorld = true;
    // The broadphase starts from the shape's own box (as Bullet made the proxy).
    p.shape->getAabb(p.worldPose, p.broadMin, p.broadMax);
    p.lastMin = p.broadMin;
    MarkMoved(p);
}

void BulletWorld::UpdateStandaloneBounds(ColliderProxy& p) {
    // Solid colliders keep Bullet's tight boxes: when a contact starts and ends with a body
    // depends on them.
    if (!p.trigger) {
        m_World->updateSingleAabb(p.object.get());
        return;
    }
    btVector3 mn, mx;
    p.shape->getAabb(p.worldPose, mn, mx);
    const btVector3 motion = mn - p.lastMin;
    p.lastMin = mn;
    if (p.broadMin.x() <= mn.x() && p.broadMin.y() <= mn.y() && p.broadMin.z() <= mn.z() && mx.x() <= p.broadMax.x() &&
        mx.y() <= p.broadMax.y() && mx.z() <= p.broadMax.z())
        return;  // still inside its box: the broadphase has nothing to learn
    const bool teleport = motion.length2() > kMaxLookahead * kMaxLookahead;
    btVector3 ahead = teleport ? btVector3(0, 0, 0) : motion * kLookaheadSyncs;
    for (int i = 0; i < 3; ++i) ahead[i] = std::clamp(ahead[i], -kMaxLookahead, kMaxLookahead);
    const btVector3 room(kTriggerRoom, kTriggerRoom, kTriggerRoom);
    p.broadMin = mn - room;
    p.broadMax = mx + room;
    for (int i = 0; i < 3; ++i) {
        if (ahead[i] < 0) p.broadMin[i] += ahead[i];
        else p.broadMax[i] += ahead[i];
    }
    m_Broadphase->setAabb(p.object->getBroadphaseHandle(), p.broadMin, p.broadMax, m_Dispatcher.get());
}

void BulletWorld::RemoveStandalone(ColliderProxy& p) {
    if (!p.standaloneInWorld) return;
    m_World->removeCollisionObject(p.object.get());
    p.standaloneInWorld = false;
}

btTransform BulletWorld::BodyPoseFromTransform(const BodyProxy& b) const {
    const Transform& t = b.owner->GetTransform();
    const vec3 position = t.GetPosition();
    const quat rotation = t.GetRotation();
    if (!IsFinite(position) || !IsFinite(rotation)) return b.body->getWorldTransform();
    return MakeTransform(position, rotation);
}

btTransform BulletWorld::ProxyWorldTransform(const ColliderProxy& p) const {
    if (p.inCompound) return p.body->body->getWorldTransform() * p.localToBody;
    return p.object->getWorldTransform();
}

void BulletWorld::SyncCollider(ColliderProxy& p) {
    GameObject& go = p.owner->GetGameObject();
    // Only what moved or changed layer comes here (the change list, or a setter): no version walk
    // up its ancestors to tell. A collider put off by a query and listed again is synced twice in
    // one sync, the second time to the same result.
    const int layer = go.GetLayer();
    const bool layerChanged = layer != p.layer;
    p.layer = layer;

    BodyProxy* body = FindBodyFor(p);
    const vec3 scaleBefore = p.scale;
    vec3 scale{1};
    ReadColliderPose(p, scale);
    if (body != p.body) {  // moved under another body, or its body went away
        Detach(p);
        RefreshShape(p, scale);
        Place(p, body);
        return;
    }
    // The shape only changes with the world scale or through the collider's setters: a collider
    // that just moves or turns keeps the shape it has.
    if (p.shapeChanged || scale != scaleBefore) RefreshShape(p, scale);
    if (p.inCompound) {
        BodyProxy& b = *p.body;
        const btTransform local = BodyPoseFromTransform(b).inverseTimes(p.worldPose);
        if (!NearlyEqual(local, p.localToBody)) {
            p.localToBody = local;
            b.compound->updateChildTransform(ChildIndex(p), local, true);
            UpdateMassProperties(b);
            if (b.inWorld) m_World->updateSingleAabb(b.body.get());
        }
        if (layerChanged) {
            UpdateBodyShape(b);
            ReAddBody(b);
        }
    } else if (p.standaloneInWorld) {
        p.object->setWorldTransform(p.worldPose);
        p.object->setInterpolationWorldTransform(p.worldPose);
        if (layerChanged) {
            RemoveStandalone(p);
            AddStandalone(p);
        } else {
            UpdateStandaloneBounds(p);
            MarkMoved(p);
        }
    }
}

// --- bodies -----------------------------------------------------------------------------------

bool BulletWorld::IsBodyActive(const BodyProxy& b) const {
    return b.ref && b.owner->GetGameObject().IsActiveInHierarchy();
}

BodyProxy& BulletWorld::EnsureBody(Rigidbody& rb) {
    if (rb.m_Proxy) return *rb.m_Proxy;
    auto* b = new BodyProxy();
    b->kind = ProxyKind::Body;
    b->world = this;
    b->owner = &rb;
    b->ref = &rb;
    b->id = ++m_NextId;
    b->listIndex = m_Bodies.size();
    m_Bodies.push_back(b);
    rb.m_Proxy = b;

    b->compound = std::make_unique<btCompoundShape>(true, 2);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->compound.get(), btVector3(0.1f, 0.1f, 0.1f));
    info.m_friction = kFriction;
    info.m_linearDamping = 0;   // drag is applied here, with the engine's own formula
    info.m_angularDamping = 0;
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(static_cast<ProxyTag*>(b));
    b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const btTransform pose = BodyPoseFromTransform(*b);
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    b->preStepPose = pose;
    b->version = rb.GetTransform().GetVersion();
    b->kinematic = rb.IsKinematic();
    ApplyBodySettings(*b, true);
    return *b;
}

void BulletWorld::AdoptColliders(BodyProxy& body) {
    std::vector<Collider*> found;
    body.owner->GetGameObject().GetComponentsInChildren(found);
    for (Collider* c : found) {
        ColliderProxy* p = c->m_Proxy;
        if (!p || !p->placed) continue;
        BodyProxy* want = FindBodyFor(*c);
        if (want == p->body) continue;
        Detach(*p);
        Place(*p, want);
    }
}

void BulletWorld::RemoveBody(Rigidbody& rb) {
    BodyProxy* b = rb.m_Proxy;
    if (!b) return;
    rb.m_Proxy = nullptr;
    DestroyBody(b);
}

void BulletWorld::DestroyBody(BodyProxy* b) {
    std::vector<ColliderProxy*> members = b->triggers;
    for (int i = 0; i < b->compound->getNumChildShapes(); ++i)
        members.push_back(static_cast<ColliderProxy*>(b->compound->getChildShape(i)->getUserPointer()));
    for (ColliderProxy* p : members) Detach(*p);
    if (b->inWorld) RemoveBodyFromWorld(*b);
    const std::size_t index = b->listIndex;
    if (index + 1 != m_Bodies.size()) {
        m_Bodies[index] = m_Bodies.back();
        m_Bodies[index]->listIndex = index;
    }
    m_Bodies.pop_back();
    if (b->ref) b->owner->m_Proxy = nullptr;
    delete b;
    ++m_BodiesDestroyed;
    // The colliders find their new home: an outer body, or none (they stay where they are).
    for (ColliderProxy* p : members)
        if (p->ref) Place(*p, FindBodyFor(*p->owner));
}

void BulletWorld::ApplyBodySettings(BodyProxy& b, bool kinematicChanged) {
    btRigidBody& rb = *b.body;
    const Rigidbody& o = *b.owner;
    if (kinematicChanged) {
        const bool wasInWorld = b.inWorld;
        if (wasInWorld) RemoveBodyFromWorld(b);
        b.kinematic = o.IsKinematic();
        int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        b.pendingAngularAcceleration = vec3(0);
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        UpdateMassProperties(b);
        if (wasInWorld) AddBodyToWorld(b);
    } else {
        UpdateMassProperties(b);
    }
    const RigidbodyConstraints c = o.GetConstraints();
    auto free = [c](RigidbodyConstraints flag) { return HasAll(c, flag) ? 0.f : 1.f; };
    rb.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                 free(RigidbodyConstraints::FreezePositionZ)));
    rb.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                  free(RigidbodyConstraints::FreezeRotationZ)));
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(ClampAngular(b, rb.getAngularVelocity() * rb.getAngularFactor()));
}

btVector3 BulletWorld::ClampAngular(const BodyProxy& b, const btVector3& w) const {
    const float limit = b.owner && b.ref ? b.owner->GetMaxAngularVelocity() : 7.f;
    const btScalar length = w.length();
    if (!(limit >= 0) || length <= limit || length <= 0) return w;
    return w * (limit / length);
}

void BulletWorld::UpdateBodyShape(BodyProxy& b) {
    b.solids.clear();
    b.layerMask = 0;
    for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
        auto* p = static_cast<ColliderProxy*>(b.compound->getChildShape(i)->getUserPointer());
        b.solids.push_back(p);
        b.layerMask |= 1u << p->layer;
    }
    b.compound->recalculateLocalAabb();
    UpdateMassProperties(b);
    const bool want = !b.solids.empty() && IsBodyActive(b);
    if (want && !b.inWorld) AddBodyToWorld(b);
    else if (!want && b.inWorld) RemoveBodyFromWorld(b);
    else if (b.inWorld) m_World->updateSingleAabb(b.body.get());
}

void BulletWorld::UpdateMassProperties(BodyProxy& b) {
    btRigidBody& rb = *b.body;
    const Rigidbody& o = *b.owner;
    const float authored = o.GetMass();
    const float mass = std::isfinite(authored) ? std::clamp(authored, kMinMass, kMaxMass) : 1.f;
    if (mass != authored && !b.warnedMass) {  // a mass from content is not checked on the way in
        Log::Warning("Rigidbody on " + o.DebugPath() + ": mass " + std::to_string(authored) + " is out of range; using " +
                     std::to_string(mass));
        b.warnedMass = true;
    }
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        rb.setMassProps(mass, ComputeInertia(b, mass));
    }
    rb.updateInertiaTensor();
    rb.setGravity(o.GetUseGravity() && !b.kinematic ? ToBt(m_Gravity) : btVector3(0, 0, 0));
    float inner = 0;
    for (const ColliderProxy* p : b.solids) inner = inner == 0 ? InnerRadius(p->desc) : std::min(inner, InnerRadius(p->desc));
    rb.setCcdMotionThreshold(b.kinematic ? 0 : inner);
    rb.setCcdSweptSphereRadius(inner * 0.9f);
}

btVector3 BulletWorld::ComputeInertia(const BodyProxy& b, float mass) const {
    if (b.solids.empty()) return btVector3(0.1f, 0.1f, 0.1f) * mass;  // a solid sphere of radius 0.5
    float total = 0;
    for (const ColliderProxy* p : b.solids) total += Volume(p->desc);
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const ColliderProxy* p : b.solids) {
        const float share = total > 0 ? mass * Volume(p->desc) / total : mass / static_cast<float>(b.solids.size());
        btVector3 local(0, 0, 0);
        p->shape->calculateLocalInertia(share, local);
        const btMatrix3x3& r = p->localToBody.getBasis();
        const btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
        inertia = inertia + r * diag * r.transpose();
        const btVector3 d = p->localToBody.getOrigin();
        const btScalar dd = d.dot(d);
        // parallel axes: m (|d|² I - d dᵀ)
        inertia = inertia + btMatrix3x3(share * (dd - d.x() * d.x()), -share * d.x() * d.y(), -share * d.x() * d.z(),
                                        -share * d.y() * d.x(), share * (dd - d.y() * d.y()), -share * d.y() * d.z(),
                                        -share * d.z() * d.x(), -share * d.z() * d.y(), share * (dd - d.z() * d.z()));
    }
    // Bullet wants principal moments; the off-diagonal terms of off-centre parts are dropped.
    const float floor = 1e-6f * mass;
    return btVector3(std::max(inertia[0][0], floor), std::max(inertia[1][1], floor), std::max(inertia[2][2], floor));
}

void BulletWorld::AddBodyToWorld(BodyProxy& b) {
    btRigidBody& rb = *b.body;
    const btTransform pose = BodyPoseFromTransform(b);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    b.version = b.owner->GetTransform().GetVersion();
    m_World->addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rb.forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld = true;
}

void BulletWorld::RemoveBodyFromWorld(BodyProxy& b) {
    if (!b.inWorld) return;
    m_World->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void BulletWorld::ReAddBody(BodyProxy& b) {
    if (!b.inWorld) return;
    m_World->removeRigidBody(b.body.get());
    m_World->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.body->forceActivationState(DISABLE_DEACTIVATION);
}

void BulletWorld::SyncBodyPresence(BodyProxy& b, bool active) {
    const bool want = active && !b.solids.empty();
    if (want != b.inWorld) {
        if (want) AddBodyToWorld(b);
        else RemoveBodyFromWorld(b);
    }
}

void BulletWorld::SyncBody(BodyProxy& b) {
    const bool active = IsBodyActive(b);
    SyncBodyPresence(b, active);
    if (!active) return;
    const std::uint64_t version = b.owner->GetTransform().GetVersion();
    if (version == b.version) return;
    b.version = version;
    btRigidBody& rb = *b.body;
    const btTransform pose = BodyPoseFromTransform(b);
    if (NearlyEqual(pose, rb.getWorldTransform())) return;
    rb.setWorldTransform(pose);
    // A kinematic body keeps its previous pose as the start of its motion, so Bullet derives the
    // velocity it pushes with; anything else is a teleport.
    if (!b.kinematic || !b.inWorld) rb.setInterpolationWorldTransform(pose);
    if (b.inWorld) m_World->updateSingleAabb(&rb);
}

void BulletWorld::AddForce(BodyProxy& b, const vec3& force, ForceMode mode) {
    if (!IsFinite(force)) {
        Log::Error("Rigidbody.AddForce: non-finite force on " + b.owner->DebugPath() + " ignored");
        return;
    }
    if (b.kinematic) return;
    btRigidBody& rb = *b.body;
    const btScalar mass = rb.getInvMass() > 0 ? 1 / rb.getInvMass() : 0;
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: rb.applyCentralForce(ToBt(force) * mass); break;
        case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(force)); break;
        case ForceMode::VelocityChange: rb.applyCentralImpulse(ToBt(force) * mass); break;
    }
}

void BulletWorld::AddTorque(BodyProxy& b, const vec3& torque, ForceMode mode) {
    if (!IsFinite(torque)) {
        Log::Error("Rigidbody.AddTorque: non-finite torque on " + b.owner->DebugPath() + " ignored");
        return;
    }
    if (b.kinematic) return;
    btRigidBody& rb = *b.body;
    rb.updateInertiaTensor();
    switch (mode) {
        case ForceMode::Force: rb.applyTorque(ToBt(torque)); break;
        case ForceMode::Acceleration: b.pendingAngularAcceleration += torque; break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(ToBt(torque));
            rb.setAngularVelocity(ClampAngular(b, rb.getAngularVelocity()));
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(ClampAngular(b, rb.getAngularVelocity() + ToBt(torque) * rb.getAngularFactor()));
            break;
    }
}

void BulletWorld::AddForceAtPosition(BodyProxy& b, const vec3& force, const vec3& point, ForceMode mode) {
    if (!IsFinite(force) || !IsFinite(point)) {
        Log::Error("Rigidbody.AddForceAtPosition: non-finite force or point on " + b.owner->DebugPath() + " ignored");
        return;
    }
    if (b.kinematic) return;
    btRigidBody& rb = *b.body;
    rb.updateInertiaTensor();
    const btVector3 arm = ToBt(point) - rb.getWorldTransform().getOrigin();
    const btScalar mass = rb.getInvMass() > 0 ? 1 / rb.getInvMass() : 0;
    switch (mode) {
        case ForceMode::Force: rb.applyForce(ToBt(force), arm); break;
        case ForceMode::Acceleration: rb.applyForce(ToBt(force) * mass, arm); break;
        case ForceMode::Impulse: rb.applyImpulse(ToBt(force), arm); break;
        case ForceMode::VelocityChange: rb.applyImpulse(ToBt(force) * mass, arm); break;
    }
    rb.setAngularVelocity(ClampAngular(b, rb.getAngularVelocity()));
}

void BulletWorld::SetVelocity(BodyProxy& b, const vec3& velocity) {
    if (!IsFinite(velocity)) {
        Log::Error("Rigidbody.SetVelocity: non-finite velocity on " + b.owner->DebugPath() + " ignored");
        return;
    }
    if (b.kinematic) return;
    b.body->setLinearVelocity(ToBt(velocity) * b.body->getLinearFactor());
}

void BulletWorld::SetAngularVelocity(BodyProxy& b, const vec3& angularVelocity) {
    if (!IsFinite(angularVelocity)) {
        Log::Error("Rigidbody.SetAngularVelocity: non-finite angular velocity on " + b.owner->DebugPath() + " ignored");
        return;
    }
    if (b.kinematic) return;
    b.body->setAngularVelocity(ClampAngular(b, ToBt(angularVelocity) * b.body->getAngularFactor()));
}

// --- the step ---------------------------------------------------------------------------------

void BulletWorld::Sync() {
    for (std::size_t i = 0; i < m_Bodies.size();) {
        BodyProxy* b = m_Bodies[i];
        if (!b->ref) {  // a body that died without its destruction hook (never woke up)
            DestroyBody(b);
            continue;
        }
        // A body with colliders moves them with it: every one is on the change list then, and
        // its sync brings the body up to date first (SyncChangedColliders). Only a body without
        // any is looked at here whole.
        if (b->solids.empty() && b->triggers.empty()) SyncBody(*b);
        else SyncBodyPresence(*b, IsBodyActive(*b));
        ++i;
    }
    SyncChangedColliders();
}

void BulletWorld::SyncChangedColliders(std::uint32_t layers) {
    // Colliders only where a transform moved (or an object changed layer): the level's static
    // colliders are never looked at again once placed. A collider of a body brings its body up to
    // date first (cheap when it did not move), so a body moved since the last sync is placed too.
    // A query syncs only what it can see (its layers); the rest waits for the next full sync.
    auto sync = [this](ColliderProxy& p) {
        p.deferred = false;
        if (p.body && p.body->ref) SyncBody(*p.body);
        SyncCollider(p);
        ++m_SyncedSinceStep;
    };
    auto visible = [layers](const ColliderProxy& p) {
        return layers == kAllLayers || InLayers(layers, p.layer) || InLayers(layers, p.owner->GetGameObject().GetLayer());
    };
    if (m_DeferredLayers & layers) {  // put off before by a query that could not see them
        for (ColliderProxy* p : m_Deferred)
            if (p->deferred && visible(*p)) sync(*p);
        if (layers == kAllLayers) {
            m_Deferred.clear();
            m_DeferredLayers = 0;
        }
    }
    m_Owner.GetTransformChanges().Take(m_Changed);
    for (Transform* t : m_Changed)
        for (const auto& component : t->GetGameObject().GetComponents())
            if (component->IsA<Collider>())
                if (ColliderProxy* p = static_cast<Collider&>(*component).m_Proxy) {
                    if (visible(*p)) {
                        sync(*p);
                    } else if (!p->deferred) {
                        p->deferred = true;
                        m_Deferred.push_back(p);
                        m_DeferredLayers |= LayerBit(p->layer) | LayerBit(p->owner->GetGameObject().GetLayer());
                    }
                }
}

void BulletWorld::SyncForQuery(std::uint32_t layers) {
    const TimeState& t = m_Owner.GetTime();
    if (!m_SyncStale && t.frameCount == m_SyncFrame && t.fixedStepCount == m_SyncFixedStep && t.inFixedStep == m_SyncInFixedStep) {
        // Within a frame phase only what moved since (the change list) is synced again: a cast
        // made after a script moved something sees the move, at the cost of what moved on the
        // layers it looks at (a bullet turning does not cost the next bullet's cast).
        if (m_Owner.GetTransformChanges().GetCount() > 0 || (m_DeferredLayers & layers)) SyncChangedColliders(layers);
        return;
    }
    Sync();
    m_SyncFrame = t.frameCount;
    m_SyncFixedStep = t.fixedStepCount;
    m_SyncInFixedStep = t.inFixedStep;
    m_SyncStale = false;
}

void BulletWorld::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    Sync();
    PreStep(dt);
    m_Found.clear();  // the trigger pairs come in during the step's collision detection
    m_World->stepSimulation(dt, 0, dt);
    for (ColliderProxy* p : m_Moved) p->moved = false;
    m_Moved.clear();
    PostStep(dt);
    CollectPairs();
    m_SyncStale = true;
    m_SyncedForStep = m_SyncedSinceStep;
    m_SyncedSinceStep = 0;
    Drain();
}

void BulletWorld::PreStep(float dt) {
    for (BodyProxy* b : m_Bodies) {
        btRigidBody& rb = *b->body;
        if (b->kinematic || !IsBodyActive(*b)) continue;
        const Rigidbody& o = *b->owner;
        btVector3 v = rb.getLinearVelocity();
        btVector3 w = rb.getAngularVelocity() + ToBt(b->pendingAngularAcceleration * dt) * rb.getAngularFactor();
        b->pendingAngularAcceleration = vec3(0);
        if (o.GetDrag() > 0) v *= 1 / (1 + o.GetDrag() * dt);
        if (o.GetAngularDrag() > 0) w *= 1 / (1 + o.GetAngularDrag() * dt);
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(ClampAngular(*b, w));
        // What the contact solve will start from: the velocity plus this step's forces and gravity.
        b->preStepVelocity = v + (rb.getTotalForce() * rb.getInvMass() + rb.getGravity()) * rb.getLinearFactor() * dt;
        b->preStepPose = rb.getWorldTransform();
    }
}

void BulletWorld::PostStep(float dt) {
    for (BodyProxy* b : m_Bodies) {
        btRigidBody& rb = *b->body;
        if (b->kinematic || !IsBodyActive(*b)) {
            rb.clearForces();
            continue;
        }
        if (!b->inWorld) IntegrateFreeBody(*b, dt);
        btTransform pose = rb.getWorldTransform();
        btVector3 v = rb.getLinearVelocity();
        btVector3 w = rb.getAngularVelocity();
        // Frozen axes stay exactly where they were (the solver's corrections drift a little).
        const RigidbodyConstraints c = b->owner->GetConstraints();
        if ((c & RigidbodyConstraints::FreezePosition) != RigidbodyConstraints::None) {
            btVector3 origin = pose.getOrigin();
            const btVector3& before = b->preStepPose.getOrigin();
            const RigidbodyConstraints axes[3] = {RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                                                  RigidbodyConstraints::FreezePositionZ};
            for (int i = 0; i < 3; ++i)
                if (HasAll(c, axes[i])) {
                    origin[i] = before[i];
                    v[i] = 0;
                }
            pose.setOrigin(origin);
        }
        if (HasAll(c, RigidbodyConstraints::FreezeRotation)) {
            pose.setBasis(b->preStepPose.getBasis());
            w.setZero();
        } else {
            const RigidbodyConstraints axes[3] = {RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                                                  RigidbodyConstraints::FreezeRotationZ};
            for (int i = 0; i < 3; ++i)
                if (HasAll(c, axes[i])) w[i] = 0;
        }
        const btVector3 origin = pose.getOrigin();
        if (!std::isfinite(origin.x()) || !std::isfinite(origin.y()) || !std::isfinite(origin.z()) || !std::isfinite(v.length2()) ||
            !std::isfinite(w.length2())) {
            if (!b->warnedPose) Log::Error("physics: the body on " + b->owner->DebugPath() + " blew up; it is put back at rest");
            b->warnedPose = true;
            pose = b->preStepPose;
            v.setZero();
            w.setZero();
        }
        rb.setWorldTransform(pose);
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(ClampAngular(*b, w));
        if (b->inWorld) m_World->updateSingleAabb(&rb);
        rb.clearForces();
        WriteBack(*b, pose);
    }
}

void BulletWorld::IntegrateFreeBody(BodyProxy& b, float dt) {
    // A body without solid colliders never touches anything: integrate it as Bullet would.
    btRigidBody& rb = *b.body;
    rb.applyGravity();
    rb.integrateVelocities(dt);
    btTransform next;
    rb.predictIntegratedTransform(dt, next);
    rb.proceedToTransform(next);
}

void BulletWorld::WriteBack(BodyProxy& b, const btTransform& pose) {
    Transform& t = b.owner->GetTransform();
    t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    // The version only moves when a clean transform changes: read the pose back (which cleans it)
    // so that the game's next move of this transform counts as a change.
    (void)t.GetPosition();
    b.version = t.GetVersion();
}

}  // namespace engine::physics_internal
