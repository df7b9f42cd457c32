#include "engine/core/Application.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/core/ClassInfo.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace engine {

namespace {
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
        RunFrames(world);
        world.BroadcastQuit();
    }
    const int code = g_ExitCode != 0 ? g_ExitCode : g_Signal != 0 ? 128 + g_Signal : 0;
    m_World.reset();
    Log::OpenFile("");
    return code;
}

void Application::RunFrames(World& world) {
    using Clock = std::chrono::steady_clock;
    const bool clockDriven = !m_Config.headless && !m_Config.windowFixedStep;
    const bool paced = !m_Config.headless && m_Config.windowFixedStep;
    RealTimePacer pacer;
    auto last = Clock::now();
    bool first = true;
    while (!g_QuitRequested) {
        float dt = m_Config.fixedDt;
        if (clockDriven) {
            const auto now = Clock::now();
            if (!first) dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        first = false;
        world.RunFrame(dt);
        if (m_Config.frames > 0 && static_cast<long>(world.GetTime().frameCount) >= m_Config.frames) g_QuitRequested = true;
        if (paced && !g_QuitRequested) pacer.AfterFrame(dt);
    }
}

}  // namespace engine
