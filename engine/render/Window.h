#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"

union SDL_Event;

namespace engine {

class World;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "runshot";
    bool vsync = true;
    bool multisample = true;  // 4x MSAA when the driver offers it
    /// An OpenGL ES 3.0 context instead of OpenGL 3.3 core: what phones and WebGL 2 give, so
    /// the renderer's ES path can be checked on the desktop.
    bool openGlEs = false;
};

/// The game window: an SDL2 window with an OpenGL 3.3 core context. Made by the render module
/// when the run is not headless; headless runs have none (Get() is null) and make no SDL video
/// call at all. In the frame it pumps SDL events first (BeginFrame) and presents last (Render,
/// order 1000: after the 3D renderer, the canvas and the debug panel), taking the --screenshot
/// there. F11 or Alt+Enter toggles fullscreen.
class Window final : public EngineSystem {
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    /// Opens the window and adds it to `world`; null (with `error` set) when the platform cannot
    /// give a window or an OpenGL 3.3 context (no display, no driver). SDL's offscreen and dummy
    /// video drivers show nothing, so they count as no display unless SDL_VIDEODRIVER names them.
    static Window* Open(World& world, const WindowOptions& options, std::string* error = nullptr);
    /// The current world's window, or null: headless, or once the window has closed while its
    /// world tears down (systems destroyed after it may ask).
    static Window* Get();

    struct Native;
    explicit Window(std::unique_ptr<Native> native);
    ~Window() override;

    /// Drawable size in pixels (on open and resize also given to Screen::SetSize).
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);
    /// Called just before the GL context goes away, while it is still current: systems that
    /// made GL objects free them here (systems are destroyed after the window).
    int AddShutdownListener(std::function<void()> listener);
    void RemoveShutdownListener(int id);

    void* GetSDLWindow() const;
    void* GetGLContext() const;
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return m_Fullscreen; }
    void SetVSync(bool on);
    /// Resizes the window (tests and tools); the drawable size follows.
    void SetSize(int width, int height);

    /// Takes a screenshot into `path` on frame `frame` (frame count), or on the frame in which
    /// quitting was asked for when `frame` is negative.
    void RequestScreenshot(std::string path, long frame);
    /// Writes the frame drawn so far (the back buffer) as a PNG; false (logged) on failure.
    bool SaveScreenshot(const std::string& path) const;
    /// The back buffer as RGBA rows from the top (tests).
    bool ReadPixels(std::vector<std::uint8_t>& rgba) const;

    int GetOrder() const override { return 1000; }
    void BeginFrame() override;
    void Render() override;

private:
    struct Listener {
        int id;
        EventListener fn;
    };
    void RefreshSize();
    void LimitFramesInFlight();
    void Dispatch(const SDL_Event& event);
    void ShutdownContext();

    std::unique_ptr<Native> m_Native;
    int m_Width = 0, m_Height = 0;
    bool m_Fullscreen = false;
    std::vector<std::unique_ptr<Listener>> m_Listeners;  // boxed: a listener may add listeners while it runs
    std::vector<std::pair<int, std::function<void()>>> m_ShutdownListeners;
    int m_NextId = 1;
    int m_Dispatching = 0;
    std::string m_ScreenshotPath;
    long m_ScreenshotFrame = 0;
};

}  // namespace engine
