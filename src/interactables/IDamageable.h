#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Bullet;

/// What a bullet calls on what it hits: the bullet has already stopped at the hit point, and the
/// receiver decides whether it vanishes (Bullet::Deactive). Implemented by Interactable and by
/// the range wall; a bullet finds it on the hit collider's object or its closest ancestor
/// (GetComponentInParent<IDamageable>()).
class IDamageable : public engine::Behaviour {
    RS_CLASS(IDamageable, engine::Behaviour)
public:
    virtual void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) = 0;
};
