// Casts and overlap tests against the Bullet world.
//
// Bullet's sweeps report a shape that already overlaps a collider where it starts as a hit at
// fraction 0 (with the allowed penetration at 0, which keeps the contact points of real hits
// exact). The game wants the opposite: a cast starting inside a volume does not see it. So every
// hit at fraction 0 is checked: a start that really overlaps the collider is dropped; a start that
// only touches it stays a hit at distance 0.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/BulletWorld.h"
#include "engine/physics/internal/ShapeOverlap.h"

namespace engine::physics_internal {

namespace {

/// Hits at or below this fraction are checked for starting inside their collider.
constexpr btScalar kStartFraction = 1e-6f;
/// A start counts as overlapping when the shapes sink into each other deeper than this.
constexpr float kStartOverlap = 1e-3f;
/// Casts longer than this (or endless) are cut where they leave the world's bounds.
constexpr float kLongCast = 1e4f;

float QueryBoxMargin(const vec3& halfExtents) { return std::min(0.01f, 0.2f * std::min(halfExtents.x, std::min(halfExtents.y, halfExtents.z))); }

// Keeps every hit (all-hits casts) or the nearest one; returns the fraction Bullet should clip the
// rest of the cast to.
template <class Hit>
btScalar RecordHit(std::vector<Hit>& hits, bool all, const Hit& hit, btScalar& closest) {
    if (all) {
        hits.push_back(hit);
        return closest;
    }
    if (hits.empty()) hits.push_back(hit);
    else if (hit.fraction < hits[0].fraction) hits[0] = hit;
    closest = hit.fraction;
    return closest;
}

}  // namespace

struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const BulletWorld& world, const QueryFilter& filter, bool all, const vec3& origin, std::vector<BulletWorld::RawHit>& hits)
        : m_Owner(world), m_Filter(filter), m_All(all), m_Origin(origin), m_Hits(hits) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return m_Owner.ObjectMayPass(*static_cast<const btCollisionObject*>(proxy->m_clientObject), m_Filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = m_Owner.ResolveCollider(r.m_collisionObject, child);
        if (!p || !m_Owner.PassesFilter(*p, m_Filter)) return m_closestHitFraction;
        if (r.m_hitFraction <= kStartFraction && m_Owner.PointInside(*p, m_Origin, -kStartOverlap)) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        return RecordHit(m_Hits, m_All, BulletWorld::RawHit{p, r.m_hitFraction, vec3(0), ToGlm(normal)}, m_closestHitFraction);
    }

    const BulletWorld& m_Owner;
    const QueryFilter& m_Filter;
    bool m_All;
    vec3 m_Origin;
    std::vector<BulletWorld::RawHit>& m_Hits;
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const BulletWorld& world, const QueryFilter& filter, bool all, const btConvexShape& shape, const btTransform& start,
                  std::vector<BulletWorld::RawHit>& hits)
        : m_Owner(world), m_Filter(filter), m_All(all), m_Shape(shape), m_Start(start), m_Hits(hits) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return m_Owner.ObjectMayPass(*static_cast<const btCollisionObject*>(proxy->m_clientObject), m_Filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = m_Owner.ResolveCollider(r.m_hitCollisionObject, child);
        if (!p || !m_Owner.PassesFilter(*p, m_Filter)) return m_closestHitFraction;
        if (r.m_hitFraction <= kStartFraction && m_Owner.Distance(m_Shape, m_Start, *p) < -kStartOverlap) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return RecordHit(m_Hits, m_All, BulletWorld::RawHit{p, r.m_hitFraction, ToGlm(r.m_hitPointLocal), ToGlm(normal)}, m_closestHitFraction);
    }

    const BulletWorld& m_Owner;
    const QueryFilter& m_Filter;
    bool m_All;
    const btConvexShape& m_Shape;
    btTransform m_Start;
    std::vector<BulletWorld::RawHit>& m_Hits;
};

namespace {

struct AabbCollector final : btBroadphaseAabbCallback {
    explicit AabbCollector(std::vector<const btCollisionObject*>& out) : m_Out(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        m_Out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& m_Out;
};

/// Bullet's convex sweep over the broadphase, without the part our casts never need: a cast keeps
/// its rotation, so the swept shape's bounds are its bounds at that rotation, where Bullet works
/// out a rotation between the ends first (a good part of the cost of a short cast).
struct SweepOverBroadphase final : btBroadphaseRayCallback {
    SweepOverBroadphase(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                        btCollisionWorld::ConvexResultCallback& result)
        : m_Shape(shape), m_From(from), m_To(to), m_Result(result) {
        const btVector3 travel = to.getOrigin() - from.getOrigin();
        const btVector3 dir = travel.fuzzyZero() ? btVector3(0, 0, 0) : travel.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        m_lambda_max = dir.dot(travel);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (m_Result.m_closestHitFraction == btScalar(0)) return false;  // nothing can come nearer
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (m_Result.needsCollision(object->getBroadphaseHandle()))
            btCollisionWorld::objectQuerySingle(&m_Shape, m_From, m_To, object, object->getCollisionShape(), object->getWorldTransform(),
                                                m_Result, 0);
        return true;
    }

    const btConvexShape& m_Shape;
    btTransform m_From, m_To;
    btCollisionWorld::ConvexResultCallback& m_Result;
};

/// The query shape as a Bullet shape, on the stack (only the kind asked for is built: a cast is
/// short enough for three shape constructions to show).
struct QueryShapeHolder {
    explicit QueryShapeHolder(const QueryShape& q) {
        switch (q.kind) {
            case QueryShape::Kind::Box:
                shape = &box.emplace(ToBt(q.halfExtents));
                box->setMargin(QueryBoxMargin(q.halfExtents));
                break;
            case QueryShape::Kind::Capsule: shape = &capsule.emplace(q.radius > 0 ? q.radius : btScalar(0.5f), 2 * q.halfHeight); break;
            case QueryShape::Kind::Ray:
            case QueryShape::Kind::Sphere: shape = &sphere.emplace(q.kind == QueryShape::Kind::Ray ? btScalar(0) : q.radius); break;
        }
    }
    std::optional<btSphereShape> sphere;
    std::optional<btBoxShape> box;
    std::optional<btCapsuleShape> capsule;
    btConvexShape* shape = nullptr;
};

bool ValidShape(const QueryShape& q, const char* query) {
    const bool radiusOk = std::isfinite(q.radius) && q.radius >= 0;
    const bool extentsOk = IsFinite(q.halfExtents) && q.halfExtents.x >= 0 && q.halfExtents.y >= 0 && q.halfExtents.z >= 0;
    return RS_CHECK(radiusOk && extentsOk && std::isfinite(q.halfHeight) && IsFinite(q.rotation),
                    std::string("Physics.") + query + ": the radius and sizes must be finite and not negative");
}

}  // namespace

bool BulletWorld::ObjectMayPass(const btCollisionObject& object, const QueryFilter& filter) const {
    const auto* tag = static_cast<const ProxyTag*>(object.getUserPointer());
    if (!tag) return false;
    if (tag->kind == ProxyKind::Collider) return PassesFilter(static_cast<const ColliderProxy&>(*tag), filter);
    return (static_cast<const BodyProxy&>(*tag).layerMask & filter.mask.value) != 0;
}

bool BulletWorld::PassesFilter(const ColliderProxy& p, const QueryFilter& filter) const {
    return filter.mask.Contains(p.layer) && (filter.triggers || !p.trigger) && p.ref;
}

float BulletWorld::Distance(const btConvexShape& shape, const btTransform& pose, const ColliderProxy& target) const {
    return ConvexDistance(shape, pose, static_cast<const btConvexShape&>(*target.shape), ProxyWorldTransform(target));
}

bool BulletWorld::PointInside(const ColliderProxy& p, const vec3& point, float tolerance) const {
    const vec3 local = ToGlm(ProxyWorldTransform(p).invXform(ToBt(point)));
    const ColliderShape& s = p.desc;
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            return std::fabs(local.x) <= s.halfExtents.x + tolerance && std::fabs(local.y) <= s.halfExtents.y + tolerance &&
                   std::fabs(local.z) <= s.halfExtents.z + tolerance;
        case ColliderShape::Kind::Sphere: return glm::length(local) <= s.radius + tolerance;
        case ColliderShape::Kind::Capsule: {
            const float half = std::max(0.f, s.height * 0.5f - s.radius);
            vec3 onAxis(0);
            onAxis[s.axis] = std::clamp(local[s.axis], -half, half);
            return glm::length(local - onAxis) <= s.radius + tolerance;
        }
    }
    return false;
}

float BulletWorld::ClampCastLength(const vec3& origin, const vec3& direction, float maxDistance, float extent) const {
    if (maxDistance <= kLongCast) return maxDistance;
    if (m_World->getNumCollisionObjects() == 0) return 0;
    btVector3 mn, mx;
    m_Broadphase->getBroadphaseAabb(mn, mx);
    const vec3 lo = ToGlm(mn) - vec3(extent + 1), hi = ToGlm(mx) + vec3(extent + 1);
    // Where the ray leaves the world's box (slab test); a ray that misses it sees nothing.
    float tEnter = 0, tExit = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(direction[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return 0;
            continue;
        }
        float t0 = (lo[i] - origin[i]) / direction[i], t1 = (hi[i] - origin[i]) / direction[i];
        if (t0 > t1) std::swap(t0, t1);
        tEnter = std::max(tEnter, t0);
        tExit = std::min(tExit, t1);
    }
    return tExit >= tEnter ? tExit : 0;
}

std::size_t BulletWorld::Cast(const QueryShape& q, const vec3& origin, const vec3& direction, float maxDistance, const QueryFilter& filter,
                              bool all, std::vector<RaycastHit>& out) {
    out.clear();
    static const char* kNames[] = {"Raycast", "SphereCast", "BoxCast", "CapsuleCast"};
    const char* name = kNames[static_cast<int>(q.kind)];
    if (!RS_CHECK(IsFinite(origin) && IsFinite(direction) && !std::isnan(maxDistance),
                  std::string("Physics.") + name + ": the origin, direction and distance must be finite numbers"))
        return 0;
    if (!ValidShape(q, name)) return 0;
    const float length2 = glm::dot(direction, direction);
    if (length2 < 1e-12f || !(maxDistance > 0)) return 0;  // nowhere to go: no hit, as for a stopped bullet
    const vec3 dir = direction / std::sqrt(length2);
    SyncForQuery(filter.mask.value);

    const float extent = q.kind == QueryShape::Kind::Box ? glm::length(q.halfExtents) : q.radius;
    const float length = ClampCastLength(origin, dir, maxDistance, extent);
    if (!(length > 0)) return 0;
    m_RawHits.clear();
    const vec3 end = origin + dir * length;
    if (q.kind == QueryShape::Kind::Ray || (q.kind == QueryShape::Kind::Sphere && q.radius == 0)) {
        RayCallback callback(*this, filter, all, origin, m_RawHits);
        m_World->rayTest(ToBt(origin), ToBt(end), callback);
        for (RawHit& h : m_RawHits) h.point = origin + dir * (h.fraction * length);
    } else {
        QueryShapeHolder holder(q);
        const btTransform from = MakeTransform(origin, q.rotation);
        const btTransform to = MakeTransform(end, q.rotation);
        SweepCallback callback(*this, filter, all, *holder.shape, from, m_RawHits);
        btVector3 extentMin, extentMax;  // of the shape around its centre, as the broadphase widens its boxes by them
        holder.shape->getAabb(btTransform(from.getBasis()), extentMin, extentMax);
        SweepOverBroadphase sweep(*holder.shape, from, to, callback);
        m_Broadphase->rayTest(from.getOrigin(), to.getOrigin(), sweep, extentMin, extentMax);
    }
    std::sort(m_RawHits.begin(), m_RawHits.end(), [](const RawHit& l, const RawHit& r) {
        return l.fraction != r.fraction ? l.fraction < r.fraction : l.proxy->id < r.proxy->id;
    });
    for (const RawHit& h : m_RawHits) {
        RaycastHit& hit = out.emplace_back();
        hit.collider = h.proxy->owner;
        hit.object = &h.proxy->owner->GetGameObject();
        hit.rigidbody = h.proxy->body && h.proxy->body->ref ? h.proxy->body->owner : nullptr;
        hit.point = h.point;
        const float nl = glm::length(h.normal);
        hit.normal = nl > 1e-6f ? h.normal / nl : -dir;
        if (glm::dot(hit.normal, dir) > 0) hit.normal = -hit.normal;  // a surface met by the cast faces it
        hit.distance = h.fraction * length;
    }
    return out.size();
}

std::size_t BulletWorld::Overlap(const QueryShape& q, const vec3& center, const QueryFilter& filter, std::vector<Collider*>& out,
                                 bool firstOnly) {
    out.clear();
    if (!RS_CHECK(IsFinite(center), "Physics.Overlap: the centre must be finite")) return 0;
    if (!ValidShape(q, "Overlap")) return 0;
    SyncForQuery(filter.mask.value);
    QueryShapeHolder holder(q);
    const btTransform pose = MakeTransform(center, q.rotation);
    btVector3 mn, mx;
    holder.shape->getAabb(pose, mn, mx);
    m_Candidates.clear();
    AabbCollector collector(m_Candidates);
    m_Broadphase->aabbTest(mn, mx, collector);

    m_OverlapHits.clear();
    auto test = [&](const ColliderProxy* p) {
        if (!p || !PassesFilter(*p, filter)) return;
        btVector3 cmn, cmx;
        p->shape->getAabb(ProxyWorldTransform(*p), cmn, cmx);
        if (!TestAabbAgainstAabb2(mn, mx, cmn, cmx)) return;
        if (Distance(*holder.shape, pose, *p) <= 0) m_OverlapHits.push_back(const_cast<ColliderProxy*>(p));
    };
    for (const btCollisionObject* object : m_Candidates) {
        const auto* tag = static_cast<const ProxyTag*>(object->getUserPointer());
        if (!tag) continue;
        if (tag->kind == ProxyKind::Collider) {
            test(static_cast<const ColliderProxy*>(tag));
        } else {
            for (const ColliderProxy* p : static_cast<const BodyProxy*>(tag)->solids) test(p);
        }
        if (firstOnly && !m_OverlapHits.empty()) break;
    }
    std::sort(m_OverlapHits.begin(), m_OverlapHits.end(), [](const ColliderProxy* l, const ColliderProxy* r) { return l->id < r->id; });
    for (ColliderProxy* p : m_OverlapHits) out.push_back(p->owner);
    return out.size();
}

}  // namespace engine::physics_internal
