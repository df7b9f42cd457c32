#include "engine/core/Application.h"

#include <atomic>
#include <chrono>
#include <csignal>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace engine {

namespace {
Application* g_App = nullptr;
std::atomic<bool> g_QuitRequested{false};
int g_ExitCode = 0;

using Clock = std::chrono::steady_clock;
Clock::time_point g_LastFrame;
bool g_FirstFrame = true;

std::vector<EngineModule>& Modules() {
    static std::vector<EngineModule> modules;
    return modules;
}

void OnSignal(int) { g_QuitRequested = true; }
}  // namespace

void RegisterEngineModule(const EngineModule& module) { Modules().push_back(module); }
const std::vector<EngineModule>& GetEngineModules() { return Modules(); }

Application::Application(AppConfig config) : m_Config(std::move(config)) {
    g_App = this;
    g_QuitRequested = false;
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
    if (!m_Config.assetsDir.empty()) Files::SetAssetsPath(m_Config.assetsDir);
    if (!m_Config.dataDir.empty()) Files::SetPersistentDataPath(m_Config.dataDir);
    const std::string logFile = m_Config.logFile.empty() ? Files::PersistentDataPath() + "/runshot.log" : m_Config.logFile;
    if (!Log::OpenFile(logFile)) Log::Warning("cannot open the log file " + logFile);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    WorldOptions options;
    options.seed = m_Config.seed;
    m_World = std::make_unique<World>(options);
    World& world = *m_World;
    for (const EngineModule& m : GetEngineModules())
        if (m.onWorldCreated) m.onWorldCreated(world, m_Config);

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
#ifdef __EMSCRIPTEN__
    // In a browser the page drives the frames, one per animation frame: a loop here would never
    // let it draw. The call does not return (the world lives on); the frame that sees the quit
    // ends the run. Headless runs (the test programs under node) keep the plain loop.
    if (!m_Config.headless) {
        emscripten_set_main_loop_arg(
            [](void* app) {
                auto* self = static_cast<Application*>(app);
                if (self->StepFrame()) return;
                emscripten_cancel_main_loop();
                emscripten_force_exit(self->Finish());
            },
            this, 0, true);
    }
#endif
    while (StepFrame()) {
    }
    return Finish();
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
    if (g_QuitRequested) return false;
    World& world = *m_World;
    float dt = m_Config.fixedDt;
    if (!m_Config.headless) {
        const auto now = Clock::now();
        if (!g_FirstFrame) dt = std::chrono::duration<float>(now - g_LastFrame).count();
        g_LastFrame = now;
    }
    g_FirstFrame = false;
    world.RunFrame(dt);
    if (m_Config.frames > 0 && static_cast<long>(world.GetTime().frameCount) >= m_Config.frames) g_QuitRequested = true;
    return true;
}

int Application::Finish() {
    m_World->BroadcastQuit();
    const int code = g_ExitCode;
    m_World.reset();
    Log::OpenFile("");
    return code;
}

}  // namespace engine
