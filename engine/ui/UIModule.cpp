// The UI module's part in making a world: the canvas and event systems (both run headless too;
// only drawing needs the window).
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {
void AddUI(World& world, const AppConfig&) {
    world.GetSystem<CanvasSystem>();
    world.GetSystem<EventSystem>();
}
}  // namespace
RS_ENGINE_MODULE("ui", &AddUI)
}  // namespace engine
