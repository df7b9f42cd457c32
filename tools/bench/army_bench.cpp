// Costs of the army: the clash of the first level (the runner down the centre line gathers its
// stickmen, then meets the enemy crowd), with its enemies and its stickmen at 1, 4 and 16 times
// the shipped counts, and the formation's slot search. The clash frames are timed one by one:
// the counters give their mean and busiest frame, the heap allocations per frame and who fought.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/Managers/GameManager.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serialize/ContentLoader.h"
#include "game/Bullet.h"
#include "game/EnemyStickmanArmy.h"
#include "game/EnemyStickmanContoller.h"
#include "game/FriendStickmanArmy.h"
#include "game/MinionController.h"
#include "game/StickmanController.h"
#include "game/WeaponPointPositioner.h"
#include "runner/Runner.h"

#include "CountingAllocator.h"
#include "GameBenchKit.h"

using namespace Vorlek;
using RunnerGenerator::RunnerState;
using GameState = Managers::GameManager::State;

namespace {

bool InClash(const RunnerGenerator::Runner& runner) {
    return runner.GetRunnerState() == RunnerState::Clash && Managers::GameManager::Instance()->m_State == GameState::Playing;
}

/// Every listed enemy gets `times - 1` copies of its level around it (rows of four, 0.45 units
/// apart across and 0.9 along, further into the crowd), listed as the crowd's own are.
void MultiplyEnemies(int times) {
    EnemyStickmanArmy* army = EnemyStickmanArmy::Instance();
    if (!army || times <= 1) return;
    const std::vector<engine::Ref<EnemyStickmanContoller>> originals = army->m_EnemyStickmanControllerList;
    for (const auto& ref : originals) {
        const EnemyStickmanContoller* enemy = ref.Get();
        if (!enemy) continue;
        const engine::Transform& t = enemy->GetTransform();
        const engine::TemplateRef templ("EnemyStickman_" + std::to_string(enemy->m_StickmanLevel));
        for (int copy = 1; copy < times; ++copy) {
            const engine::vec3 behind = t.GetRotation() * engine::vec3(0.45f * static_cast<float>(copy % 4) - 0.675f, 0, 0.9f * static_cast<float>(1 + copy / 4));
            engine::GameObject* go = engine::Instantiate(templ, t.GetPosition() + behind, t.GetRotation(), t.GetParent());
            if (auto* made = go ? go->GetComponent<EnemyStickmanContoller>() : nullptr) army->m_EnemyStickmanControllerList.emplace_back(made);
        }
    }
}

/// The formation gets `times - 1` more rows of slots for each of its own (copies of its slots,
/// further back), and as many level-1 stickmen join it as it had members times `times - 1`:
/// they walk into their slots as the clash begins.
void MultiplyStickmen(int times, const engine::vec3& at) {
    FriendStickmanArmy* army = FriendStickmanArmy::Instance();
    if (!army || times <= 1) return;
    const std::vector<FriendStickmanArmy::Slot> slots = army->m_WeaponPoints;
    float depth = 0;  // how far the formation reaches back
    for (const auto& s : slots)
        if (s) depth = std::max(depth, -s->GetTransform().GetLocalPosition().z);
    for (int copy = 1; copy < times; ++copy)
        for (const auto& s : slots) {
            Game::WeaponPointPositioner* slot = s.Get();
            if (!slot) continue;
            engine::GameObject* go = engine::Clone(slot->GetGameObject(), slot->GetTransform().GetParent());
            if (!go) continue;
            go->GetTransform().SetLocalPosition(slot->GetTransform().GetLocalPosition() - engine::vec3(0, 0, (depth + 1.8f) * static_cast<float>(copy)));
            if (auto* made = go->GetComponent<Game::WeaponPointPositioner>()) {
                made->m_IsFull = false;
                made->m_StickmanController = nullptr;
                army->m_WeaponPoints.emplace_back(made);
            }
        }
    const int joining = static_cast<int>(army->m_AllyStickmanList.size()) * (times - 1);
    for (int i = 0; i < joining; ++i) {
        engine::GameObject* go = engine::Instantiate(engine::TemplateRef("ArmyStickman"), at + engine::vec3(0.3f * static_cast<float>(i % 9) - 1.2f, 0, -1), engine::kIdentityRotation);
        if (auto* stickman = go ? go->GetComponent<StickmanController>() : nullptr) stickman->JoinArmy();
    }
}

int Count(engine::World& world, const engine::ClassInfo& cls) {
    std::vector<engine::Component*> found;
    world.FindComponents(cls, false, found);
    return static_cast<int>(found.size());
}

}  // namespace

// The clash, its enemies times the first argument and its stickmen times the second. Each
// iteration plays the level from the start to the clash untimed, then times every clash frame.
static void BM_ClashFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Files::SetPersistentDataPath(bench::TempDataDir("army"));
    const int enemyTimes = static_cast<int>(state.range(0)), stickmanTimes = static_cast<int>(state.range(1));
    double total = 0, busiest = 0;
    long frames = 0, allocations = 0, stickmen = 0, enemies = 0, bullets = 0, won = 0, clashes = 0;
    for (auto _ : state) {
        engine::World world;
        RunnerGenerator::Runner* runner = bench::StartPlaying(world);
        if (!runner) {
            state.SkipWithError("the level has no runner");
            break;
        }
        MultiplyEnemies(enemyTimes);
        bench::FramesUntil(world, [&] { return runner->GetRunnerState() == RunnerState::Clash || Managers::GameManager::Instance()->m_State != GameState::Playing; });
        if (!InClash(*runner)) {
            state.SkipWithError("the run did not reach the clash");
            break;
        }
        MultiplyStickmen(stickmanTimes, runner->GetTransform().GetPosition());
        world.RunFrame(bench::kFrame);  // the joiners' first frame (their Start) is not the clash's cost
        ++clashes;
        stickmen += Count(world, StickmanController::StaticClass());
        enemies += EnemyStickmanArmy::Instance()->Count();
        double spent = 0;
        while (InClash(*runner) && spent < 30) {
            const auto start = std::chrono::steady_clock::now();
            allocations += bench::CountedFrame([&] { world.RunFrame(bench::kFrame); });
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            spent += seconds;
            busiest = std::max(busiest, seconds);
            ++frames;
            if (frames % 16 == 0) bullets += Count(world, Bullet::StaticClass());
        }
        won += Managers::GameManager::Instance()->m_State == GameState::Playing;
        total += spent;
        state.SetIterationTime(spent);
    }
    if (frames == 0) return;
    state.counters["frame_us"] = total / static_cast<double>(frames) * 1e6;
    state.counters["max_frame_us"] = busiest * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["clash_frames"] = static_cast<double>(frames) / static_cast<double>(clashes);
    state.counters["stickmen"] = static_cast<double>(stickmen) / static_cast<double>(clashes);
    state.counters["enemies"] = static_cast<double>(enemies) / static_cast<double>(clashes);
    state.counters["bullets"] = static_cast<double>(bullets) / static_cast<double>(std::max(1L, frames / 16));
    state.counters["won"] = static_cast<double>(won) / static_cast<double>(clashes);
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_ClashFrame)
    ->ArgNames({"enemies_x", "stickmen_x"})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({16, 1})
    ->Args({1, 4})
    ->Args({1, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The formation's slot search: every member takes the first free slot of its level again (what
// happens whenever a member falls), with the formation's slots and members times the argument.
static void BM_FormationRearrange(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Files::SetPersistentDataPath(bench::TempDataDir("army"));
    engine::World world;
    RunnerGenerator::Runner* runner = bench::StartPlaying(world);
    FriendStickmanArmy* army = FriendStickmanArmy::Instance();
    if (!runner || !army) {
        state.SkipWithError("the level has no runner and army");
        return;
    }
    const auto slotsAtFirst = static_cast<int>(army->m_WeaponPoints.size());
    // A full formation of level-1 stickmen: as many members as slots.
    MultiplyStickmen(static_cast<int>(state.range(0)), runner->GetTransform().GetPosition());
    const int members = static_cast<int>(army->m_WeaponPoints.size()) - static_cast<int>(army->m_AllyStickmanList.size());
    for (int i = 0; i < members; ++i) {
        engine::GameObject* go = engine::Instantiate(engine::TemplateRef("ArmyStickman"), runner->GetTransform().GetPosition(), engine::kIdentityRotation);
        if (auto* stickman = go ? go->GetComponent<StickmanController>() : nullptr) stickman->JoinArmy();
    }
    bench::FramesUntil(world, [] { return false; }, 240);  // they walk in
    long allocations = 0, calls = 0;
    for (auto _ : state) {
        allocations += bench::CountedFrame([&] { army->RearrangePositions(); });
        ++calls;
    }
    state.counters["slots"] = static_cast<double>(army->m_WeaponPoints.size());
    state.counters["slots_shipped"] = slotsAtFirst;
    state.counters["members"] = static_cast<double>(army->m_AllyStickmanList.size());
    state.counters["allocs_per_call"] = calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0;
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_FormationRearrange)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(4)->Arg(16);

BENCHMARK_MAIN();
