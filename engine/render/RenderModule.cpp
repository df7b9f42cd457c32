// The render module's part in making a world: a window and the renderer, unless headless.
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

void OnWorldCreated(World& world, const AppConfig& config) {
    if (config.headless) {
        if (!config.screenshot.empty()) Log::Warning("--screenshot needs a window; a headless run takes none");
        return;  // no SDL video call at all
    }
    WindowOptions options;
    options.width = config.width;
    options.height = config.height;
    std::string error;
    Window* window = Window::Open(world, options, &error);
    if (!window) {
        Log::Error("cannot open the game window: " + error + " (run with --headless where there is no display)");
        Application::Quit(3);
        return;
    }
    if (!config.screenshot.empty()) window->RequestScreenshot(config.screenshot, config.frames > 0 ? config.frames : -1);
    world.AddSystem<Renderer>();
}

}  // namespace
}  // namespace engine

RS_ENGINE_MODULE("render", &engine::OnWorldCreated)
