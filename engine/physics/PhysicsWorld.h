#pragma once
#include <cstddef>
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace engine {

namespace physics_internal {
class BulletWorld;
}

/// The physics of one world (an engine system, made on first use). Each fixed step it brings
/// colliders and bodies up to date with their transforms (only the colliders whose transform
/// changed, from the world's TransformChanges list, and the bodies),
/// advances the simulation by exactly the step, writes dynamic bodies back to their transforms,
/// then calls the trigger and collision callbacks: enter when an overlap starts, stay while it
/// lasts, exit when it ends. Exits also run at once when a collider of a pair is disabled, its
/// object deactivated or destroyed, or its trigger flag switched.
class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The current world's physics, made on first use.
    static PhysicsWorld& Get();
    /// The current world's physics, or null while nothing has used it.
    static PhysicsWorld* Find();

    void FixedStep(float dt) override;

    vec3 GetGravity() const;
    void SetGravity(const vec3& gravity);
    void SyncTransforms();
    bool LayersCollide(int layerA, int layerB) const;
    void SetLayersCollide(int layerA, int layerB, bool collide);

    /// Colliders in the simulation, bodies in it, and overlapping pairs (triggers and contacts)
    /// as of the last step.
    std::size_t GetColliderCount() const;
    std::size_t GetBodyCount() const;
    std::size_t GetPairCount() const;
    /// Colliders synced for the last step (by the queries before it and by the step): those whose
    /// transform moved or whose object changed layer; a level's static colliders never come up.
    std::size_t GetSyncedColliderCount() const;

    physics_internal::BulletWorld& Backend() { return *m_Backend; }

private:
    std::unique_ptr<physics_internal::BulletWorld> m_Backend;
};

}  // namespace engine
