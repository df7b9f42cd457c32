#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere around the collider's centre. Content field: "m_Radius" (float, default 0.5; the
/// largest axis of the object's scale multiplies it).
class SphereCollider final : public Collider {
    RS_CLASS(SphereCollider, Collider)
public:
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    ColliderShape GetScaledShape(const vec3& scale) const override;

private:
    float m_Radius = 0.5f;
};

}  // namespace engine
