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

class Mover : public Behaviour {
    RS_CLASS(Mover, Behaviour)
public:
    float m_Speed = 1;
    void Update() override {
        Transform& t = GetTransform();
        t.SetLocalPosition(t.GetLocalPosition() + vec3(0, 0, m_Speed * Time::DeltaTime()));
    }
};
RS_REGISTER(Mover, "BenchMover") { b.Field<&Mover::m_Speed>("m_Speed"); }

class Waiter : public Behaviour {
    RS_CLASS(Waiter, Behaviour)
public:
    Routine Loop() {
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
        GameObject::Create("child")->GetTransform().SetParent(&go->GetTransform());
    }
    world.RunFrame(1.f / 60);
    for (auto _ : state) world.RunFrame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithMovers)->Arg(500)->Arg(2000);

static void BM_FrameWithRoutines(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("w")->AddComponent<Waiter>();
    world.RunFrame(1.f / 60);
    for (auto _ : state) world.RunFrame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutines)->Arg(300);

static void BM_InstantiateTemplate(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    world.GetTemplates().RegisterTemplateText("Stick", R"({"name": "Stick", "components": [{"type": "BenchMover", "m_Speed": 2}],
      "children": [{"name": "Hips", "children": [{"name": "Spine", "children": [{"name": "Head"}, {"name": "ArmL"}, {"name": "ArmR"}]},
                   {"name": "LegL"}, {"name": "LegR"}]}]})");
    const TemplateRef ref("Stick");
    for (auto _ : state) {
        GameObject* go = Instantiate(ref);
        benchmark::DoNotOptimize(go);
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
        objects += R"({"name": "O)" + std::to_string(i) + R"(", "position": [0, 0, )" + std::to_string(i) +
                   R"(], "components": [{"type": "BenchMover"}], "children": [{"name": "A"}, {"name": "B"}]})";
    }
    world.GetScenes().RegisterSceneText("Big", "{\"objects\": [" + objects + "]}");
    for (auto _ : state) {
        Scene* s = world.GetScenes().LoadNow("Big", LoadSceneMode::Single);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
