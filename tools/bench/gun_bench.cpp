// Costs of the gun: a frame of play with the shipped fire rate and with 4 and 16 times as many
// bullets in flight, and the heap allocations those frames make (bullets come from pools, and
// their flight and hits must allocate nothing).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/Bullet.h"
#include "game/RunnerShooterController.h"
#include "runner/Runner.h"
#include "engine/spline/PathFollower.h"

#include "CountingAllocator.h"
#include "GameBenchKit.h"

using namespace Vorlek;

namespace {

int BulletsInFlight(engine::World& world) {
    std::vector<engine::Component*> bullets;
    world.FindComponents(Bullet::StaticClass(), false, bullets);
    int flying = 0;
    for (const engine::Component* c : bullets) flying += static_cast<const Bullet*>(c)->IsInFlight();
    return flying;
}

}  // namespace

// The runner shoots down the first stretch of the level (kept before the pads), its fire rate
// times the argument. Counters: bullets in flight, heap allocations per frame once the pools
// have grown to what that rate needs.
static void BM_BulletsFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Files::SetPersistentDataPath(bench::TempDataDir("gun"));
    engine::World world;
    RunnerGenerator::Runner* runner = bench::StartPlaying(world);
    Game::RunnerShooterController* gun = runner ? runner->m_RunnerShooterController.Get() : nullptr;
    if (!gun) {
        state.SkipWithError("the level has no runner with a gun");
        return;
    }
    gun->m_ShootData.m_FireRate *= static_cast<float>(state.range(0));
    const auto keepBeforePads = [&] { bench::KeepBeforePads(world, *runner); };
    // The first bullets reach the range wall, and the pools grow to what the rate needs: until
    // two seconds pass without a new bullet or effect being made.
    for (int i = 0, quiet = 0; i < 240 || (quiet < 120 && i < 3600); ++i) {
        const long made = bench::CountedFrame([&] { world.RunFrame(bench::kFrame); }, false);
        quiet = made == 0 ? quiet + 1 : 0;
        keepBeforePads();
    }
    long frames = 0, allocations = 0, flying = 0;
    for (auto _ : state) {
        allocations += bench::CountedFrame([&] { world.RunFrame(bench::kFrame); });
        ++frames;
        keepBeforePads();
        if (frames % 64 == 0) {
            state.PauseTiming();
            flying += BulletsInFlight(world);
            state.ResumeTiming();
        }
    }
    state.counters["bullets"] = frames >= 64 ? static_cast<double>(flying) / static_cast<double>(frames / 64) : BulletsInFlight(world);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_BulletsFrame)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(4)->Arg(16);

BENCHMARK_MAIN();
