// Costs of the engine core's per-frame work and of building content.
#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateLibrary.h"
#include "engine/serialize/TemplateRef.h"

using namespace engine;

// The smallest useful per-frame load: one virtual Update that reads and writes the local position.
// At the default speed a frame of 1/60 s moves the object 1/60 of a unit along z.
class Mover : public Behaviour {
    RS_CLASS(Mover, Behaviour)
public:
    float m_Speed = 1;
    void Update() override {
        Transform& t = GetTransform();
        t.SetLocalPosition(t.GetLocalPosition() + vec3(0, 0, m_Speed * Time::DeltaTime()));
    }
};
// Templates and scene texts below name the type "BenchMover" and the field "m_Speed", so these
// strings must stay in step with that JSON.
RS_REGISTER(Mover, "BenchMover") { b.Field<&Mover::m_Speed>("m_Speed"); }

// Load for the routine scheduler: a coroutine that never finishes, so every waiter still has one
// to resume on each timed frame.
class Waiter : public Behaviour {
    RS_CLASS(Waiter, Behaviour)
public:
    Routine Loop() {
        // The co_await is what hands control back; without it the endless loop would never let the
        // frame finish.
        for (;;) co_await Wait::NextFrame();
    }
    void Start() override { StartRoutine(Loop()); }
};
RS_REGISTER(Waiter, "BenchWaiter") {}

static void BM_FrameWithMovers(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("m");
        go->AddComponent<Mover>();
        // The child has no behaviour of its own; it gives each moving transform a descendant.
        GameObject::Create("child")->GetTransform().SetParent(&go->GetTransform());
    }
    // One untimed frame first, so that first-frame work stays out of the figures.
    world.RunFrame(1.f / 60);
    for (auto _ : state) world.RunFrame(1.f / 60);
    // Items are movers, not objects: with 500 movers the world holds 1000 created objects.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithMovers)->Arg(500)->Arg(2000);

static void BM_FrameWithRoutines(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("w")->AddComponent<Waiter>();
    // Start launches each Loop, so this frame gets the routines going before timing begins.
    world.RunFrame(1.f / 60);
    for (auto _ : state) world.RunFrame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutines)->Arg(300);

// Adds nothing to Mover but a type of its own. A plain Mover is not a Tracker, so a search for
// Tracker has to pass over Movers.
class Tracker : public Mover {
    RS_CLASS(Tracker, Mover)
};
RS_REGISTER(Tracker, "BenchTracker") {}

// A component lookup on an object of eight components: the one asked for is last (a hit after
// seven type tests), or absent (eight tests), as physics and layout ask every frame.
static void BM_GetComponent(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    GameObject* go = GameObject::Create("busy");
    // The object's Transform and these six Movers are the seven tests before the Waiter, which is
    // added last and makes eight.
    for (int i = 0; i < 6; ++i) go->AddComponent<Mover>();
    go->AddComponent<Waiter>();
    const bool hit = state.range(0) != 0;
    for (auto _ : state) {
        if (hit) benchmark::DoNotOptimize(go->GetComponent<Waiter>());
        else benchmark::DoNotOptimize(go->GetComponent<Tracker>());
    }
}
BENCHMARK(BM_GetComponent)->ArgName("hit")->Arg(1)->Arg(0);

// Every component of a type in the loaded scenes: a walk of the whole tree.
static void BM_FindComponents(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("m");
        go->AddComponent<Mover>();
        // Every tenth object is a match: 200 Trackers for 2000 objects.
        if (i % 10 == 0) go->AddComponent<Tracker>();
        GameObject::Create("child")->GetTransform().SetParent(&go->GetTransform());
    }
    std::vector<Component*> found;
    for (auto _ : state) {
        // clear() keeps the capacity, so later passes can refill the vector without growing it
        // again.
        found.clear();
        world.FindComponents(Tracker::StaticClass(), true, found);
        benchmark::DoNotOptimize(found.data());
    }
    // Each step of the set-up made two objects, the mover and its child, so 2000 counts as 4000
    // objects walked.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_FindComponents)->Arg(2000);

static void BM_InstantiateTemplate(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    // Eight objects nested up to four deep, with a single component on the root whose field is set
    // to 2, so that reading a field is part of the build.
    world.GetTemplates().RegisterTemplateText("Stick", R"({"name": "Stick", "components": [{"type": "BenchMover", "m_Speed": 2}],
      "children": [{"name": "Hips", "children": [{"name": "Spine", "children": [{"name": "Head"}, {"name": "ArmL"}, {"name": "ArmR"}]},
                   {"name": "LegL"}, {"name": "LegR"}]}]})");
    const TemplateRef ref("Stick");
    for (auto _ : state) {
        GameObject* go = Instantiate(ref);
        benchmark::DoNotOptimize(go);
        // Destroying the copy and running a zero-length frame are timed as well, so the figure is
        // a full build and removal, and copies do not pile up between passes.
        world.DestroyNow(go);
        world.RunFrame(0);
    }
}
BENCHMARK(BM_InstantiateTemplate);

static void BM_LoadScene(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    std::string objects;
    for (int i = 0; i < 400; ++i) {
        if (i) objects += ",";
        // For i = 7 this gives a root "O7" at z = 7 with one BenchMover and two bare children. The
        // 400 roots make 1200 objects.
        objects += R"({"name": "O)" + std::to_string(i) + R"(", "position": [0, 0, )" + std::to_string(i) +
                   R"(], "components": [{"type": "BenchMover"}], "children": [{"name": "A"}, {"name": "B"}]})";
    }
    world.GetScenes().RegisterSceneText("Big", "{\"objects\": [" + objects + "]}");
    for (auto _ : state) {
        // Nothing else in the loop unloads: each pass loads in Single mode over the scene the pass
        // before it left.
        Scene* s = world.GetScenes().LoadNow("Big", LoadSceneMode::Single);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// Scenes of many root objects. Adding and removing a root used to search every root before it,
// so these grew as N^2 (a million roots: 50 s to load, two minutes to unload).
static std::string RootsScene(std::int64_t n) {
    std::string objects;
    // An entry is 12 characters, 13 with its comma, so 16 per root holds them all without
    // regrowing: 20000 roots need 259999 of the 320000 reserved.
    objects.reserve(static_cast<std::size_t>(n) * 16);
    for (std::int64_t i = 0; i < n; ++i) objects += i ? R"(,{"name":"R"})" : R"({"name":"R"})";
    return "{\"objects\": [" + objects + "]}";
}

// A scene document of N roots (one load builds at most 100000 objects).
static void BM_LoadSceneRoots(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    world.GetScenes().RegisterSceneText("Roots", RootsScene(state.range(0)));
    for (auto _ : state) {
        Scene* s = world.GetScenes().LoadNow("Roots", LoadSceneMode::Additive);
        benchmark::DoNotOptimize(s);
        // The unload and its frame are left out of the time, and they clear the roots before a
        // further pass would add its own.
        state.PauseTiming();
        world.GetScenes().UnloadAllNow();
        world.RunFrame(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 80000 stays under the limit of 100000 objects per load, which is why the million-root case
// appears only in the two benchmarks that create roots in code.
BENCHMARK(BM_LoadSceneRoots)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Roots made in code one by one (what spawning does), then the scene unloaded.
static void BM_CreateRoots(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < state.range(0); ++i) benchmark::DoNotOptimize(GameObject::Create("R"));
        state.PauseTiming();
        world.GetScenes().UnloadAllNow();
        world.RunFrame(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// From 20000 to 80000 roots, linear cost grows 4 times and quadratic cost 16 times, so items per
// second should stay roughly level. One iteration keeps the largest case affordable.
BENCHMARK(BM_CreateRoots)->Arg(20000)->Arg(80000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_UnloadSceneRoots(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    for (auto _ : state) {
        // The reverse of BM_CreateRoots: making the roots is untimed and only UnloadAllNow is
        // measured.
        state.PauseTiming();
        for (std::int64_t i = 0; i < state.range(0); ++i) GameObject::Create("R");
        state.ResumeTiming();
        world.GetScenes().UnloadAllNow();
        state.PauseTiming();
        // This frame runs with the clock stopped, so any work the unload leaves for the next frame
        // is not in the result.
        world.RunFrame(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnloadSceneRoots)->Arg(20000)->Arg(80000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
