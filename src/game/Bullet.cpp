#include "game/Bullet.h"

#include <algorithm>
#include <cmath>

#include "core/Utilities/Utilities.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/pool/ObjectPool.h"
#include "interactables/IDamageable.h"

RS_REGISTER(Bullet, "Bullet") {
    b.Field<&Bullet::impactParticle>("impactParticle");
    b.Field<&Bullet::muzzleParticle>("muzzleParticle");
    b.Field<&Bullet::colliderRadius>("colliderRadius");
    b.Field<&Bullet::collideOffset>("collideOffset");
    b.Field<&Bullet::m_ImpactLayers>("m_ImpactLayers");
    b.Field<&Bullet::m_MaxFlightSeconds>("m_MaxFlightSeconds");
}

using Vorlek::Core::Utilities::Utilities;

namespace {

/// A rotation that turns the up axis onto `normal`.
engine::quat UpAlong(const engine::vec3& normal) {
    const float length = glm::length(normal);
    if (!(length > 1e-6f)) return engine::kIdentityRotation;
    const engine::vec3 n = normal / length;
    const float c = glm::dot(engine::axis::Up, n);
    if (c < -0.9999f) return glm::angleAxis(glm::pi<float>(), engine::axis::Right);
    return glm::normalize(engine::quat(1 + c, glm::cross(engine::axis::Up, n)));
}

}  // namespace

void Bullet::Awake() { collideOffset = std::clamp(collideOffset, 0.f, 1.f); }

void Bullet::OnEnable() {
    m_FlightSeconds = 0;
    m_Rb = GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* rb = m_Rb.Get()) {
        rb->SetUseGravity(false);
        rb->SetVelocity(engine::vec3(0));
        rb->SetAngularVelocity(engine::vec3(0));
    }
}

void Bullet::CacheRadius() {
    m_Collider = GetComponent<engine::SphereCollider>();
    if (const engine::SphereCollider* sphere = m_Collider.Get()) {
        const engine::vec3 s = glm::abs(GetTransform().GetLossyScale());
        m_Radius = sphere->GetRadius() * std::max({s.x, s.y, s.z});
    } else {
        m_Radius = colliderRadius;
    }
}

void Bullet::Start() {
    // Only the first flight of a pooled bullet shows it; the gun's own shot feedback flashes at
    // the muzzle every volley.
    if (muzzleParticle) SpawnEffect(muzzleParticle, GetTransform().GetPosition(), GetTransform().GetRotation(), 1.5f);
    CacheRadius();
}

void Bullet::Launch(float force) {
    engine::Rigidbody* rb = m_Rb.Get();
    if (!rb) return;
    rb->SetVelocity(GetTransform().Forward() * (force * engine::Time::FixedDeltaTime() / rb->GetMass()));
}

bool Bullet::IsInFlight() const { return GetGameObject().IsActiveInHierarchy(); }

void Bullet::Deactive() { GetGameObject().SetActive(false); }

void Bullet::FallAndDeactive(float deactiveDelay) {
    if (engine::Rigidbody* rb = m_Rb.Get()) rb->SetUseGravity(true);
    engine::Ref<Bullet> self(this);
    Utilities::DelayedCall(
        deactiveDelay,
        [self] {
            if (!self) return;
            if (engine::Rigidbody* rb = self->m_Rb.Get()) rb->SetUseGravity(false);
            self->Deactive();
        },
        this);
}

void Bullet::BounceBack() {
    engine::Rigidbody* rb = m_Rb.Get();
    if (!rb) return;
    rb->SetUseGravity(true);
    const float a = static_cast<float>(engine::Random::Range(1800, 2500));
    const float b = static_cast<float>(engine::Random::Range(300, 500));
    rb->AddForce(engine::axis::Forward * a + engine::axis::Up * b);
}

void Bullet::FixedUpdate() {
    engine::Rigidbody* rb = m_Rb.Get();
    if (!rb) return;
    const float dt = engine::Time::FixedDeltaTime();
    m_FlightSeconds += dt;
    if (m_FlightSeconds > m_MaxFlightSeconds) {
        Deactive();
        return;
    }
    const engine::vec3 v = rb->GetVelocity();
    engine::Transform& t = GetTransform();
    if (glm::dot(v, v) >= 1e-10f) t.SetRotation(engine::LookRotation(glm::normalize(v), engine::axis::Up));
    engine::vec3 d = v + (rb->GetUseGravity() ? engine::Physics::GetGravity() * dt : engine::vec3(0));
    const float length = glm::length(d);
    if (length <= 1e-5f) return;  // at rest: nothing to cast along
    d /= length;
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(t.GetPosition(), m_Radius, d, hit, glm::length(v) * dt, m_ImpactLayers)) return;
    OnHit(hit);
}

bool Bullet::OnHit(const engine::RaycastHit& hit) {
    const engine::Collider* collider = hit.collider;
    engine::GameObject* target = hit.object;
    if (!collider || !target) return false;
    if (collider->CompareTag("Money")) return false;  // bullets pass through coins
    if (collider->CompareTag("StickmanArmy")) {
        // The army's own trigger (on its layer, or its reach on the default one) takes the bullet
        // back at once, and a bullet taken back deals no damage.
        Deactive();
        return false;
    }
    if (target->GetLayer() == 0) return false;  // nothing else on the default layer stops a bullet
    engine::Rigidbody* rb = m_Rb.Get();
    if (rb) rb->SetVelocity(engine::vec3(0));
    GetTransform().SetPosition(hit.point + hit.normal * collideOffset);
    IDamageable* damageable = target->GetComponentInParent<IDamageable>(true);
    if (damageable) {
        if (target->GetLayer() != engine::Layers::NameToLayer("RangeWall") && impactParticle) {
            SpawnEffect(impactParticle, GetTransform().GetPosition(), UpAlong(hit.normal), 3.5f);
        }
        damageable->TakeDamage(this, hit.point);
    }
    // Whatever it hit and whatever the target did with it, the bullet's flight is over.
    if (IsAlive() && GetGameObject().IsActiveSelf()) Deactive();
    return true;
}

void Bullet::SpawnEffect(const engine::TemplateRef& effect, const engine::vec3& position, const engine::quat& rotation, float lifetime) {
    // The pool times the effect out: a routine per effect would take its frame from the heap.
    if (engine::GameObject* go = engine::ObjectPool::Spawn(effect, position, rotation)) engine::ObjectPool::RecycleAfter(go, lifetime);
}
