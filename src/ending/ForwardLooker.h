#pragma once
#include "engine/core/Component.h"

namespace Vorlek::Game {

/// Every frame sets its object's world rotation to the Euler angles (0, 0, 1) degrees: facing
/// world forward, whatever its parent does, with a slight tilt.
class ForwardLooker : public engine::Behaviour {
    RS_CLASS(ForwardLooker, engine::Behaviour)
public:
    void Update() override;
};

}  // namespace Vorlek::Game
