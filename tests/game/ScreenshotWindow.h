#pragma once
// A small window for the game suites' screenshot checks: opened at 360 x 640 with the renderer
// added, it draws a frame, writes it as a PNG (into RUNSHOT_SHOT_DIR, else the test's temporary
// folder) for a person to look at, and returns a sample of its colours.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

namespace gametest {

class ScreenshotWindow {
public:
    /// Why the checks cannot run here (no display, or a sanitizer build), or null when they can.
    /// The GL driver and the display connection keep allocations to the end of the process,
    /// which the leak checker reports; the sanitizer run leaves the window to the normal one.
    static const char* SkipReason() {
        if (!std::getenv("DISPLAY")) return "no display (run under xvfb-run)";
#if defined(__SANITIZE_ADDRESS__)
        return "windowed checks run in the normal build, not under AddressSanitizer";
#else
        return nullptr;
#endif
    }

    /// Opens the window on `world` and adds the renderer; false (with `error`) when it cannot.
    bool Open(engine::World& world, std::string& error) {
        engine::WindowOptions options;
        options.width = 360;
        options.height = 640;
        options.vsync = false;
        m_Window = engine::Window::Open(world, options, &error);
        if (!m_Window) return false;
        world.AddSystem<engine::Renderer>();
        const char* dir = std::getenv("RUNSHOT_SHOT_DIR");
        m_Dir = dir && *dir ? dir : ::testing::TempDir();
        return true;
    }

    /// Draws the frame, writes it as <file>.png and returns a sample of its colours.
    std::set<int> Shot(const std::string& file) {
        engine::Renderer::Get()->Render();
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(m_Window->ReadPixels(rgba));
        EXPECT_TRUE(m_Window->SaveScreenshot(m_Dir + "/" + file + ".png"));
        std::set<int> colours;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4 * 11) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
        return colours;
    }

    engine::Window* Get() const { return m_Window; }

private:
    engine::Window* m_Window = nullptr;
    std::string m_Dir;
};

}  // namespace gametest
