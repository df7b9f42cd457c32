#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

/// What the command line asked for.
struct AppConfig {
    bool headless = false;
    long frames = -1;        // quit after this many frames (-1: run until asked to quit)
    int levels = -1;         // quit after this many levels (read by the game)
    bool autoplay = false;   // a bot plays through the real input and UI paths (read by the game)
    std::string botShop = "all";  // what the bot buys: "all" it can afford, or "none" (--bot-shop)
    std::uint64_t seed = 1;
    float fixedDt = 1.f / 60.f;  // frame time of headless runs, and of windowed runs with windowFixedStep
    /// A windowed run steps fixedDt per frame instead of the clock's time, paced so it never runs
    /// ahead of real time: input scripts and recordings count frames, so a replay needs the same
    /// frame times as its recording (set by --fixed-dt, --input and --record-input).
    bool windowFixedStep = false;
    /// Such a run draws its frames as fast as it can instead of in real time (--unpaced: tests
    /// that picture a long play in a window nobody watches).
    bool unpaced = false;
    std::string dataDir;
    std::string assetsDir;
    std::string logFile;     // default: <data dir>/runshot.log
    std::string remoteConfig;
    std::string analyticsLog;
    std::string screenshot;
    std::vector<std::string> screenshotsAt;  // "FRAME:FILE": that frame's picture (--screenshot-at)
    int width = 540, height = 960;
    float dpi = 0;           // density of the display the window stands for (0: unknown)
    std::string scene;       // open this scene alone instead of the start scene
    std::string level;       // a level scene to open beside the start scene (the debug-scene path)
    std::vector<std::string> extraScenes;  // opened additively after the start scene, in order
    bool traceEvents = false;
    bool timings = false;      // print what the run cost when it ends (--timings, read by the game)
    std::string inputScript;   // JSON-lines input fed through the window-event path (--input)
    std::string recordInput;   // where to write the run's input in that format (--record-input)
    std::vector<std::string> watches;  // values printed whenever they change (--watch)
};

/// An engine module's part in making a world (adding systems the configuration asks for).
struct EngineModule {
    const char* name = "";
    void (*onWorldCreated)(World& world, const AppConfig& config) = nullptr;
};

void RegisterEngineModule(const EngineModule& module);
const std::vector<EngineModule>& GetEngineModules();

struct EngineModuleRegistrar {
    explicit EngineModuleRegistrar(const EngineModule& m) { RegisterEngineModule(m); }
};

/// The program: creates the world, opens the first scene and runs frames until asked to quit.
class Application {
public:
    explicit Application(AppConfig config);
    ~Application();

    /// Returns the process exit code: 0 on a clean run, non-zero with a message on broken content.
    int Run();

    static Application* Get();
    /// The running application's configuration (defaults when there is none, as in tests).
    static const AppConfig& Config();
    /// Ends the run after the current frame. A non-zero code is the process's exit code; asked
    /// for while the engine modules make the world (a window that cannot open, a broken input
    /// script) it ends the run before any scene loads.
    static void Quit(int exitCode = 0);
    static bool IsQuitRequested();
    /// True when there is no window and no audio device (tests, bots, benchmarks).
    static bool IsHeadless();

    World* GetWorld() { return m_World.get(); }

    /// Runs one frame of a running application; false (running none) once quitting was asked
    /// for. Run() calls it; in the browser the page also does when it is hidden (see Run()).
    bool StepFrame();

private:
    /// Ends the run: the quit hooks (when frames ran), the world torn down. Returns the exit code.
    int Finish(bool started);

    AppConfig m_Config;
    std::unique_ptr<World> m_World;
};

}  // namespace engine

#define RS_ENGINE_MODULE(Name, OnWorldCreated)                                                     \
    static const ::engine::EngineModuleRegistrar RS_CONCAT(rs_module_, __LINE__){::engine::EngineModule{Name, OnWorldCreated}};
