#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

/// A flat strip of `width` along the polyline `centre`, facing `up` at each point (one entry per
/// point; a shorter list repeats its last entry, an empty one means world up). The strip's
/// u runs 0 (left) to 1 (right), v is the distance along the line in units of the width.
/// Fewer than two distinct points give an empty mesh. Roads and conveyors.
MeshData BuildRibbon(const std::vector<vec3>& centre, const std::vector<vec3>& up, float width);

/// A closed tube of `radius` with `sides` faces around (at least 3) along the polyline, capped at
/// both ends. Its rings are carried along the line without twisting. Side bars and rails.
MeshData BuildTube(const std::vector<vec3>& centre, float radius, int sides);

/// A smooth curve through `points` (Catmull-Rom, centripetal), `subdivisions` segments between
/// two points (at least 1). The result passes through every input point.
std::vector<vec3> SmoothPolyline(const std::vector<vec3>& points, int subdivisions);

}  // namespace engine
