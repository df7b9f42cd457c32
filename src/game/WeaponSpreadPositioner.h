#pragma once
#include "engine/core/Component.h"

namespace Vorlek::Game {

/// Marks a point of a spread of formation slots; it has no fields or behaviour of its own.
class WeaponSpreadPositioner : public engine::Behaviour {
    RS_CLASS(WeaponSpreadPositioner, engine::Behaviour)
};

}  // namespace Vorlek::Game
