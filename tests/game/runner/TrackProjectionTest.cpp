// The shipped tracks, projected as the game projects onto them: the bounding-tree search and a
// search from a hint (where a moving thing was last frame) find exactly the point a scan of every
// chord finds, beside the road, above it, past both ends, and between two parts of a bending
// track that come near each other; a track frame with its curve pinned answers as the frame.
#include <gtest/gtest.h>

#include <cmath>

#include "data/Remote/RemoteVariables.h"
#include "engine/core/SceneManager.h"
#include "engine/spline/SplinePath.h"
#include "game/runner/RunnerKit.h"
#include "runner/Track/RunnerGenerator.h"
#include "runner/Track/TrackFrame.h"

using namespace Vorlek;
using namespace Vorlek::RunnerGenerator;

namespace {

class TrackProjectionTest : public runnertest::RunnerTestWorld {};

struct Mismatches {
    int count = 0;
    std::string first;
    void Check(bool same, const std::string& what) {
        if (same) return;
        if (count++ == 0) first = what;
    }
};

}  // namespace

TEST_F(TrackProjectionTest, EveryShippedTrackProjectsFromAHintAsByAFullScan) {
    for (const std::string& level : Remote().m_LevelOrderData.m_LevelList) {
        SCOPED_TRACE(level);
        ASSERT_NE(World().GetScenes().LoadNow(level, engine::LoadSceneMode::Single), nullptr);
        auto* generator = engine::FindObjectOfType<Vorlek::RunnerGenerator::RunnerGenerator>();
        ASSERT_NE(generator, nullptr);
        ASSERT_NE(generator->m_Path.Get(), nullptr);
        const engine::Spline& s = generator->m_Path->GetSpline();
        const TrackFrame track(generator->m_Path.Get());
        const TrackFrame pinned = track.Pinned();  // the curve taken once, as the bot's look takes it
        const float length = s.GetLength();
        Mismatches wrong;
        int compared = 0;
        auto check = [&](const engine::vec3& q, float near, const char* where) {
            const engine::SplineSample full = s.ProjectByFullScan(q);
            const std::string what = std::string(where) + " near " + std::to_string(near);
            wrong.Check(s.Project(q) == full, what);
            for (float hint : {full.distance, near + 3.f, near - 8.f, 0.f, length, length * 0.5f})
                wrong.Check(s.ProjectNear(q, hint) == full, what + ", hint " + std::to_string(hint));
            const TrackPoint plain = track.ToTrack(q), hinted = track.ToTrack(q, near + 1.f);
            wrong.Check(plain.distance == hinted.distance && plain.offset == hinted.offset && plain.height == hinted.height, what + ", track frame");
            const TrackPoint fromPinned = pinned.ToTrack(q, near + 1.f);
            wrong.Check(plain.distance == fromPinned.distance && plain.offset == fromPinned.offset && plain.height == fromPinned.height, what + ", pinned");
            wrong.Check(track.SideOf(q, 1.f, near + 5.f, near) == pinned.SideOf(q, 1.f, near + 5.f, near), what + ", side, pinned");
            ++compared;
        };
        for (float d = -4; d <= length + 4; d += 1.1f) {
            const engine::SplineSample on = s.Evaluate(d);
            const engine::vec3 base = d < 0 || d > length ? on.position + (d < 0 ? d : d - length) * on.tangent : on.position;
            for (const float offset : {-6.f, -2.5f, 0.f, 1.5f, 4.f})
                for (const float height : {0.f, 1.2f}) check(base + offset * on.Right() + height * on.up, d, "beside the road");
        }
        // Midway between parts of the road a third and a half of its length apart, which on a
        // bending track are sometimes closer to each other in space than to anything between.
        for (float d = 0; d < length; d += 2.3f)
            for (const float apart : {length / 3, length / 2})
                check(0.5f * (s.GetPosition(d) + s.GetPosition(std::fmod(d + apart, length))), d, "between two parts");
        EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
        EXPECT_GT(compared, 1000);
    }
    // Without a path both are the straight road along +z.
    const TrackPoint straight = TrackFrame().Pinned().ToTrack({1.5f, 0.5f, 7});
    EXPECT_EQ(straight.distance, 7);
    EXPECT_EQ(straight.offset, 1.5f);
    EXPECT_EQ(straight.height, 0.5f);
}
