/*
 * Holds a box's full size and turns it into the scaled half extents the simulation uses.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(BoxCollider, "BoxCollider") { b.Field<&BoxCollider::m_Size>("m_Size"); }

void BoxCollider::SetSize(const vec3& size) {
    m_Size = size;
    ShapeChanged();
}

ColliderShape BoxCollider::GetScaledShape(const vec3& scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    // A mirrored scale still gives positive extents: size 2 at scale -3 becomes 3.
    s.halfExtents = glm::abs(m_Size * scale) * 0.5f;
    return s;
}

}  // namespace engine
