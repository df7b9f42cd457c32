#pragma once
#include "interactables/IDamageable.h"

namespace Vorlek::Game {

/// The invisible wall at the gun's range (on the layer "RangeWall", placed by the gun every
/// frame): every bullet that reaches it goes back to its pool, with no impact effect.
class RangeWall : public IDamageable {
    RS_CLASS(RangeWall, IDamageable)
public:
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
};

}  // namespace Vorlek::Game
