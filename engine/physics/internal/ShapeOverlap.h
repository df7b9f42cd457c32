#pragma once
// Internal to engine/physics: whether two collider shapes overlap where they stand, the answer a
// trigger pair needs (no contact points, no depth), exact for boxes, spheres and capsules with
// sharp box edges (Bullet's convex tests round them by the collision margin).
#include <btBulletCollisionCommon.h>

#include "engine/physics/Collider.h"

namespace engine::physics_internal {

/// A collider's shape where it stands: the scaled shape and its collider frame in the world.
struct PlacedShape {
    const ColliderShape& shape;
    btTransform pose;
};

/// True when the shapes overlap or touch.
bool ShapesOverlap(const PlacedShape& a, const PlacedShape& b);

/// Signed distance between two convex shapes by GJK (negative when they overlap), margins included.
float ConvexDistance(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB);

}  // namespace engine::physics_internal
