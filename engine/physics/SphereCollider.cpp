/*
 * Supplies a sphere collider's shape and reports radius changes so that the physics can refresh
 * it.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(SphereCollider, "SphereCollider") { b.Field<&SphereCollider::m_Radius>("m_Radius"); }

void SphereCollider::SetRadius(float radius) {
    m_Radius = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::GetScaledShape(const vec3& scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    const vec3 a = glm::abs(scale);
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
    s.radius = std::fabs(m_Radius) * std::max(a.x, std::max(a.y, a.z));
    return s;
}

}  // namespace engine
