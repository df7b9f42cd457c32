/*
 * Turns the FRAME:FILE texts of the launch configuration into a list of frame and path pairs, and
 * saves the window's picture whenever the frame count matches one. The hook at the bottom adds the
 * system only when shots were asked for and the run has a window. A malformed text quits with code
 * 2, a failed save with code 4.
 */
#include "Screenshots.h"

#include <charconv>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"

namespace runshot {

bool Screenshots::Add(const std::string& shotArg, std::string& error) {
    const std::size_t colon = shotArg.find(':');
    Shot shot;
    // The number must fill everything before the first colon: "600x:a.png" fails because parsing
    // stops at the x. Later colons stay in the path, as in "600:C:/a.png".
    const char* end = shotArg.data() + (colon == std::string::npos ? shotArg.size() : colon);
    const auto [stop, ec] = std::from_chars(shotArg.data(), end, shot.frame);
    if (colon == std::string::npos || ec != std::errc{} || stop != end || shot.frame == 0 || colon + 1 >= shotArg.size()) {
        error = "expected FRAME:FILE with FRAME a frame number from 1, such as 600:start.png, got \"" + shotArg + "\"";
        return false;
    }
    shot.path = shotArg.substr(colon + 1);
    m_Shots.push_back(std::move(shot));
    return true;
}

void Screenshots::Render() {
    engine::Window* window = engine::Window::Get();
    if (!window) return;
    const std::uint64_t frame = engine::Time::FrameCount();
    // Shots stay in the list once taken, and several may name the same frame.
    for (const Shot& shot : m_Shots)
        if (shot.frame == frame && !window->SaveScreenshot(shot.path)) engine::Application::Quit(4);  // a picture asked for must come
}

namespace {

void AddScreenshots(engine::World& world, const engine::AppConfig& config) {
    if (config.screenshotsAt.empty()) return;
    if (config.headless) {
        engine::Log::Warning("--screenshot-at needs a window; a headless run takes none");
        return;
    }
    Screenshots& shots = world.AddSystem<Screenshots>();
    for (const std::string& shotArg : config.screenshotsAt) {
        std::string error;
        if (!shots.Add(shotArg, error)) {
            engine::Log::Error("--screenshot-at: " + error);
            engine::Application::Quit(2);
            return;
        }
    }
}

}  // namespace
}  // namespace runshot

RS_ENGINE_MODULE("screenshots", &runshot::AddScreenshots)
