#include "engine/render/Window.h"

#include <SDL.h>
#include "engine/render/internal/GL.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/internal/Png.h"

namespace engine {

struct Window::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLsync lastFrame = nullptr;  // signalled when the GPU has finished the previous frame
};

namespace {

/// The open windows by world. Get() reads this rather than the world's system list, so systems
/// torn down after the window (in the world's destructor) see no window instead of a dead one.
std::vector<std::pair<const World*, Window*>>& OpenWindows() {
    static std::vector<std::pair<const World*, Window*>> windows;
    return windows;
}

void SetContextAttributes(bool multisample, [[maybe_unused]] bool openGlEs) {
    SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
    // The browser offers WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, openGlEs ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, openGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
}

/// SDL's video, trying again a few times: a busy X server (Xvfb on a loaded machine) now and
/// then resets a new connection (about one in a hundred), which is no reason to call the display
/// gone.
bool InitVideo() {
    for (int attempt = 0;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (attempt == 3) return false;
        SDL_Delay(50);
    }
}

bool IsInvisibleDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

/// Only a display someone can see counts as one. Without one SDL falls back to its offscreen or
/// dummy driver and the game would run with nothing on screen, so those drivers count only when
/// asked for by name (SDL_VIDEODRIVER=offscreen). Otherwise SDL may try only the display
/// servers the session names: X11 through DISPLAY, Wayland through WAYLAND_DISPLAY. False, with
/// `error` set, when there is none; `displays` says which were named ("DISPLAY=:0").
bool ChooseVideoDrivers(bool& explicitDriver, [[maybe_unused]] std::string& displays, [[maybe_unused]] std::string& error) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    explicitDriver = asked && *asked;
    if (explicitDriver) return true;
#if defined(__linux__) && !defined(__ANDROID__)
    std::string drivers;
    for (const auto& [variable, driver] : {std::pair{"DISPLAY", "x11"}, std::pair{"WAYLAND_DISPLAY", "wayland"}}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        drivers += (drivers.empty() ? "" : ",") + std::string(driver);
        displays += (displays.empty() ? "" : ", ") + std::string(variable) + "=" + value;
    }
    if (drivers.empty()) {
        error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
#endif
    return true;
}

}  // namespace

Window* Window::Open(World& world, const WindowOptions& options, std::string* error) {
    auto fail = [error](const std::string& message) -> Window* {
        if (error) *error = message;
        return nullptr;
    };
    if (world.FindSystem<Window>()) return fail("a window is already open");
    bool explicitDriver = false;
    std::string displays, noDisplay;
    if (!ChooseVideoDrivers(explicitDriver, displays, noDisplay)) return fail(noDisplay);
    if (!InitVideo()) {
        const std::string sdl = std::string("SDL video: ") + SDL_GetError();
        return fail(displays.empty() ? sdl : "no display answers at " + displays + " (" + sdl + ")");
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); !explicitDriver && IsInvisibleDriver(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(std::string("no display (SDL found only its ") + driver + " video driver)");
    }

    std::string problem;
    // First with multisampling, then without it: some drivers refuse multisampled visuals.
    for (int attempt = options.multisample ? 0 : 1; attempt < 2; ++attempt) {
        SetContextAttributes(attempt == 0, options.openGlEs);
        SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(64, options.width),
                                         std::max(64, options.height), SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!w) {
            problem = std::string("SDL window: ") + SDL_GetError();
            continue;
        }
        SDL_GLContext ctx = SDL_GL_CreateContext(w);
        if (!ctx) {
            problem = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
            SDL_DestroyWindow(w);
            continue;
        }
        SDL_GL_MakeCurrent(w, ctx);
#ifndef __EMSCRIPTEN__  // a browser's WebGL 2 needs no version check; its animation frames pace the game
        if (epoxy_gl_version() < (options.openGlEs ? 30 : 33)) {
            problem = "the driver offers OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) +
                      (options.openGlEs ? ", the game needs OpenGL ES 3.0" : ", the game needs 3.3");
            SDL_GL_DeleteContext(ctx);
            SDL_DestroyWindow(w);
            continue;
        }
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
#endif
        auto native = std::make_unique<Native>();
        native->window = w;
        native->context = ctx;
        Window& window = world.AddSystem<Window>(std::move(native));
        OpenWindows().emplace_back(&world, &window);
        Log::Info(std::string("window ") + std::to_string(window.m_Width) + "x" + std::to_string(window.m_Height) + ", " +
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        return &window;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(problem);
}

Window* Window::Get() {
    if (!World::HasCurrent()) return nullptr;
    const World* world = &World::Current();
    for (const auto& [w, window] : OpenWindows())
        if (w == world) return window;
    return nullptr;
}

Window::Window(std::unique_ptr<Native> native) : m_Native(std::move(native)) { RefreshSize(); }

Window::~Window() {
    ShutdownContext();  // its listeners may still reach the window through Get()
    std::erase_if(OpenWindows(), [this](const auto& entry) { return entry.second == this; });
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::ShutdownContext() {
    if (!m_Native || !m_Native->window) return;
    SDL_GL_MakeCurrent(m_Native->window, m_Native->context);
    if (m_Native->lastFrame) glDeleteSync(m_Native->lastFrame);
    m_Native->lastFrame = nullptr;
    auto listeners = std::move(m_ShutdownListeners);
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) it->second();
    SDL_GL_DeleteContext(m_Native->context);
    SDL_DestroyWindow(m_Native->window);
    m_Native->context = nullptr;
    m_Native->window = nullptr;
}

void Window::RefreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Native->window, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(m_Native->window, &w, &h);
    m_Width = std::max(1, w);
    m_Height = std::max(1, h);
    Screen::SetSize(m_Width, m_Height);
}

int Window::AddEventListener(EventListener listener) {
    const int id = m_NextId++;
    m_Listeners.push_back(std::make_unique<Listener>(Listener{id, std::move(listener)}));
    return id;
}

void Window::RemoveEventListener(int id) {
    for (auto& l : m_Listeners)
        if (l && l->id == id) {
            if (m_Dispatching) l->fn = nullptr;  // erased after the dispatch
            else l.reset();
        }
    if (!m_Dispatching) std::erase_if(m_Listeners, [](const auto& l) { return !l || !l->fn; });
}

int Window::AddShutdownListener(std::function<void()> listener) {
    const int id = m_NextId++;
    m_ShutdownListeners.emplace_back(id, std::move(listener));
    return id;
}

void Window::RemoveShutdownListener(int id) {
    std::erase_if(m_ShutdownListeners, [id](const auto& l) { return l.first == id; });
}

void* Window::GetSDLWindow() const { return m_Native->window; }
void* Window::GetGLContext() const { return m_Native->context; }

void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(m_Native->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("fullscreen: ") + SDL_GetError());
        return;
    }
    m_Fullscreen = fullscreen;
    RefreshSize();
}

void Window::SetVSync([[maybe_unused]] bool on) {
#ifndef __EMSCRIPTEN__  // the browser paces frames itself
    SDL_GL_SetSwapInterval(on ? 1 : 0);
#endif
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(m_Native->window, std::max(64, width), std::max(64, height));
    RefreshSize();
}

void Window::Dispatch(const SDL_Event& event) {
    ++m_Dispatching;
    const std::size_t count = m_Listeners.size();  // listeners added now hear the next event
    for (std::size_t i = 0; i < count; ++i) {
        Listener* l = m_Listeners[i].get();
        if (l && l->fn) l->fn(event);
    }
    if (--m_Dispatching == 0) std::erase_if(m_Listeners, [](const auto& l) { return !l || !l->fn; });
}

void Window::BeginFrame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: Application::Quit(); break;
            case SDL_APP_LOWMEMORY: World::Current().BroadcastLowMemory(); break;
            case SDL_APP_WILLENTERBACKGROUND: World::Current().BroadcastPause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: World::Current().BroadcastPause(false); break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) RefreshSize();
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) World::Current().BroadcastFocus(true);
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) World::Current().BroadcastFocus(false);
#ifdef __EMSCRIPTEN__
                // A hidden page (another tab in front, the phone's home screen) is the game going
                // to the background; the page runs a frame at once to deliver it (tools/web/page.js).
                if (event.window.event == SDL_WINDOWEVENT_HIDDEN) World::Current().BroadcastPause(true);
                if (event.window.event == SDL_WINDOWEVENT_SHOWN) World::Current().BroadcastPause(false);
#endif
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat &&
                    (event.key.keysym.sym == SDLK_F11 || (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))))
                    SetFullscreen(!m_Fullscreen);
                break;
            default: break;
        }
        Dispatch(event);
    }
}

void Window::RequestScreenshot(std::string path, long frame) {
    m_ScreenshotPath = std::move(path);
    m_ScreenshotFrame = frame;
}

bool Window::ReadPixels(std::vector<std::uint8_t>& rgba) const {
    const auto w = static_cast<std::size_t>(m_Width), h = static_cast<std::size_t>(m_Height);
    rgba.resize(w * h * 4);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows run bottom-up; images run top-down. The frame is opaque whatever alpha it drew.
    std::vector<std::uint8_t> row(w * 4);
    for (std::size_t y = 0; y < h / 2; ++y) {
        std::uint8_t* a = rgba.data() + y * w * 4;
        std::uint8_t* b = rgba.data() + (h - 1 - y) * w * 4;
        std::copy(a, a + w * 4, row.begin());
        std::copy(b, b + w * 4, a);
        std::copy(row.begin(), row.end(), b);
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Window::SaveScreenshot(const std::string& path) const {
    std::vector<std::uint8_t> rgba;
    if (!ReadPixels(rgba)) {
        Log::Error("screenshot: cannot read the frame back from OpenGL");
        return false;
    }
    if (!render_internal::WritePng(path, m_Width, m_Height, rgba)) return false;
    Log::Info("screenshot " + path + " (" + std::to_string(m_Width) + "x" + std::to_string(m_Height) + ")");
    return true;
}

void Window::Render() {
    if (!m_ScreenshotPath.empty() &&
        (static_cast<long>(Time::FrameCount()) == m_ScreenshotFrame || Application::IsQuitRequested())) {
        const std::string path = std::move(m_ScreenshotPath);
        m_ScreenshotPath.clear();
        // A run asked to leave a picture behind fails when it cannot.
        if (!SaveScreenshot(path)) Application::Quit(4);
    }
    SDL_GL_SwapWindow(m_Native->window);
#ifndef __EMSCRIPTEN__  // the browser presents one frame per animation frame; WebGL may not wait
    LimitFramesInFlight();
#endif
}

void Window::LimitFramesInFlight() {
    // Without vertical sync to pace the swaps (Xvfb, the offscreen driver, vsync off) the driver
    // would queue frames without bound: memory grows and closing the context waits for every
    // queued frame. Waiting for the previous frame keeps at most one frame queued behind the
    // one being drawn.
    Native& n = *m_Native;
    if (n.lastFrame) {
        glClientWaitSync(n.lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64{1000000000});
        glDeleteSync(n.lastFrame);
    }
    n.lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace engine
