#pragma once
// Positions on the track in the track's own frame: distance along the path, sideways offset
// (to the right of the direction of travel) and height above the road. Level tracks curve, so
// whatever would be "world x" or "ahead in z" on a straight road is asked here instead.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplinePath.h"

namespace Vorlek::RunnerGenerator {

struct TrackPoint {
    float distance = 0;  // along the path from its start
    float offset = 0;    // sideways, positive to the right
    float height = 0;    // up from the road
};

/// The frame of one track. Without a path it is the straight track along +z through the
/// origin (distance = z, offset = x, height = y), so code written against it also runs on a
/// level without a track.
class TrackFrame {
public:
    TrackFrame() = default;
    explicit TrackFrame(const engine::SplinePath* path);
    /// The track the level's runner follows (LevelManager's runner and its path follower);
    /// the straight track when there is none.
    static TrackFrame OfLevel();

    bool HasPath() const { return static_cast<bool>(m_Path); }
    const engine::SplinePath* GetPath() const { return m_Path.Get(); }
    /// The same frame with its path's curve taken now, for a run of questions in which nothing
    /// can move or change the path (one look of the bot at its frame): the same answers, without
    /// the path checking its points and pose for changes at every question. Not to be kept past
    /// that run.
    TrackFrame Pinned() const;

    TrackPoint ToTrack(const engine::vec3& world) const;
    /// The same point as ToTrack, found faster when `hintDistance` is near its distance (where a
    /// moving thing was last frame): any hint gives ToTrack's answer.
    TrackPoint ToTrack(const engine::vec3& world, float hintDistance) const;
    /// Whether every point within `radius` of `centre` lies (as ToTrack finds it) before or after
    /// `distance` along the track, when that is certain without finding their track points;
    /// Unknown otherwise. `hintDistance` is where the ball was last seen.
    engine::SplineSide SideOf(const engine::vec3& centre, float radius, float distance, float hintDistance) const;
    engine::vec3 ToWorld(const TrackPoint& point) const;
    /// ToWorld with the road's frame at the point's distance already sampled (`at` is
    /// SampleAt(point.distance)): the same position without sampling the path again.
    static engine::vec3 ToWorld(const TrackPoint& point, const engine::SplineSample& at);
    /// The road's frame at a distance: looking along the path, up from the road.
    engine::SplineSample SampleAt(float distance) const;
    engine::quat RotationAt(float distance) const { return SampleAt(distance).Rotation(); }

private:
    /// The curve questions are asked of: the pinned one, else the path's as it is now; null on
    /// the straight track.
    const engine::Spline* Curve() const;

    engine::Ref<engine::SplinePath> m_Path;
    const engine::Spline* m_Pinned = nullptr;
};

}  // namespace Vorlek::RunnerGenerator
