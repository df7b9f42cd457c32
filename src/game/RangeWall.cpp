/*
 * Ends a bullet's flight at the wall; no damage is counted, and null is ignored.
 */
#include "game/RangeWall.h"

#include "engine/core/Register.h"
#include "game/Bullet.h"

namespace Vorlek::Game {

RS_REGISTER(RangeWall, "RangeWall") {}

void RangeWall::TakeDamage(Bullet* bullet, const engine::vec3& /*hitPoint*/) {
    if (bullet) bullet->Deactive();
}

}  // namespace Vorlek::Game
