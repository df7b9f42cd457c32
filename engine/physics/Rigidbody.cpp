/*
 * Holds a body's authored settings and passes velocities, forces and poses to its Bullet body,
 * reached through a proxy in the current world's physics. The proxy is made by the first call that
 * needs it and takes its starting values from the fields here. Setters store the value first and
 * then update a proxy that already exists, except for drag, which each step reads afresh. Velocity
 * is kept in the Bullet body alone, so without a proxy it reads as zero.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/BulletWorld.h"

namespace engine {

using physics_internal::ToBt;
using physics_internal::ToGlm;

RS_REGISTER(Rigidbody, "Rigidbody") {
    // A mass from content bypasses SetMass, so the backend clamps it again to 1e-4..1e9, or uses 1
    // when it is not finite.
    b.Field<&Rigidbody::m_Mass>("m_Mass");
    b.Field<&Rigidbody::m_Drag>("m_Drag");
    b.Field<&Rigidbody::m_AngularDrag>("m_AngularDrag");
    b.Field<&Rigidbody::m_UseGravity>("m_UseGravity");
    b.Field<&Rigidbody::m_IsKinematic>("m_IsKinematic");
    b.Field<&Rigidbody::m_Constraints>("m_Constraints");
    b.Field<&Rigidbody::m_MaxAngularVelocity>("m_MaxAngularVelocity");
}

std::uint64_t Rigidbody::s_Made = 0;

// Both ends of a life count upwards: three made and one freed gives 4. A count of live bodies
// could return to an earlier value and make a stale cached body look current.
Rigidbody::Rigidbody() { ++s_Made; }
Rigidbody::~Rigidbody() { ++s_Made; }

// Null once the component is no longer alive and has no proxy, so callers check the result. The
// const_cast is needed because getters may be the first to make the body.
physics_internal::BodyProxy* Rigidbody::Proxy() const {
    if (!m_Proxy && IsAlive()) PhysicsWorld::Get().Backend().EnsureBody(const_cast<Rigidbody&>(*this));
    return m_Proxy;
}

// Colliders placed before this body existed are static or belong to an outer body; adopting moves
// them into this one.
void Rigidbody::Awake() {
    if (physics_internal::BodyProxy* p = Proxy()) PhysicsWorld::Get().Backend().AdoptColliders(*p);
}

void Rigidbody::OnDestroy() {
    if (!m_Proxy) return;
    // Find, not Get: tearing down a body must not bring a new physics into being.
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Backend().RemoveBody(*this);
}

void Rigidbody::SettingsChanged() {
    // False keeps the body in the simulation and its velocity, apart from newly frozen axes and
    // spin above the limit. Without a proxy there is nothing to do, since EnsureBody reads the
    // fields later.
    if (m_Proxy) PhysicsWorld::Get().Backend().ApplyBodySettings(*m_Proxy, false);
}

static bool CheckPositive(float value, const char* what, const Rigidbody& rb) {
    if (std::isfinite(value) && value >= 0) return true;
    Log::Error(std::string("Rigidbody.") + what + ": expected a finite value of 0 or more on " + rb.DebugPath() + ", got " +
               std::to_string(value));
    return false;
}

void Rigidbody::SetMass(float mass) {
    // Zero is refused because Bullet treats a body of zero mass as immovable.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Error("Rigidbody.SetMass: the mass must be a finite number above 0 on " + DebugPath() + ", got " + std::to_string(mass));
        return;
    }
    m_Mass = mass;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    if (!CheckPositive(drag, "SetDrag", *this)) return;
    // PreStep scales the velocity by 1 / (1 + drag * dt): a drag of 2 over a step of 0.02 leaves
    // about 96% of it.
    m_Drag = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!CheckPositive(drag, "SetAngularDrag", *this)) return;
    m_AngularDrag = drag;
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (m_UseGravity == useGravity) return;
    m_UseGravity = useGravity;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Without this return, setting the same value again would stop a moving body, as the change
    // below clears velocities and pending forces.
    if (m_IsKinematic == kinematic) return;
    m_IsKinematic = kinematic;
    if (m_Proxy) PhysicsWorld::Get().Backend().ApplyBodySettings(*m_Proxy, true);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    // Drops bits that name no axis: 129 (1 + 128) becomes None.
    m_Constraints = constraints & RigidbodyConstraints::FreezeAll;
    SettingsChanged();
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    if (!CheckPositive(radiansPerSecond, "SetMaxAngularVelocity", *this)) return;
    // A lower limit acts at once: a spin of 10 under a limit of 5 is scaled to 5 about the same
    // axis. Zero stops all spin.
    m_MaxAngularVelocity = radiansPerSecond;
    SettingsChanged();
}

vec3 Rigidbody::GetVelocity() const {
    const auto* p = Proxy();
    return p ? ToGlm(p->body->getLinearVelocity()) : vec3(0);
}

void Rigidbody::SetVelocity(const vec3& velocity) {
    if (auto* p = Proxy()) PhysicsWorld::Get().Backend().SetVelocity(*p, velocity);
}

vec3 Rigidbody::GetAngularVelocity() const {
    const auto* p = Proxy();
    return p ? ToGlm(p->body->getAngularVelocity()) : vec3(0);
}

void Rigidbody::SetAngularVelocity(const vec3& angularVelocity) {
    if (auto* p = Proxy()) PhysicsWorld::Get().Backend().SetAngularVelocity(*p, angularVelocity);
}

vec3 Rigidbody::GetPointVelocity(const vec3& worldPoint) const {
    const auto* p = Proxy();
    if (!p) return vec3(0);
    const btRigidBody& rb = *p->body;
    // Linear velocity plus spin cross arm: a spin of (0, 0, 2) adds (0, 6, 0) at a point 3 units
    // along x from the pivot.
    return ToGlm(rb.getLinearVelocity() + rb.getAngularVelocity().cross(ToBt(worldPoint) - rb.getWorldTransform().getOrigin()));
}

void Rigidbody::AddForce(const vec3& force, ForceMode mode) {
    // Force mode acts over the next step, Impulse at once: 10 on a mass of 2 adds 0.1 to the speed
    // in a 0.02 step, or 5 immediately. Kinematic bodies ignore both.
    if (auto* p = Proxy()) PhysicsWorld::Get().Backend().AddForce(*p, force, mode);
}

void Rigidbody::AddRelativeForce(const vec3& force, ForceMode mode) { AddForce(GetRotation() * force, mode); }

void Rigidbody::AddTorque(const vec3& torque, ForceMode mode) {
    if (auto* p = Proxy()) PhysicsWorld::Get().Backend().AddTorque(*p, torque, mode);
}

void Rigidbody::AddRelativeTorque(const vec3& torque, ForceMode mode) { AddTorque(GetRotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const vec3& force, const vec3& worldPoint, ForceMode mode) {
    auto* p = Proxy();
    if (!p) return;
    PhysicsWorld::Get().Backend().SyncBodyPose(*p);  // the lever arm starts at the current pose
    PhysicsWorld::Get().Backend().AddForceAtPosition(*p, force, worldPoint, mode);
}

vec3 Rigidbody::GetPosition() const {
    auto* p = Proxy();
    if (!p) return GetTransform().GetPosition();
    PhysicsWorld::Get().Backend().SyncBodyPose(*p);
    return ToGlm(p->body->getWorldTransform().getOrigin());
}

quat Rigidbody::GetRotation() const {
    auto* p = Proxy();
    if (!p) return GetTransform().GetRotation();
    PhysicsWorld::Get().Backend().SyncBodyPose(*p);
    return ToGlm(p->body->getWorldTransform().getRotation());
}

// Only the transform is written; the next sync carries it over. A kinematic body moved 0.1 before
// a 0.02 step therefore pushes at 5 units per second.
void Rigidbody::MovePosition(const vec3& position) { GetTransform().SetPosition(position); }
void Rigidbody::MoveRotation(const quat& rotation) { GetTransform().SetRotation(rotation); }

vec3 Rigidbody::GetInertiaTensor() const {
    const auto* p = Proxy();
    if (!p) return vec3(0);
    const btVector3 inv = p->body->getInvInertiaDiagLocal();
    // Bullet stores inverses, so 0.4 comes back as 2.5. An inverse of 0 means the body cannot be
    // turned, as when kinematic, and is reported as 0 instead of dividing by zero.
    auto invert = [](btScalar v) { return v > 0 ? 1.f / v : 0.f; };
    return {invert(inv.x()), invert(inv.y()), invert(inv.z())};
}

}  // namespace engine
