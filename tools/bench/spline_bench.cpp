// Spline and path follower costs: evaluation at a distance, nearest point to a position (from
// scratch, from a hint, the eight corners of the bot's footprint, and the full scan it must
// match), the side of a distance a ball lies on, one follower frame, and building a road-length
// spline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplinePath.h"

using namespace engine;

namespace {

// A level-like track: 40 control points 8 units apart, bending left and right.
std::vector<vec3> Track() {
    std::vector<vec3> pts;
    for (int i = 0; i < 40; ++i) pts.push_back({6.f * std::sin(static_cast<float>(i) * 0.7f), 0, 8.f * static_cast<float>(i)});
    return pts;
}

void BM_SplineBuild(benchmark::State& state) {
    const auto pts = Track();
    for (auto _ : state) {
        Spline s(pts, false);
        benchmark::DoNotOptimize(s.GetLength());
    }
}
BENCHMARK(BM_SplineBuild);

void BM_SplineEvaluate(benchmark::State& state) {
    Spline s(Track(), false);
    float d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.Evaluate(d));
        d += 0.731f;
        if (d > s.GetLength()) d -= s.GetLength();
    }
}
BENCHMARK(BM_SplineEvaluate);

void BM_SplineProject(benchmark::State& state) {
    Spline s(Track(), false);
    float z = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.Project({2.5f, 0.5f, z}));
        z += 1.37f;
        if (z > 312) z = 0;
    }
}
BENCHMARK(BM_SplineProject);

// A thing beside the road that moves on a little each frame, projected from where it was.
void BM_SplineProjectNear(benchmark::State& state) {
    Spline s(Track(), false);
    float z = 0, last = 0;
    for (auto _ : state) {
        const SplineSample at = s.ProjectNear({2.5f, 0.5f, z}, last);
        last = at.distance;
        benchmark::DoNotOptimize(at);
        z += 0.137f;
        if (z > 312) z = 0;
    }
}
BENCHMARK(BM_SplineProjectNear);

// The bot's footprint each frame: the eight corners of the army's box (2.2 x 1.6 x 2.2, steered
// across the road and turned up to 20 degrees), each found from the one before, as the track
// view measures them.
void BM_SplineProjectBoxCorners(benchmark::State& state) {
    Spline s(Track(), false);
    const vec3 half(1.1f, 0.8f, 1.1f);
    float d = 5, phase = 0, last = 5;
    for (auto _ : state) {
        const SplineSample at = s.Evaluate(d);
        const float side = 3.5f * std::sin(phase);
        const vec3 centre = at.position + side * at.Right() + 0.8f * at.up;
        const quat rotation = at.Rotation() * glm::angleAxis(glm::radians(20.f * std::cos(phase)), axis::Up);
        float hint = last, lo = 1e9f;
        for (int corner = 0; corner < 8; ++corner) {
            const vec3 local((corner & 1 ? 1.f : -1.f) * half.x, (corner & 2 ? 1.f : -1.f) * half.y, (corner & 4 ? 1.f : -1.f) * half.z);
            const SplineSample p = s.ProjectNear(centre + rotation * local, hint);
            hint = p.distance;
            lo = std::min(lo, p.distance);
            benchmark::DoNotOptimize(p);
        }
        last = lo;
        d += 0.125f;
        phase += 0.03f;
        if (d > s.GetLength() - 5) d = last = 5;
    }
}
BENCHMARK(BM_SplineProjectBoxCorners);

// Whether a thing well behind is still behind (what lets the bot skip measuring it).
void BM_SplineSideOf(benchmark::State& state) {
    Spline s(Track(), false);
    float z = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.SideOf({2.5f, 0.5f, z}, 1.f, z + 15.f, z));
        z += 0.137f;
        if (z > 290) z = 0;
    }
}
BENCHMARK(BM_SplineSideOf);

// The reference every search must match: every chord measured.
void BM_SplineProjectFullScan(benchmark::State& state) {
    Spline s(Track(), false);
    float z = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.ProjectByFullScan({2.5f, 0.5f, z}));
        z += 1.37f;
        if (z > 312) z = 0;
    }
}
BENCHMARK(BM_SplineProjectFullScan);

void BM_PathFollowerFrame(benchmark::State& state) {
    WorldScope world;
    auto* path = GameObject::Create("Track")->AddComponent<SplinePath>();
    path->m_Points = Track();
    auto* follower = GameObject::Create("Runner")->AddComponent<PathFollower>();
    follower->m_EndBehaviour = PathEndBehaviour::Loop;
    follower->SetPath(path);
    follower->SetSpeed(7.5f);
    follower->SetOffsetRadius(0.5f);
    for (auto _ : state) follower->Advance(1.f / 60.f);
}
BENCHMARK(BM_PathFollowerFrame);

}  // namespace

BENCHMARK_MAIN();
