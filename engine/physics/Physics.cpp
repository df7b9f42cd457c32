/*
 * Turns the public query calls into one query shape, one filter and a single backend call. The
 * casts differ only in the shape they build and in whether they ask for the first hit or all hits;
 * overlaps take a shape and a centre instead of a path. Variants returning a vector fill a fresh
 * one, while the NonAlloc variants write into the caller's. World settings are passed straight to
 * the PhysicsWorld.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletWorld.h"

namespace engine {

using physics_internal::QueryFilter;
using physics_internal::QueryShape;

namespace {

// Fetched anew for each query, so no reference to a world is held between calls.
physics_internal::BulletWorld& Backend() { return PhysicsWorld::Get().Backend(); }

// The second member tells the backend whether to include trigger colliders; a value other than
// Collide leaves them out.
QueryFilter Filter(LayerMask mask, QueryTriggerInteraction triggers) { return {mask, triggers == QueryTriggerInteraction::Collide}; }

// Relies on a default-constructed QueryShape being a ray.
QueryShape Ray() { return {}; }

QueryShape Sphere(float radius) {
    QueryShape q;
    q.kind = QueryShape::Kind::Sphere;
    q.radius = radius;
    return q;
}

// Takes half extents, so a box 2 units wide needs 1 here.
QueryShape Box(const vec3& halfExtents, const quat& orientation) {
    QueryShape q;
    q.kind = QueryShape::Kind::Box;
    q.halfExtents = halfExtents;
    q.rotation = orientation;
    return q;
}

/// A one-hit cast into a small reusable buffer (no allocation once it has grown).
bool CastOne(const QueryShape& q, const vec3& origin, const vec3& direction, float maxDistance, LayerMask mask,
             QueryTriggerInteraction triggers, RaycastHit* hit) {
    // One buffer per thread, shared by all first-hit casts on that thread; the result must be
    // copied out before the next cast reuses it.
    static thread_local std::vector<RaycastHit> one;
    // The false argument asks for the first hit only; the methods that collect all hits pass true.
    if (Backend().Cast(q, origin, direction, maxDistance, Filter(mask, triggers), false, one) == 0) return false;
    // On a miss the caller's hit is left as it was, so it must be read only after a true result. A
    // null hit means that only the yes or no answer is wanted.
    if (hit) *hit = one.front();
    return true;
}

}  // namespace

// Passes no hit to fill, for callers that only need to know whether something is in the way.
bool Physics::Raycast(const vec3& origin, const vec3& direction, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    return CastOne(Ray(), origin, direction, maxDistance, mask, triggers, nullptr);
}

bool Physics::Raycast(const vec3& origin, const vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    return CastOne(Ray(), origin, direction, maxDistance, mask, triggers, &hit);
}

// Allocates a new vector on each call that finds something; for a query repeated every frame,
// RaycastNonAlloc with a kept vector avoids that.
std::vector<RaycastHit> Physics::RaycastAll(const vec3& origin, const vec3& direction, float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    RaycastNonAlloc(origin, direction, hits, maxDistance, mask, triggers);
    return hits;
}

// The mask and trigger choice are packed into the filter here, so RaycastAll gets the same hits in
// the same order.
std::size_t Physics::RaycastNonAlloc(const vec3& origin, const vec3& direction, std::vector<RaycastHit>& results, float maxDistance,
                                     LayerMask mask, QueryTriggerInteraction triggers) {
    return Backend().Cast(Ray(), origin, direction, maxDistance, Filter(mask, triggers), true, results);
}

// The radius goes to the backend unchecked by this layer, which also reports a bad value.
bool Physics::SphereCast(const vec3& origin, float radius, const vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                         QueryTriggerInteraction triggers) {
    return CastOne(Sphere(radius), origin, direction, maxDistance, mask, triggers, &hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(const vec3& origin, float radius, const vec3& direction, float maxDistance, LayerMask mask,
                                               QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    SphereCastNonAlloc(origin, radius, direction, hits, maxDistance, mask, triggers);
    return hits;
}

// Shares the ray path entirely except for the shape, so the order and clearing of results match
// RaycastNonAlloc.
std::size_t Physics::SphereCastNonAlloc(const vec3& origin, float radius, const vec3& direction, std::vector<RaycastHit>& results,
                                        float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    return Backend().Cast(Sphere(radius), origin, direction, maxDistance, Filter(mask, triggers), true, results);
}

// The orientation becomes part of the shape, not of the path, so the direction stays in world
// space.
bool Physics::BoxCast(const vec3& center, const vec3& halfExtents, const vec3& direction, RaycastHit& hit, const quat& orientation,
                      float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    return CastOne(Box(halfExtents, orientation), center, direction, maxDistance, mask, triggers, &hit);
}

std::vector<RaycastHit> Physics::BoxCastAll(const vec3& center, const vec3& halfExtents, const vec3& direction, const quat& orientation,
                                            float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    BoxCastNonAlloc(center, halfExtents, direction, hits, orientation, maxDistance, mask, triggers);
    return hits;
}

// The parameter order differs from BoxCast: results come before the orientation, so that the
// orientation can keep its default.
std::size_t Physics::BoxCastNonAlloc(const vec3& center, const vec3& halfExtents, const vec3& direction, std::vector<RaycastHit>& results,
                                     const quat& orientation, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    return Backend().Cast(Box(halfExtents, orientation), center, direction, maxDistance, Filter(mask, triggers), true, results);
}

std::vector<Collider*> Physics::OverlapSphere(const vec3& center, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(center, radius, out, mask, triggers);
    return out;
}

// Overlaps have no direction or distance; the shape is tested where it stands.
std::size_t Physics::OverlapSphereNonAlloc(const vec3& center, float radius, std::vector<Collider*>& results, LayerMask mask,
                                           QueryTriggerInteraction triggers) {
    return Backend().Overlap(Sphere(radius), center, Filter(mask, triggers), results);
}

std::vector<Collider*> Physics::OverlapBox(const vec3& center, const vec3& halfExtents, const quat& orientation, LayerMask mask,
                                           QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapBoxNonAlloc(center, halfExtents, out, orientation, mask, triggers);
    return out;
}

// The centre is passed separately from the shape, which carries only size and rotation.
std::size_t Physics::OverlapBoxNonAlloc(const vec3& center, const vec3& halfExtents, std::vector<Collider*>& results,
                                        const quat& orientation, LayerMask mask, QueryTriggerInteraction triggers) {
    return Backend().Overlap(Box(halfExtents, orientation), center, Filter(mask, triggers), results);
}

// Converts two end points into a centre, a half length and a rotation. Points (0, 0, 0) and (0, 4,
// 0) with radius 1 give a half height of 2 around (0, 2, 0), and the capsule reaches from y -1 to
// y 5.
std::vector<Collider*> Physics::OverlapCapsule(const vec3& point0, const vec3& point1, float radius, LayerMask mask,
                                               QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    QueryShape q;
    q.kind = QueryShape::Kind::Capsule;
    q.radius = radius;
    const vec3 axis = point1 - point0;
    const float length = glm::length(axis);
    // Half the distance between the end sphere centres, caps not included, unlike the end-to-end
    // height of a CapsuleCollider. Coinciding points give 0, and the rotation then stays at its
    // default because there is no direction to normalise.
    q.halfHeight = length * 0.5f;
    // The capsule shape runs along local y: turn y onto the segment.
    if (length > 1e-6f) q.rotation = glm::rotation(axis::Up, axis / length);
    Backend().Overlap(q, (point0 + point1) * 0.5f, Filter(mask, triggers), out);
    return out;
}

bool Physics::CheckSphere(const vec3& center, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
    // The colliders found are not handed out, so a reused buffer per thread spares an allocation
    // on each check.
    static thread_local std::vector<Collider*> found;
    return Backend().Overlap(Sphere(radius), center, Filter(mask, triggers), found, true) > 0;
}

bool Physics::CheckBox(const vec3& center, const vec3& halfExtents, const quat& orientation, LayerMask mask, QueryTriggerInteraction triggers) {
    static thread_local std::vector<Collider*> found;
    // Only whether the count is above zero matters; the extra true argument is passed by the two
    // Check methods alone.
    return Backend().Overlap(Box(halfExtents, orientation), center, Filter(mask, triggers), found, true) > 0;
}

vec3 Physics::GetGravity() { return PhysicsWorld::Get().GetGravity(); }
void Physics::SetGravity(const vec3& gravity) { PhysicsWorld::Get().SetGravity(gravity); }
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }
// The world stores which layers do collide, so the value is negated here and in the setter below.
// Both must keep the same sense, or reading back a setting would return its opposite.
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return !PhysicsWorld::Get().LayersCollide(layerA, layerB); }
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) { PhysicsWorld::Get().SetLayersCollide(layerA, layerB, !ignore); }

}  // namespace engine
