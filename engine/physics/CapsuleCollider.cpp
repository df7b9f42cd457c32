/*
 * Holds a capsule's radius, height and axis, and resolves them with the object's scale into one
 * shape. The setters store the value as given and report the change; limits are applied only in
 * GetScaledShape.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(CapsuleCollider, "CapsuleCollider") {
    b.Field<&CapsuleCollider::m_Radius>("m_Radius");
    b.Field<&CapsuleCollider::m_Height>("m_Height");
    b.Field<&CapsuleCollider::m_Direction>("m_Direction");
}

void CapsuleCollider::SetRadius(float radius) {
    m_Radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    m_Height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    m_Direction = direction;
    ShapeChanged();
}

ColliderShape CapsuleCollider::GetScaledShape(const vec3& scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    // The axis indexes the scale vector below, so an out-of-range enum value is clamped to 0 to 2.
    s.axis = std::clamp(static_cast<int>(m_Direction), 0, 2);
    const vec3 a = glm::abs(scale);
    // The radius grows with the larger of the two cross axes, the height with the capsule's own.
    const float across = s.axis == 0 ? std::max(a.y, a.z) : s.axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
    s.radius = std::fabs(m_Radius) * across;
    // The caps alone take up two radii. With radius 0.5, height 2 and scale (2, 1, 1) along y, the
    // radius becomes 1 and the height stays 2, which is a sphere.
    s.height = std::max(std::fabs(m_Height) * a[s.axis], 2 * s.radius);
    return s;
}

}  // namespace engine
