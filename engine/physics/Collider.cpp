/*
 * Connects a collider component to the physics backend: enabling adds it, disabling or destroying
 * removes it, and changes in between are forwarded. A null m_Proxy means the collider is not in
 * the simulation, so setters then only store the value.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Register.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletWorld.h"

namespace engine {

RS_REGISTER(Collider, "Collider") {
    b.Field<&Collider::m_IsTrigger>("m_IsTrigger");
    b.Field<&Collider::m_Center>("m_Center");
}

void Collider::SetTrigger(bool trigger) {
    // Setting the same value again returns early, so it does not end current overlaps.
    if (m_IsTrigger == trigger) return;
    m_IsTrigger = trigger;
    if (m_Proxy) PhysicsWorld::Get().Backend().ColliderTriggerChanged(*this);
}

void Collider::SetCenter(const vec3& center) {
    m_Center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (m_Proxy) PhysicsWorld::Get().Backend().ColliderShapeChanged(*this);
}

Rigidbody* Collider::GetAttachedRigidbody() const {
    // Find may return null, and then the collider simply reports no body.
    PhysicsWorld* world = m_Proxy ? PhysicsWorld::Find() : nullptr;
    return world ? world->Backend().GetAttachedBody(*this) : nullptr;
}

bool Collider::GetBounds(vec3& min, vec3& max) const {
    PhysicsWorld* world = m_Proxy ? PhysicsWorld::Find() : nullptr;
    return world && world->Backend().GetBounds(*this, min, max);
}

void Collider::OnEnable() { PhysicsWorld::Get().Backend().AddCollider(*this); }

void Collider::OnDisable() {
    if (!m_Proxy) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Backend().RemoveCollider(*this);
}

// OnDisable returns at once when m_Proxy is already null, so destroying a disabled collider is
// harmless.
void Collider::OnDestroy() { OnDisable(); }

}  // namespace engine
