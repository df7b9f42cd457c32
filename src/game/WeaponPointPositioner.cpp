#include "game/WeaponPointPositioner.h"

#include "engine/core/Register.h"
#include "engine/core/Transform.h"

namespace Vorlek::Game {

RS_REGISTER(WeaponPointPositioner, "WeaponPointPositioner") {
    b.Field<&WeaponPointPositioner::m_Offset>("m_Offset");
    b.Field<&WeaponPointPositioner::boundary>("boundary");
}

void WeaponPointPositioner::Start() { m_Offset = GetTransform().GetLocalPosition().x; }

}  // namespace Vorlek::Game
