#pragma once
#include "engine/core/Component.h"

namespace Vorlek::Game {

/// Every frame turns its object to look away from the main camera (along object minus camera,
/// world up), so a world label on it reads the right way round from the camera.
class LookCamera : public engine::Behaviour {
    RS_CLASS(LookCamera, engine::Behaviour)
public:
    void Update() override;
};

}  // namespace Vorlek::Game
