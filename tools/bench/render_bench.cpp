// Frame cost of the renderer in a real window (run under xvfb-run where there is no display):
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./build/render_bench
// "Time" is the wall time of a whole frame (the frame's logic, drawing, glFinish and the buffer
// swap); "CPU" is the main thread's share of it (our code and the GL driver's front end; Mesa's
// llvmpipe rasterises on worker threads). The renderer-only variants time Renderer::Render()
// alone, without waiting for the GPU. "allocs/frame" counts C++ allocations in the measured frames.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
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
    if (!Window::Open(*world, options, &error)) return nullptr;
    world->AddSystem<Renderer>();
    return world;
}

/// 400 lit primitives in a 20 x 20 grid, all in view, under fog, sky and one light.
void BuildLitGrid(World& world) {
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
    for (int z = 0; z < 20; ++z)
        for (int x = 0; x < 20; ++x) {
            GameObject* go = GameObject::Create("Prop");
            go->GetTransform().SetPosition({(static_cast<float>(x) - 9.5f) * 1.3f, 0.5f, static_cast<float>(z) * 1.3f});
            go->GetTransform().SetEulerAngles({0, static_cast<float>(x * 17 + z * 31), 0});
            go->GetTransform().SetLocalScale(vec3(0.6f));
            auto* r = go->AddComponent<MeshRenderer>();
            r->SetPrimitive(shapes[(x + z) % 4]);
            r->SetSharedMaterial(material);
            MaterialPropertyBlock block;
            block.SetColor("_BaseColor", Color(static_cast<float>(x) / 19.f, 0.4f, static_cast<float>(z) / 19.f));
            r->SetPropertyBlock(block);
            r->SetBlendShapeWeight(0, static_cast<float>((x * z) % 100));
        }
}

bool Prepare(benchmark::State& state, World*& out, std::unique_ptr<World>& holder, bool renderCheck) {
    holder = MakeWindowedWorld();
    if (!holder) {
        state.SkipWithError("no window (run under xvfb-run)");
        return false;
    }
    out = holder.get();
    if (renderCheck) {
        if (!out->GetScenes().LoadNow("RenderCheck", LoadSceneMode::Single)) {
            state.SkipWithError("the RenderCheck scene does not load");
            return false;
        }
    } else {
        BuildLitGrid(*out);
    }
    for (int i = 0; i < 30; ++i) out->RunFrame(1.f / 60.f);  // warm up: uploads, fonts, lists at full size
    glFinish();
    return true;
}

void WholeFrame(benchmark::State& state, bool renderCheck) {
    std::unique_ptr<World> holder;
    World* world = nullptr;
    if (!Prepare(state, world, holder, renderCheck)) return;
    const long before = g_Allocations.load();
    for (auto _ : state) {
        world->RunFrame(1.f / 60.f);
        glFinish();
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["draws"] = Renderer::Get()->GetStats().drawCalls;
}

void RendererOnly(benchmark::State& state, bool renderCheck) {
    std::unique_ptr<World> holder;
    World* world = nullptr;
    if (!Prepare(state, world, holder, renderCheck)) return;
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

void BM_Frame_RenderCheck(benchmark::State& state) { WholeFrame(state, true); }
void BM_Frame_Lit400(benchmark::State& state) { WholeFrame(state, false); }
void BM_RendererCpu_RenderCheck(benchmark::State& state) { RendererOnly(state, true); }
void BM_RendererCpu_Lit400(benchmark::State& state) { RendererOnly(state, false); }

}  // namespace

BENCHMARK(BM_Frame_RenderCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Frame_Lit400)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RendererCpu_RenderCheck)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RendererCpu_Lit400)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
