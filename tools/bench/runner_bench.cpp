// Costs of the runner on the track: a whole play of the shipped level (the tap, then the run over
// every pad to the clash) and one frame of the runner being steered, with the heap allocations
// made per frame counted (the movement must make none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "core/LevelLoop/Actions/ActionWaitTapToPlay.h"
#include "core/LevelLoop/LevelLoopStateDB.h"
#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/spline/PathFollower.h"
#include "runner/Runner.h"

#include "CountingAllocator.h"

using bench::g_Allocations;

using namespace Vorlek;
using GameState = Managers::GameManager::State;

namespace {

constexpr float kFrame = 1.f / 60.f;

std::string TempDataDir() {
    const auto dir = std::filesystem::temp_directory_path() / ("runshot-runner-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

int FramesUntil(engine::World& world, const std::function<bool()>& done, int limit = 20000) {
    int frames = 0;
    while (!done() && frames < limit) {
        world.RunFrame(kFrame);
        ++frames;
    }
    return frames;
}

/// The first scene up to the tap-to-play wait, then the tap and the player's go: the level is
/// playing when it returns.
RunnerGenerator::Runner* StartPlaying(engine::World& world) {
    engine::Services::UseMemoryRemoteConfig();
    engine::Services::UseRecordingAnalytics();
    world.GetScenes().LoadNow("Game", engine::LoadSceneMode::Single);
    FramesUntil(world, [] {
        const auto* game = Managers::GameManager::Instance();
        return game && game->m_State == GameState::WaitingTapToPlay;
    });
    auto* state = Core::LevelLoop::LevelLoopStateDB::Instance()->GetItem("WaitTapToPlay");
    state->m_Action->As<LevelLoop::ActionWaitTapToPlay>()->m_IsTapToPlayPassed = true;
    FramesUntil(world, [] { return Managers::GameManager::Instance()->m_State == GameState::WaitingPlayerAct; });
    Managers::GameManager::Instance()->m_IsPlayerAct = true;
    FramesUntil(world, [] { return Managers::GameManager::Instance()->m_State == GameState::Playing; });
    const auto* level = Managers::LevelManager::Instance();
    return level ? level->m_Runner.Get() : nullptr;
}

}  // namespace

// The whole run of the level: from "PlayStart" over the speed, jump and fly pads to the clash,
// where the empty army loses the level. Reports the frames played and the real-time factor.
static void BM_LevelPlay(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Files::SetPersistentDataPath(TempDataDir());
    int frames = 0;
    double played = 0, spent = 0;
    for (auto _ : state) {
        engine::World world;
        RunnerGenerator::Runner* runner = StartPlaying(world);
        if (!runner) {
            state.SkipWithError("the level has no runner");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        frames = FramesUntil(world, [] { return Managers::GameManager::Instance()->m_State != GameState::Playing; });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        spent += seconds;
        played += frames * kFrame;
    }
    state.counters["frames"] = frames;
    state.counters["x_real_time"] = spent > 0 ? played / spent : 0;
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_LevelPlay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// One frame of play with a finger swiping from side to side: the level's frame cost with the
// steering at work, and the heap allocations it makes.
static void BM_SteeringFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Files::SetPersistentDataPath(TempDataDir());
    engine::World world;
    RunnerGenerator::Runner* runner = StartPlaying(world);
    if (!runner) {
        state.SkipWithError("the level has no runner");
        return;
    }
    engine::Input::Script().Down(0, {270, 300});
    world.RunFrame(kFrame);
    long frames = 0, allocations = 0;
    float x = 270, step = 4;
    for (auto _ : state) {
        x += step;
        if (x > 400 || x < 140) step = -step;
        if (state.range(0)) engine::Input::Script().Move(0, {x, 300});
        const long before = g_Allocations.load();
        world.RunFrame(kFrame);
        allocations += g_Allocations.load() - before;
        ++frames;
        if (runner->m_SplineController->GetDistance() > 40) runner->m_SplineController->SetDistance(10);  // stay before the pads
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_SteeringFrame)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
