// Physics costs at the busiest moments of a level: one physics step while 300 bullets sphere-cast
// against 400 static and 50 moving colliders, and the trigger bookkeeping of 200 overlapping pairs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

GameObject* MakeBox(const vec3& position, const vec3& size, bool trigger = false) {
    GameObject* go = GameObject::Create("Box");
    go->GetTransform().SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return go;
}

/// A level's track at the clash: the road, 400 static colliders (gates, obstacles, coins, walls),
/// 30 obstacles swinging sideways by their transforms, 20 soldiers as dynamic bodies on the road.
struct BusyTrack {
    std::vector<GameObject*> swingers;
    std::vector<vec3> bullets;
    std::vector<RaycastHit> hits;

    /// `sections` copies of the static content one after the other along the track; only the
    /// first is where the action is (more content further on must not make a step dearer).
    explicit BusyTrack(int sections = 1) {
        MakeBox({0, -0.5f, 100}, {12, 1, 220});
        for (int section = 0; section < sections; ++section)
            for (int i = 0; i < 399; ++i) {
                const float z = 2.f + 0.5f * static_cast<float>(i) + 220.f * static_cast<float>(section);
                const float x = -4.5f + static_cast<float>((i * 7) % 10);
                const bool coin = i % 4 == 0;
                MakeBox({x, coin ? 0.5f : 1.f, z}, coin ? vec3(0.4f) : vec3(1, 2, 0.3f), coin);
            }
        for (int i = 0; i < 30; ++i) swingers.push_back(MakeBox({0, 1, 5.f + 6.f * static_cast<float>(i)}, {1, 2, 1}));
        for (int i = 0; i < 20; ++i) {
            GameObject* soldier = MakeBox({-5.5f + 0.55f * static_cast<float>(i % 20), 0.5f, 1.f + 9.f * static_cast<float>(i)}, {0.5f, 1, 0.5f});
            soldier->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
        }
        for (int i = 0; i < 300; ++i)
            bullets.push_back({-4.f + 0.027f * static_cast<float>(i), 1.f, 0.6f * static_cast<float>(i)});
        hits.reserve(1);
        // Let the soldiers settle and the pairs form.
        for (int i = 0; i < 20; ++i) PhysicsWorld::Get().FixedStep(kDt);
    }

    /// What one physics step of the game asks for: obstacles move (their every-step hooks), every
    /// bullet casts its way forward, then the simulation step with its callbacks.
    int Step(int frame) {
        const float t = static_cast<float>(frame) * kDt;
        for (std::size_t i = 0; i < swingers.size(); ++i) {
            Transform& tr = swingers[i]->GetTransform();
            const vec3 p = tr.GetPosition();
            tr.SetPosition({3.5f * std::sin(t * 3 + static_cast<float>(i)), p.y, p.z});
        }
        int hitCount = 0;
        RaycastHit hit;
        for (vec3& b : bullets) {
            if (Physics::SphereCast(b, 0.1f, axis::Forward, hit, 40 * kDt, Physics::kAllLayers)) {
                ++hitCount;
                b.z -= 30;  // back to the gun, as a pooled bullet would be
            } else {
                b.z += 40 * kDt;
            }
            if (b.z > 200) b.z -= 200;
        }
        PhysicsWorld::Get().FixedStep(kDt);
        return hitCount;
    }
};

void BM_StepWith300SphereCasts(benchmark::State& state) {
    Log::SetConsoleLevel(LogKind::Error);
    World world;
    BusyTrack track;
    int frame = 0;
    long hits = 0;
    for (auto _ : state) hits += track.Step(frame++);
    state.counters["colliders"] = static_cast<double>(PhysicsWorld::Get().GetColliderCount());
    state.counters["hits/step"] = static_cast<double>(hits) / static_cast<double>(frame);
    state.counters["pairs"] = static_cast<double>(PhysicsWorld::Get().GetPairCount());
}
BENCHMARK(BM_StepWith300SphereCasts)->Unit(benchmark::kMicrosecond);

void BM_StepOnlyBusyTrack(benchmark::State& state) {
    Log::SetConsoleLevel(LogKind::Error);
    World world;
    BusyTrack track;
    track.bullets.clear();
    int frame = 0;
    for (auto _ : state) track.Step(frame++);
}
BENCHMARK(BM_StepOnlyBusyTrack)->Unit(benchmark::kMicrosecond);

/// The busy step on a track with 1, 4 or 16 times the static content (further along the track):
/// what costs is what moves and what the bullets meet, not what the level holds.
void BM_StepWith300SphereCastsLongTrack(benchmark::State& state) {
    Log::SetConsoleLevel(LogKind::Error);
    World world;
    BusyTrack track(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) track.Step(frame++);
    state.counters["colliders"] = static_cast<double>(PhysicsWorld::Get().GetColliderCount());
    state.counters["synced/step"] = static_cast<double>(PhysicsWorld::Get().GetSyncedColliderCount());
}
BENCHMARK(BM_StepWith300SphereCastsLongTrack)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(4)->Arg(16);

void BM_OneSphereCast(benchmark::State& state) {
    Log::SetConsoleLevel(LogKind::Error);
    World world;
    BusyTrack track;
    RaycastHit hit;
    std::size_t i = 0;
    for (auto _ : state) {
        const vec3& b = track.bullets[i++ % track.bullets.size()];
        benchmark::DoNotOptimize(Physics::SphereCast(b, 0.1f, axis::Forward, hit, 40 * kDt, Physics::kAllLayers));
    }
}
BENCHMARK(BM_OneSphereCast)->Unit(benchmark::kNanosecond);

}  // namespace

/// Counts the stays it hears, like a gate or coin that watches its overlaps.
class StayCounter : public Behaviour {
    RS_CLASS(StayCounter, Behaviour)
public:
    long stays = 0, enters = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

RS_REGISTER(StayCounter, "PhysicsBenchStayCounter") {}

namespace {

/// 200 trigger volumes, each overlapped by one solid: steady overlaps (stays every step), or
/// overlaps that start and end every other step (enters and exits).
void TriggerPairs(benchmark::State& state, bool churn) {
    Log::SetConsoleLevel(LogKind::Error);
    World world;
    std::vector<GameObject*> movers;
    for (int i = 0; i < 200; ++i) {
        const vec3 at{static_cast<float>(i % 20) * 3.f, 0, static_cast<float>(i / 20) * 3.f};
        MakeBox(at, vec3(1), true)->AddComponent<StayCounter>();
        movers.push_back(MakeBox(at + vec3(0.4f, 0, 0), vec3(0.5f)));
    }
    PhysicsWorld::Get().FixedStep(kDt);
    long frame = 0;
    for (auto _ : state) {
        if (churn) {
            const float dy = (frame++ % 2) ? 0.f : 1.5f;
            for (GameObject* m : movers) {
                const vec3 p = m->GetTransform().GetPosition();
                m->GetTransform().SetPosition({p.x, dy, p.z});
            }
        }
        PhysicsWorld::Get().FixedStep(kDt);
    }
    state.counters["pairs"] = static_cast<double>(PhysicsWorld::Get().GetPairCount());
}

void BM_Trigger200PairsSteady(benchmark::State& state) { TriggerPairs(state, false); }
void BM_Trigger200PairsChurning(benchmark::State& state) { TriggerPairs(state, true); }
BENCHMARK(BM_Trigger200PairsSteady)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Trigger200PairsChurning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
