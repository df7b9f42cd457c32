// Frame cost of the renderer in a real window (run under xvfb-run where there is no display):
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./build/render_bench
// "Time" is the wall time of a whole frame (the frame's logic, drawing, glFinish and the buffer
// swap); "CPU" is the main thread's share of it (our code and the GL driver's front end; Mesa's
// llvmpipe rasterises on worker threads). The renderer-only variants time Renderer::Render()
// alone, without waiting for the GPU. "allocs/frame" counts C++ allocations in the measured frames.
// The grids come mixed (the driver's vertex work dominates) and cubes only (our per-object path
// dominates), with 400 and 1600 objects. RUNSHOT_BENCH_SHOTS=<folder> saves a picture of each scene.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/serialize/AssetDatabase.h"

#include "CountingAllocator.h"

using bench::g_Allocations;

namespace {

using namespace engine;

/// A world with a 540 x 960 window and the renderer, or null when no window can open.
std::unique_ptr<World> MakeWindowedWorld() {
    if (const char* assets = std::getenv("RUNSHOT_ASSETS")) Files::SetAssetsPath(assets);
    Log::SetConsoleLevel(LogKind::Warning);
    auto world = std::make_unique<World>();
    WindowOptions options;
    options.vsync = false;
    std::string error;
    if (!Window::Open(*world, options, &error)) {
        std::fprintf(stderr, "render_bench: no window: %s\n", error.c_str());
        return nullptr;
    }
    world->AddSystem<Renderer>();
    return world;
}

/// The scenes: the game's RenderCheck, and a lit grid of primitives under fog, sky and one light,
/// all in view: 20 x 20, or 40 x 40 in the same footprint (spacing and size halved); mixed shapes
/// (cube, sphere, capsule, cylinder cycling: the driver's vertex work dominates) or cubes only
/// (12 triangles each: our per-object path dominates).
enum class BenchScene { RenderCheck, Mixed400, Mixed1600, Cubes400, Cubes1600 };

void BuildLitGrid(World& world, int grid, bool cubesOnly) {
    Scene* scene = world.GetScenes().CreateScene("Grid");
    world.GetScenes().SetActive(scene);
    auto lit = std::make_unique<Material>();
    lit->SetName("GridLit");
    Material* material = static_cast<Material*>(world.GetAssets().Adopt(std::move(lit)));
    auto sky = std::make_unique<Material>();
    sky->SetName("GridSky");
    sky->m_Shader = ShaderKind::Sky;
    Material* skyMaterial = static_cast<Material*>(world.GetAssets().Adopt(std::move(sky)));

    auto* settings = GameObject::Create("Settings")->AddComponent<RenderSettings>();
    settings->m_Fog = true;
    settings->m_SkyMaterial = skyMaterial;
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    GameObject* cam = GameObject::Create("Camera");
    cam->GetTransform().SetPosition({0, 42, -12});
    cam->GetTransform().SetEulerAngles({60, 0, 0});
    cam->AddComponent<Camera>()->m_FarClip = 200;

    const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder};
    const float spacing = 1.3f * 20.f / static_cast<float>(grid);
    const float size = 0.6f * 20.f / static_cast<float>(grid);
    const float last = static_cast<float>(grid - 1);
    for (int z = 0; z < grid; ++z)
        for (int x = 0; x < grid; ++x) {
            GameObject* go = GameObject::Create("Prop");
            go->GetTransform().SetPosition({(static_cast<float>(x) - last * 0.5f) * spacing, 0.5f, static_cast<float>(z) * spacing});
            go->GetTransform().SetEulerAngles({0, static_cast<float>(x * 17 + z * 31), 0});
            go->GetTransform().SetLocalScale(vec3(size));
            auto* r = go->AddComponent<MeshRenderer>();
            r->SetPrimitive(cubesOnly ? PrimitiveType::Cube : shapes[(x + z) % 4]);
            r->SetSharedMaterial(material);
            MaterialPropertyBlock block;
            block.SetColor("_BaseColor", Color(static_cast<float>(x) / last, 0.4f, static_cast<float>(z) / last));
            r->SetPropertyBlock(block);
            r->SetBlendShapeWeight(0, static_cast<float>((x * z) % 100));
        }
}

const char* SceneName(BenchScene scene) {
    switch (scene) {
        case BenchScene::RenderCheck: return "RenderCheck";
        case BenchScene::Mixed400: return "Lit400";
        case BenchScene::Mixed1600: return "Lit1600";
        case BenchScene::Cubes400: return "Cubes400";
        case BenchScene::Cubes1600: return "Cubes1600";
    }
    return "?";
}

bool Prepare(benchmark::State& state, World*& out, std::unique_ptr<World>& holder, BenchScene scene) {
    holder = MakeWindowedWorld();
    if (!holder) {
        state.SkipWithError("no window (run under xvfb-run)");
        return false;
    }
    out = holder.get();
    switch (scene) {
        case BenchScene::RenderCheck:
            if (!out->GetScenes().LoadNow("RenderCheck", LoadSceneMode::Single)) {
                state.SkipWithError("the RenderCheck scene does not load");
                return false;
            }
            break;
        case BenchScene::Mixed400: BuildLitGrid(*out, 20, false); break;
        case BenchScene::Mixed1600: BuildLitGrid(*out, 40, false); break;
        case BenchScene::Cubes400: BuildLitGrid(*out, 20, true); break;
        case BenchScene::Cubes1600: BuildLitGrid(*out, 40, true); break;
    }
    for (int i = 0; i < 30; ++i) out->RunFrame(1.f / 60.f);  // warm up: uploads, fonts, lists at full size
    glFinish();
    // RUNSHOT_BENCH_SHOTS=<folder> leaves a picture of each scene there (to compare renderer changes).
    if (const char* shots = std::getenv("RUNSHOT_BENCH_SHOTS"))
        Window::Get()->SaveScreenshot(std::string(shots) + "/" + SceneName(scene) + ".png");
    return true;
}

void WholeFrame(benchmark::State& state, BenchScene scene) {
    std::unique_ptr<World> holder;
    World* world = nullptr;
    if (!Prepare(state, world, holder, scene)) return;
    const long before = g_Allocations.load();
    for (auto _ : state) {
        world->RunFrame(1.f / 60.f);
        glFinish();
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["draws"] = Renderer::Get()->GetStats().drawCalls;
}

void RendererOnly(benchmark::State& state, BenchScene scene) {
    std::unique_ptr<World> holder;
    World* world = nullptr;
    if (!Prepare(state, world, holder, scene)) return;
    Renderer* renderer = Renderer::Get();
    const long before = g_Allocations.load();
    for (auto _ : state) {
        renderer->Render();
        state.PauseTiming();
        glFinish();  // keep the GPU's queue from growing; not part of the measured cost
        state.ResumeTiming();
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations()));
}

// Whole frames, then the renderer alone, for each scene: five repetitions of 120 frames each
// (quote the medians). A fixed count, because Google Benchmark 1.7 aborts the whole suite when
// timed repetitions of a fast frame settle on different counts.
const bool kRegistered = [] {
    const BenchScene scenes[] = {BenchScene::RenderCheck, BenchScene::Mixed400, BenchScene::Mixed1600, BenchScene::Cubes400, BenchScene::Cubes1600};
    for (BenchScene scene : scenes)
        benchmark::RegisterBenchmark((std::string("BM_Frame_") + SceneName(scene)).c_str(), WholeFrame, scene)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120)->Repetitions(5)->ReportAggregatesOnly(true);
    for (BenchScene scene : scenes)
        benchmark::RegisterBenchmark((std::string("BM_RendererCpu_") + SceneName(scene)).c_str(), RendererOnly, scene)
            ->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(5)->ReportAggregatesOnly(true);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
