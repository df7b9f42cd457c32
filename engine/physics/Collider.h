#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
namespace physics_internal {
struct ColliderProxy;
class BulletWorld;
}  // namespace physics_internal

/// A collider's shape in its collider frame (the object's pose plus the centre offset), with the
/// object's world scale already applied.
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;     // sphere and capsule
    float height = 2;        // capsule, end to end (caps included)
    int axis = 1;            // capsule: 0 x, 1 y, 2 z
};

/// Base of the box, sphere and capsule colliders. A collider takes part in the simulation while it
/// is enabled and its object is active; it follows its object's position, rotation and scale at
/// every physics step (and before a query that comes after the object moved).
///
/// A collider belongs to the nearest Rigidbody on its object or an ancestor; without one it is
/// static (moved only by its transform). Solid colliders of a body form its shape; trigger
/// colliders never push anything and report overlaps instead (OnTriggerEnter / Stay / Exit to
/// the behaviours of both objects, and of the body's object when the collider sits on a child).
///
/// Fields in content: "m_IsTrigger" (bool), "m_Center" (vec3, in the object's local frame).
class Collider : public Behaviour {
    RS_CLASS(Collider, Behaviour)
public:
    bool IsTrigger() const { return m_IsTrigger; }
    /// Switching the flag ends the collider's current overlaps (exit callbacks run now).
    void SetTrigger(bool trigger);
    const vec3& GetCenter() const { return m_Center; }
    void SetCenter(const vec3& center);

    /// The body this collider belongs to, or null for a static collider.
    Rigidbody* GetAttachedRigidbody() const;
    /// World-space box around the collider as the simulation sees it; false while the collider is
    /// not in the simulation (disabled or inactive).
    bool GetBounds(vec3& min, vec3& max) const;

    /// The shape with `scale` (the object's world scale) applied, centre not included.
    virtual ColliderShape GetScaledShape(const vec3& scale) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Subclasses call this after changing a shape field at run time.
    void ShapeChanged();

    bool m_IsTrigger = false;
    vec3 m_Center{0};

private:
    friend class physics_internal::BulletWorld;
    physics_internal::ColliderProxy* m_Proxy = nullptr;
};

}  // namespace engine
