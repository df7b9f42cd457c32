#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

namespace physics_internal {
struct BodyProxy;
class BulletWorld;
}  // namespace physics_internal

/// A simulated body. The solid colliders on its object and on child objects (down to a child with
/// a body of its own) form its shape; its centre of mass is the object's pivot. A dynamic body is
/// moved by gravity, forces and contacts, and writes its pose back to the transform after every
/// physics step; a kinematic body follows its transform and pushes dynamic bodies out of its way.
/// Setting the transform of a dynamic body teleports it (its velocity is kept).
///
/// The body takes part while its object is active; its velocity survives a deactivation.
///
/// Content fields: "m_Mass" (kg, default 1), "m_Drag" (1/s, default 0), "m_AngularDrag" (1/s,
/// default 0.05), "m_UseGravity" (default true), "m_IsKinematic" (default false),
/// "m_Constraints" (RigidbodyConstraints, default none), "m_MaxAngularVelocity" (rad/s, default 7).
class Rigidbody final : public Component {
    RS_CLASS(Rigidbody, Component)
public:
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return m_IsKinematic; }
    /// Becoming dynamic starts from rest; becoming kinematic stops the body where it is.
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints GetConstraints() const { return m_Constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    float GetMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    /// World velocity in units per second.
    vec3 GetVelocity() const;
    void SetVelocity(const vec3& velocity);
    /// World angular velocity in radians per second.
    vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const vec3& angularVelocity);
    /// Velocity of a world point moving with the body.
    vec3 GetPointVelocity(const vec3& worldPoint) const;

    void AddForce(const vec3& force, ForceMode mode = ForceMode::Force);
    /// A force in the body's own axes.
    void AddRelativeForce(const vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const vec3& torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: it also turns the body about its centre of mass.
    void AddForceAtPosition(const vec3& force, const vec3& worldPoint, ForceMode mode = ForceMode::Force);

    /// The body's pose in the simulation (equals the transform's after a step).
    vec3 GetPosition() const;
    quat GetRotation() const;
    /// Moves a kinematic body to a pose for the next step (it pushes what is in the way); for a
    /// dynamic body it teleports.
    void MovePosition(const vec3& position);
    void MoveRotation(const quat& rotation);
    /// Diagonal of the inertia tensor in the body frame (kg·m²), from its solid colliders.
    vec3 GetInertiaTensor() const;

    Rigidbody();
    ~Rigidbody() override;
    void Awake() override;
    void OnDestroy() override;

private:
    friend class physics_internal::BulletWorld;
    physics_internal::BodyProxy* Proxy() const;
    void SettingsChanged();
    /// Grows whenever a Rigidbody is made or freed anywhere: a collider's body, once looked up,
    /// stays valid while neither this nor the hierarchy changed.
    static std::uint64_t s_Made;

    float m_Mass = 1;
    float m_Drag = 0;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    RigidbodyConstraints m_Constraints = RigidbodyConstraints::None;
    float m_MaxAngularVelocity = 7;
    mutable physics_internal::BodyProxy* m_Proxy = nullptr;
};

}  // namespace engine
