// Costs of posing stick figures: frames of N shipped figures (ten-part rigs) running, with every
// figure in step (a crowd spawned together shares its phase), each at a phase of its own, or
// spawned a frame apart (as an army grows: each figure runs through the phases the one before it
// had a frame earlier), and with or without every limb's world matrix read back each frame, as
// the renderer does, or in a world that draws no figure (a headless run: joints left unposed).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/JointPosing.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateRef.h"

using namespace engine;

namespace {

void CollectLimbs(Transform& t, std::vector<Transform*>& out) {
    out.push_back(&t);
    for (Transform* c : t.GetChildren()) CollectLimbs(*c, out);
}

}  // namespace

// Arguments: figures, in step (1), out of step (0) or a frame apart (2), limbs read back each
// frame (1) or not (0), joints posed (1) or not (0: a world that draws nothing).
static void BM_PoseFigures(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const int count = static_cast<int>(state.range(0));
    const bool inStep = state.range(1) == 1, frameApart = state.range(1) == 2, seen = state.range(2) != 0;
    World world;
    JointPosing::Of(world).m_On = state.range(3) != 0;
    std::vector<Transform*> limbs;
    for (int i = 0; i < count; ++i) {
        GameObject* go = Instantiate(TemplateRef("StickFigure"), vec3(static_cast<float>(i % 10), 0, static_cast<float>(i / 10)), kIdentityRotation);
        if (!go) {
            state.SkipWithError("no StickFigure template");
            return;
        }
        if (frameApart) world.RunFrame(1.f / 60);
        else if (!inStep) go->GetComponent<Animator>()->Play("Run", static_cast<float>(i) / static_cast<float>(count));
        CollectLimbs(go->GetTransform(), limbs);
    }
    world.RunFrame(1.f / 60);
    float sink = 0;
    for (auto _ : state) {
        world.RunFrame(1.f / 60);
        if (seen)
            for (Transform* t : limbs) sink += t->LocalToWorld()[3].y;
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * count);
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_PoseFigures)
    ->ArgNames({"figures", "in_step", "seen", "posed"})
    ->Args({40, 1, 0, 1})
    ->Args({40, 0, 0, 1})
    ->Args({40, 1, 1, 1})
    ->Args({40, 0, 1, 1})
    ->Args({40, 2, 0, 1})
    ->Args({160, 2, 0, 1})
    ->Args({160, 0, 0, 1})
    ->Args({1000, 0, 0, 1})
    ->Args({1000, 1, 0, 1})
    ->Args({160, 2, 0, 0})
    ->Args({1000, 0, 0, 0})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
