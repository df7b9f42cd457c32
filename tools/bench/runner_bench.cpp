// Costs of the runner on the track: a whole play of the shipped level (the tap, then the run over
// every pad to the clash) and one frame of the runner being steered, with the heap allocations
// made per frame counted (the movement must make none).
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/Managers/GameManager.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/spline/PathFollower.h"
#include "runner/Runner.h"

#include "CountingAllocator.h"
#include "GameBenchKit.h"

using bench::FramesUntil;
using bench::kFrame;
using bench::StartPlaying;

using namespace Vorlek;
using GameState = Managers::GameManager::State;

namespace {
std::string TempDataDir() { return bench::TempDataDir("runner"); }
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
        allocations += bench::CountedFrame([&] { world.RunFrame(kFrame); });
        ++frames;
        bench::KeepBeforePads(world, *runner);
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_SteeringFrame)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
