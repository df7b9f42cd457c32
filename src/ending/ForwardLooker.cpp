/*
 * Overwrites the world rotation each frame, so a turning parent cannot carry it along.
 */
#include "ending/ForwardLooker.h"

#include "engine/core/Register.h"
#include "engine/core/Transform.h"

namespace Vorlek::Game {

RS_REGISTER(ForwardLooker, "ForwardLooker") {}

void ForwardLooker::Update() { GetTransform().SetEulerAngles({0, 0, 1}); }

}  // namespace Vorlek::Game
