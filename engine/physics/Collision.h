#pragma once
#include <array>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// One point of a solid contact, as seen by the side that receives the callback.
struct ContactPoint {
    vec3 point{0};         // world position, midway between the two surfaces
    vec3 normal{0};        // unit normal pointing from the other collider towards this one
    float separation = 0;  // distance between the surfaces; negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// What OnCollisionEnter / Stay / Exit receive. The pointers are valid during the callback only
/// (keep a Ref to hold on to something); an exit caused by destroying the other side names a
/// collider whose handles already read empty.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* object = nullptr;      // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other side's body, null for a static collider
    Collider* thisCollider = nullptr;  // this side's collider
    /// Velocity of the other side minus this side's, before the step's contact solve.
    vec3 relativeVelocity{0};
    /// Impulse the contact solve applied to this side during the step.
    vec3 impulse{0};
    int contactCount = 0;  // 0 on exit
    std::array<ContactPoint, 4> contacts{};

    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace engine
