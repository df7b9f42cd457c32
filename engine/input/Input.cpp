/*
 * Resolves the static Input calls to the current world's InputSystem and registers a module hook
 * that requests that system.
 */
#include "engine/input/Input.h"

#include "engine/core/Application.h"
#include "engine/core/World.h"

namespace engine {

InputSystem& Input::System() { return World::Current().GetSystem<InputSystem>(); }

namespace {
void AddInput(World& world, const AppConfig&) { world.GetSystem<InputSystem>(); }
}  // namespace

RS_ENGINE_MODULE("input", &AddInput)

}  // namespace engine
