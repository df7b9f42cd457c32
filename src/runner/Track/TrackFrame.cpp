/*
 * Converts between world positions and track positions, on a curved path or on a straight track
 * along +z. Questions go through Curve(), which picks the pinned curve, else the path's present
 * one, else null for the straight track, where the axes are simply renamed. Across and the static
 * ToWorld are each other's counterpart: one measures along a sample's right and up axes, the other
 * adds the same amounts back.
 */
#include "runner/Track/TrackFrame.h"

#include <cmath>

#include "core/Managers/LevelManager.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/SplinePath.h"
#include "runner/Runner.h"

namespace Vorlek::RunnerGenerator {

// The Ref member takes a non-const pointer, hence the cast; the path is still handed out as const
// only.
TrackFrame::TrackFrame(const engine::SplinePath* path) : m_Path(const_cast<engine::SplinePath*>(path)) {
    // An invalid path is treated as no path, so later calls use the straight track.
    if (m_Path && !m_Path->IsValid()) m_Path = nullptr;
}

TrackFrame TrackFrame::OfLevel() {
    const Managers::LevelManager* level = Managers::LevelManager::Instance();
    const Runner* runner = level ? level->m_Runner.Get() : nullptr;
    const engine::PathFollower* follower = runner ? runner->m_SplineController.Get() : nullptr;
    return TrackFrame(follower ? follower->GetPath() : nullptr);
}

TrackFrame TrackFrame::Pinned() const {
    TrackFrame pinned = *this;
    // Pinning an already pinned frame keeps the same curve. On the straight track the pin stays
    // null, which changes nothing.
    pinned.m_Pinned = Curve();
    return pinned;
}

const engine::Spline* TrackFrame::Curve() const {
    if (m_Pinned) return m_Pinned;
    const engine::SplinePath* path = m_Path.Get();
    return path ? &path->GetSpline() : nullptr;
}

engine::SplineSample TrackFrame::SampleAt(float distance) const {
    if (const engine::Spline* curve = Curve()) return curve->Evaluate(distance);
    // Only position and distance are set; the orientation is whatever a default SplineSample has.
    engine::SplineSample straight;
    straight.position = {0, 0, distance};
    straight.distance = distance;
    return straight;
}

namespace {

// The part of d along the path is dropped. A point 3 to the right of the sample and 1 above it
// gives {s.distance, 3, 1}.
TrackPoint Across(const engine::vec3& world, const engine::SplineSample& s) {
    const engine::vec3 d = world - s.position;
    return {s.distance, glm::dot(d, s.Right()), glm::dot(d, s.up)};
}

}  // namespace

TrackPoint TrackFrame::ToTrack(const engine::vec3& world) const {
    const engine::Spline* curve = Curve();
    // World (2, 1, 30) becomes distance 30, offset 2, height 1.
    if (!curve) return {world.z, world.x, world.y};
    return Across(world, curve->Project(world));
}

TrackPoint TrackFrame::ToTrack(const engine::vec3& world, float hintDistance) const {
    const engine::Spline* curve = Curve();
    if (!curve) return {world.z, world.x, world.y};
    return Across(world, curve->ProjectNear(world, hintDistance));
}

engine::SplineSide TrackFrame::SideOf(const engine::vec3& centre, float radius, float distance, float hintDistance) const {
    if (const engine::Spline* curve = Curve()) return curve->SideOf(centre, radius, distance, hintDistance);
    // The straight track: distance is z. The guard keeps the answer past the rounding of points
    // taken around the centre.
    const float guard = 0.01f + 1e-4f * std::abs(distance);
    // At distance 100 the guard is 0.01 + 0.01 = 0.02. With radius 1, a centre at z 98.9 reaches
    // 99.92 and is Before; at 98.99 it reaches 100.01, so the answer is Unknown.
    if (centre.z + radius + guard < distance) return engine::SplineSide::Before;
    if (centre.z - radius - guard > distance) return engine::SplineSide::After;
    return engine::SplineSide::Unknown;
}

engine::vec3 TrackFrame::ToWorld(const TrackPoint& point) const { return ToWorld(point, SampleAt(point.distance)); }

engine::vec3 TrackFrame::ToWorld(const TrackPoint& point, const engine::SplineSample& at) {
    return at.position + point.offset * at.Right() + point.height * at.up;
}

}  // namespace Vorlek::RunnerGenerator
