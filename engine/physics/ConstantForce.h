#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Rigidbody;

/// Pushes the Rigidbody on its object with a steady force and torque at every physics step while
/// enabled. Content fields: "m_Force" and "m_Torque" (world axes), "m_RelativeForce" and
/// "m_RelativeTorque" (the body's own axes); all vec3, default zero.
class ConstantForce final : public Behaviour {
    RS_CLASS(ConstantForce, Behaviour)
public:
    const vec3& GetForce() const { return m_Force; }
    void SetForce(const vec3& force) { m_Force = force; }
    const vec3& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const vec3& force) { m_RelativeForce = force; }
    const vec3& GetTorque() const { return m_Torque; }
    void SetTorque(const vec3& torque) { m_Torque = torque; }
    const vec3& GetRelativeTorque() const { return m_RelativeTorque; }
    void SetRelativeTorque(const vec3& torque) { m_RelativeTorque = torque; }

    void FixedUpdate() override;

private:
    vec3 m_Force{0};
    vec3 m_RelativeForce{0};
    vec3 m_Torque{0};
    vec3 m_RelativeTorque{0};
    Ref<Rigidbody> m_Body;
    bool m_Warned = false;
};

}  // namespace engine
