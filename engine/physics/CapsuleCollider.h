#pragma once
#include "engine/core/ClassInfo.h"
#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleDirection { XAxis = 0, YAxis = 1, ZAxis = 2 };

/// A capsule around the collider's centre, along one local axis. Content fields: "m_Radius"
/// (default 0.5), "m_Height" (end to end, caps included, default 2; never less than twice the
/// radius), "m_Direction" ("XAxis", "YAxis" or "ZAxis", or 0 / 1 / 2; default "YAxis").
class CapsuleCollider final : public Collider {
    RS_CLASS(CapsuleCollider, Collider)
public:
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    CapsuleDirection GetDirection() const { return m_Direction; }
    void SetDirection(CapsuleDirection direction);
    ColliderShape GetScaledShape(const vec3& scale) const override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2;
    CapsuleDirection m_Direction = CapsuleDirection::YAxis;
};

}  // namespace engine

RS_ENUM(engine::CapsuleDirection, XAxis, YAxis, ZAxis)
