// Costs of the game's flow spine: start-up to the first tap-to-play wait, an event-bus raise,
// the compact number text and a save of the player record.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "core/Data/PrettyValue.h"
#include "core/Logger.h"
#include "core/Managers/EventManager.h"
#include "core/Managers/GameManager.h"
#include "core/Managers/PerformanceManager.h"
#include "core/Managers/TutorialManager.h"
#include "data/Local/PlayerData.h"
#include "data/Local/SaveFile.h"
#include "economy/IncrementalManager.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateLibrary.h"
#include "engine/serialize/TemplateRef.h"
#include "engine/services/Services.h"

using namespace Vorlek;

namespace {


std::string TempDataDir() {
    const auto dir = std::filesystem::temp_directory_path() / ("runshot-game-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

class Counter : public engine::Behaviour {
    RS_CLASS(Counter, engine::Behaviour)
public:
    int calls = 0;
    void OnEvent(const Managers::EventPayload* payload) { calls += payload ? payload->GetInt("levelindex") + 1 : 1; }
};

}  // namespace

RS_REGISTER(Counter, "BenchEventCounter") {}

// A new world, the first scene, and frames of 1/60 s until the tap-to-play wait begins (player
// record, remote variables, UI scene, the first level scene).
static void BM_StartUpToTapToPlay(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Files::SetPersistentDataPath(TempDataDir());
    int frames = 0;
    for (auto _ : state) {
        engine::World world;
        engine::Services::UseMemoryRemoteConfig();
        engine::Services::UseRecordingAnalytics();
        bool waiting = false;
        const auto id = Managers::EventManager::AddRaiseObserver([&](const std::string& name, const Managers::EventPayload*) {
            waiting = waiting || name == "WaitTapToPlayStart";
        });
        world.GetScenes().LoadNow("Game", engine::LoadSceneMode::Single);
        frames = 0;
        while (!waiting && frames < 1000) {
            world.RunFrame(1.f / 60.f);
            ++frames;
        }
        Managers::EventManager::RemoveRaiseObserver(id);
    }
    state.counters["frames"] = frames;
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_StartUpToTapToPlay)->Unit(benchmark::kMillisecond);

// Builds `name` from its template, wakes it and destroys it again, once per iteration (prepared,
// or from the template's JSON when `prepared` is false).
static void InstantiateAndDestroy(benchmark::State& state, const char* name, bool prepared) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    world.GetTemplates().SetPreparing(prepared);
    const engine::TemplateRef ref(name);
    for (auto _ : state) {
        engine::GameObject* go = engine::Instantiate(ref);
        if (!go) {
            state.SkipWithError("the template did not build");
            break;
        }
        benchmark::DoNotOptimize(go);
        world.DestroyNow(go);
        world.RunFrame(0);
    }
    state.SetLabel(name);
    engine::Log::SetConsoleEnabled(true);
}

// One stick figure (a crowd's member: its limbs, rig and animator) built from its template,
// woken and destroyed again: what a level load and a pool's prewarm pay per figure.
static void BM_InstantiateStickFigure(benchmark::State& state) { InstantiateAndDestroy(state, "StickFigure", true); }
BENCHMARK(BM_InstantiateStickFigure)->Unit(benchmark::kMicrosecond);

// One copy of each template the runner's pools fill as a level starts; `prepared` 0 builds it by
// a walk of the template's JSON.
static void BM_InstantiatePooled(benchmark::State& state) {
    static const char* const kTemplates[] = {"CubeWave", "ArmyStickman", "Minion", "BulletImpact"};
    InstantiateAndDestroy(state, kTemplates[state.range(0)], state.range(1) != 0);
}
BENCHMARK(BM_InstantiatePooled)->ArgNames({"template", "prepared"})->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

// One raise with a payload to `n` subscribed handlers.
static void BM_TriggerEvent(benchmark::State& state) {
    engine::World world;
    world.GetScenes().CreateScene("Bench");
    engine::World::Current().CreateObject("Bus")->AddComponent<Managers::EventManager>();
    std::vector<Counter*> counters;
    for (int i = 0; i < state.range(0); ++i) {
        counters.push_back(engine::World::Current().CreateObject("C")->AddComponent<Counter>());
        Managers::EventManager::StartListening<&Counter::OnEvent>("PlayStart", counters.back());
    }
    for (auto _ : state) {
        const Managers::EventPayload payload("levelindex", 3);
        Managers::EventManager::TriggerEvent("PlayStart", payload);
    }
    benchmark::DoNotOptimize(counters.front()->calls);
}
BENCHMARK(BM_TriggerEvent)->Arg(1)->Arg(10)->Arg(100);

static void BM_PrettyValue(benchmark::State& state) {
    std::int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Core::Data::PrettyValue::GetPrettyValue(n));
        n = (n * 7 + 12345) % 5000000000LL;
    }
}
BENCHMARK(BM_PrettyValue);

// What a save costs the frame: the record with six upgrades is cloned and serialised, and the
// text handed to the save worker (the write itself runs on the worker).
static void BM_SaveData(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Files::SetPersistentDataPath(TempDataDir());
    engine::World world;
    Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    for (const char* id : {"Damage", "FireRate", "Range", "Muscle", "Income", "Money"}) player->m_Data.m_IncrementalData.m_Data.emplace_back(id, 7);
    for (auto _ : state) {
        ++player->m_Data.m_Currencies.m_Coin.m_Value;
        player->SaveData();
    }
    player->FlushSaves();
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

// What the save worker does for one save: read and check the old file, keep it as the backup,
// write through a flushed temporary file and rename (two fsyncs each).
static void BM_SaveFileWrite(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    const std::string path = TempDataDir() + "/bench-data.json";
    Data::Local::GameData record;
    for (const char* id : {"Damage", "FireRate", "Range", "Muscle", "Income", "Money"}) record.m_IncrementalData.m_Data.emplace_back(id, 7);
    const Data::Local::SaveFile file(path);
    for (auto _ : state) {
        ++record.m_Currencies.m_Coin.m_Value;
        benchmark::DoNotOptimize(file.Write(record.ToJson()).ok);
    }
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_SaveFileWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
