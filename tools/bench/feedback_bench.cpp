// Costs of the game's feedback steps in a busy moment: many enemies hopping and pulsing at once
// (a position curve and a scale pulse each), and raycasters probing every frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Raycaster/Raycaster.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "feedbacks/VorlekFeedbackPosition.h"
#include "feedbacks/VorlekFeedbackScale.h"

using namespace Vorlek::Feedbacks;

namespace {
constexpr float kFrame = 1.f / 60.f;
}

// `range(0)` figures, each played once, then the 20 frames (1/3 s) of their hop and pulse.
static void BM_HopAndPulse(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    world.GetScenes().CreateScene("Bench");
    std::vector<engine::FeedbackPlayer*> players;
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject* go = engine::GameObject::Create("Enemy");
        go->GetTransform().SetPosition({static_cast<float>(i % 10), 0, static_cast<float>(i / 10)});
        auto* player = go->AddComponent<engine::FeedbackPlayer>();
        auto hop = std::make_unique<VorlekFeedbackPosition>();
        hop->AnimatePositionTargets.emplace_back(go);
        hop->Mode = VorlekFeedbackPosition::Modes::AlongCurve;
        hop->AnimateY = true;
        hop->AnimatePositionDuration = 0.3f;
        player->AddStep(std::move(hop));
        auto pulse = std::make_unique<VorlekFeedbackScale>();
        pulse->AnimateScaleTarget = &go->GetTransform();
        pulse->AnimateScaleDuration = 0.3f;
        player->AddStep(std::move(pulse));
        players.push_back(player);
    }
    world.RunFrame(kFrame);
    // The figures must really move: half way through a hop the first one is off the ground.
    players[0]->Play();
    for (int f = 0; f < 5; ++f) world.RunFrame(kFrame);
    if (players[0]->GetTransform().GetPosition().y == 0) state.SkipWithError("the hop did not move the figure");
    for (int f = 0; f < 20; ++f) world.RunFrame(kFrame);
    for (auto _ : state) {
        for (engine::FeedbackPlayer* p : players) p->Play();
        for (int f = 0; f < 20; ++f) world.RunFrame(kFrame);
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()) * 20);
}
BENCHMARK(BM_HopAndPulse)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// `range(0)` raycasters casting a line every frame into a row of walls (multiple mode).
static void BM_RaycastersEveryFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    world.GetScenes().CreateScene("Bench");
    for (int z = 2; z < 20; z += 4) {
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->GetTransform().SetPosition({0, 0, static_cast<float>(z)});
        wall->AddComponent<engine::BoxCollider>()->SetSize({40, 4, 0.2f});
    }
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject* eye = engine::GameObject::Create("Eye");
        eye->GetTransform().SetPosition({static_cast<float>(i % 20) - 10, 0, 0});
        eye->AddComponent<Vorlek::Plugins::Raycaster::Raycaster>()->m_MaxDistance = 30;
    }
    world.RunFrame(kFrame);
    for (auto _ : state) world.RunFrame(kFrame);
}
BENCHMARK(BM_RaycastersEveryFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
