#include "engine/core/Application.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/ClassInfo.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace engine {

namespace {

/// glibc keeps small freed blocks on "fast" lists and merges them all at once when a large
/// block is freed next to free memory. A frame that frees a collider's pair cache then paid for
/// thousands of earlier frees (0.2 to 1.5 ms of a frame spent merging). Without those lists the
/// allocator's per-thread caches still serve small blocks: the run costs the same and its
/// busiest frames are about 40% shorter.
void KeepFreesSteady() {
#ifdef __GLIBC__
    mallopt(M_MXFAST, 0);
#endif
}
Application* g_App = nullptr;
std::atomic<bool> g_QuitRequested{false};
volatile std::sig_atomic_t g_Signal = 0;
int g_ExitCode = 0;

std::vector<EngineModule>& Modules() {
    static std::vector<EngineModule> modules;
    return modules;
}

// SIGINT (Ctrl-C), SIGTERM and SIGHUP (the terminal went away) end the run after the current
// frame, through the same quit path as closing the window, so progress is saved on the way
// out. A second signal while that runs ends the process at once.
void OnSignal(int signal) {
    if (g_Signal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_Signal = signal;
    g_QuitRequested = true;
}

void InstallSignalHandlers() {
    // Installed before SDL starts: SDL leaves handlers it finds in place.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnSignal);
}

/// Keeps a windowed fixed-step run from running ahead of real time (nothing paces frames when
/// the display has no vertical sync). It never sprints to catch up: a run that falls behind
/// (a slow frame, a debugger) carries on from now.
class RealTimePacer {
public:
    using Clock = std::chrono::steady_clock;
    void AfterFrame(float frameSeconds) {
        const auto now = Clock::now();
        m_Due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(frameSeconds));
        if (m_Due > now) std::this_thread::sleep_until(std::min(m_Due, now + std::chrono::seconds(1)));
        else if (now - m_Due > std::chrono::milliseconds(250)) m_Due = now;
    }

private:
    Clock::time_point m_Due = Clock::now();
};

// The frame loop's clock (one application runs at a time).
std::chrono::steady_clock::time_point g_LastFrame;
bool g_FirstFrame = true;
std::optional<RealTimePacer> g_Pacer;
}  // namespace

void RegisterEngineModule(const EngineModule& module) { Modules().push_back(module); }
const std::vector<EngineModule>& GetEngineModules() { return Modules(); }

Application::Application(AppConfig config) : m_Config(std::move(config)) {
    g_App = this;
    g_QuitRequested = false;
    g_Signal = 0;
    g_ExitCode = 0;
}

Application::~Application() {
    m_World.reset();
    if (g_App == this) g_App = nullptr;
}

Application* Application::Get() { return g_App; }

const AppConfig& Application::Config() {
    static const AppConfig defaults = [] {
        AppConfig c;
        c.headless = true;
        return c;
    }();
    return g_App ? g_App->m_Config : defaults;
}

void Application::Quit(int exitCode) {
    if (exitCode != 0) g_ExitCode = exitCode;
    g_QuitRequested = true;
}

bool Application::IsQuitRequested() { return g_QuitRequested; }

bool Application::IsHeadless() { return !g_App || g_App->m_Config.headless; }

int Application::Run() {
    if (!ClassInfo::CheckUniqueNames()) return 2;  // content would reach the wrong class by name
    if (!m_Config.assetsDir.empty()) Files::SetAssetsPath(m_Config.assetsDir);
    if (!m_Config.dataDir.empty()) Files::SetPersistentDataPath(m_Config.dataDir);
    const std::string logFile = m_Config.logFile.empty() ? Files::PersistentDataPath() + "/runshot.log" : m_Config.logFile;
    if (!Log::OpenFile(logFile)) Log::Warning("cannot open the log file " + logFile);

    InstallSignalHandlers();
    KeepFreesSteady();

    WorldOptions options;
    options.seed = m_Config.seed;
    m_World = std::make_unique<World>(options);
    World& world = *m_World;
    for (const EngineModule& m : GetEngineModules()) {
        if (m.onWorldCreated) m.onWorldCreated(world, m_Config);
        if (g_QuitRequested) break;  // a module could not start (no window, a broken script): nothing loads
    }

    if (!g_QuitRequested) {
        const std::string start = m_Config.scene.empty() ? world.GetProjectSettings().m_StartScene : m_Config.scene;
        if (start.empty()) {
            Log::Error("no scene to start with: give --scene NAME or set m_StartScene in ProjectSettings");
            return 2;
        }
        std::string error;
        if (!world.GetScenes().LoadNow(start, LoadSceneMode::Single, &error)) return 2;
        for (const std::string& extra : m_Config.extraScenes)
            if (!world.GetScenes().LoadNow(extra, LoadSceneMode::Additive, &error)) return 2;
        g_FirstFrame = true;
        g_Pacer.emplace();
#ifdef __EMSCRIPTEN__
        // In a browser the page drives the frames, one per animation frame: a loop here would
        // never let it draw. The call does not return (the world lives on); the frame that sees
        // the quit ends the run. Headless runs (the test programs under node) keep the loop.
        if (!m_Config.headless) {
            emscripten_set_main_loop_arg(
                [](void* app) {
                    auto* self = static_cast<Application*>(app);
                    if (self->StepFrame()) return;
                    emscripten_cancel_main_loop();
                    emscripten_force_exit(self->Finish(true));
                },
                this, 0, true);
        }
#endif
        while (StepFrame()) {
        }
        return Finish(true);
    }
    return Finish(false);
}

#ifdef __EMSCRIPTEN__
/// Called by the page when it is hidden or closed (tools/web/page.js). A hidden page gets no more
/// animation frames, so one frame runs at once: the game hears that it lost the focus and saves
/// before the tab sleeps or closes.
extern "C" EMSCRIPTEN_KEEPALIVE void runshot_run_frame_now() {
    if (Application* app = Application::Get(); app && app->GetWorld()) app->StepFrame();
}
#endif

bool Application::StepFrame() {
    if (g_QuitRequested || !m_World) return false;
    const bool clockDriven = !m_Config.headless && !m_Config.windowFixedStep;
    float dt = m_Config.fixedDt;
    if (clockDriven) {
        const auto now = std::chrono::steady_clock::now();
        if (!g_FirstFrame) dt = std::chrono::duration<float>(now - g_LastFrame).count();
        g_LastFrame = now;
    }
    g_FirstFrame = false;
    m_World->RunFrame(dt);
    if (m_Config.frames > 0 && static_cast<long>(m_World->GetTime().frameCount) >= m_Config.frames) g_QuitRequested = true;
#ifndef __EMSCRIPTEN__  // a page's frames are paced by the browser
    const bool paced = !m_Config.headless && m_Config.windowFixedStep && !m_Config.unpaced;
    if (paced && !g_QuitRequested) g_Pacer->AfterFrame(dt);
#endif
    return true;
}

int Application::Finish(bool started) {
    if (started) m_World->BroadcastQuit();
    const int code = g_ExitCode != 0 ? g_ExitCode : g_Signal != 0 ? 128 + g_Signal : 0;
    m_World.reset();
    Log::OpenFile("");
    return code;
}

}  // namespace engine
