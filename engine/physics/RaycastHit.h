#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// One hit of a ray, sphere or box cast. The pointers are valid until the end of the frame;
/// keep a Ref to hold on to what was hit.
struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, or null
    vec3 point{0};                   // where the cast shape touches the collider
    vec3 normal{0};                  // surface normal of the collider at the point, facing the cast
    float distance = 0;              // how far the cast travelled before touching
};

}  // namespace engine
