#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A box around the collider's centre. Content field: "m_Size" (vec3, full size in the object's
/// local units; the object's scale multiplies it).
class BoxCollider final : public Collider {
    RS_CLASS(BoxCollider, Collider)
public:
    const vec3& GetSize() const { return m_Size; }
    void SetSize(const vec3& size);
    ColliderShape GetScaledShape(const vec3& scale) const override;

private:
    vec3 m_Size{1};
};

}  // namespace engine
