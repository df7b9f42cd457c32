/*
 * Converts vectors, rotations and poses between the two maths libraries, and offers the checks
 * that keep non-finite values out of the simulation and skip updates for poses that barely differ.
 */
#pragma once
// Internal to engine/physics: conversions between GLM and Bullet values.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <cmath>

#include "engine/core/Math.h"

namespace engine::physics_internal {

inline btVector3 ToBt(const vec3& v) { return {v.x, v.y, v.z}; }
inline vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const quat& q) { return {q.x, q.y, q.z, q.w}; }
// The GLM constructor takes w first, whereas Bullet's takes it last.
inline quat ToGlm(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(const vec3& position, const quat& rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

inline bool IsFinite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

inline bool NearlyEqual(const btTransform& a, const btTransform& b, float eps = 1e-6f) {
    // Compares squared lengths, which spares a square root.
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    // q and -q are the same rotation, so a dot product near -1 counts as equal too.
    return std::fabs(std::fabs(qa.dot(qb)) - 1.f) < eps;
}

}  // namespace engine::physics_internal
