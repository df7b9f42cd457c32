#pragma once
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TemplateRef.h"

namespace engine {
class Rigidbody;
class SphereCollider;
struct RaycastHit;
}  // namespace engine

/// One bullet of the army's gun (a component on the bullet template, which needs a rigid body;
/// a sphere collider is optional and gives the cast radius). It lives in a pool for the whole
/// level and cycles between flight and the pool.
///
/// Each physics step it casts a sphere along its velocity over exactly the distance it moves in
/// that step, against m_ImpactLayers, so fast bullets never pass through thin targets, and a
/// target the bullet starts inside is never hit. Coins ("Money") are passed through; the army's
/// trigger ("StickmanArmy") takes the bullet back at once without any damage, and nothing else
/// on the "Default" layer counts. Otherwise the bullet stops on the surface, leaves a pooled impact
/// effect (not on the range wall) and hands the hit to the IDamageable of what it hit (the hit
/// object or its closest parent), which decides what a hit does. Whatever it hit, the bullet then
/// goes back to its pool: none is left hanging where it stopped.
class Bullet : public engine::Behaviour {
    RS_CLASS(Bullet, engine::Behaviour)
public:
    engine::TemplateRef impactParticle;  // created where the bullet hits (pooled)
    engine::TemplateRef muzzleParticle;  // created at the bullet on its first flight
    float colliderRadius = 1;            // the cast radius without a sphere collider
    float collideOffset = 0.15f;         // 0..1: how far off the hit surface the bullet stops
    engine::LayerMask m_ImpactLayers;
    /// A bullet still flying after this long (it passed the range wall while the wall stepped
    /// back with a pushed-back runner, or was thrown off the track) goes back to its pool: no
    /// bullet flies for ever, so the pool never grows level after level.
    float m_MaxFlightSeconds = 5;
    engine::Ref<engine::Rigidbody> m_Rb;               // run time: cached when enabled
    engine::Ref<engine::SphereCollider> m_Collider;    // run time: cached on the first frame
    float m_Radius = 1;                                // run time: the cast radius
    float m_FlightSeconds = 0;                         // run time: since it left the pool

    void Awake() override;
    /// From the pool: gravity off and at rest (a reused bullet never keeps its old velocity).
    void OnEnable() override;
    /// The first frame: the muzzle effect and the cast radius.
    void Start() override;
    void FixedUpdate() override;

    /// Sends the bullet along its forward axis with the velocity a force of `force` gives it in
    /// one physics step (the shot's push), at once, so its first step is cast too.
    void Launch(float force);
    /// Back to its pool: the bullet's object is deactivated, and the pool hands it out again later.
    void Deactive();
    /// Gravity on; `deactiveDelay` seconds later gravity off and back to the pool.
    void FallAndDeactive(float deactiveDelay);
    /// Gravity on and thrown back and up (forward x 1800..2499, up x 300..499).
    void BounceBack();
    /// Whether the bullet is out in the world (not waiting in its pool).
    bool IsInFlight() const;

private:
    /// What one cast hit does; false when the bullet flies on.
    bool OnHit(const engine::RaycastHit& hit);
    void SpawnEffect(const engine::TemplateRef& effect, const engine::vec3& position, const engine::quat& rotation, float lifetime);
    void CacheRadius();
};
