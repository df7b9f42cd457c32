/*
 * Sweeps shapes along lines of points, as a flat ribbon or a round capped tube, and can first
 * smooth sparse points into a curve. Both builders drop repeated points, take a direction at each
 * one left, place a row of vertices across the line there and join neighbouring rows with quads.
 * Fewer than two distinct points give an empty mesh.
 */
#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/render/internal/MeshBuild.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

/// The points without consecutive repeats, with the index of each kept point in the input.
void DistinctPoints(const std::vector<vec3>& in, std::vector<vec3>& out, std::vector<std::size_t>& source) {
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Compares with the last kept point, not the previous input, so many tiny steps still add
        // up to a kept one. A line that returns to an earlier point keeps it.
        if (!out.empty() && glm::distance(out.back(), in[i]) < 1e-5f) continue;
        out.push_back(in[i]);
        source.push_back(i);
    }
}

// Direction from the previous point to the next, one-sided at the ends, so a corner gets a heading
// between its two sides: (0,0,0), (0,0,1), (1,0,1) give (0.707, 0, 0.707) in the middle. Needs at
// least two points.
vec3 TangentAt(const std::vector<vec3>& p, std::size_t i) {
    const std::size_t a = i == 0 ? 0 : i - 1;
    const std::size_t b = std::min(i + 1, p.size() - 1);
    return glm::normalize(p[b] - p[a]);
}

// Removes from the hint its part along t, which must be of unit length. Close to vertical, Up
// would leave almost nothing to normalize, so Right is used.
vec3 AnyPerpendicular(const vec3& t) {
    const vec3 hint = std::abs(t.y) < 0.99f ? axis::Up : axis::Right;
    return glm::normalize(hint - t * glm::dot(hint, t));
}

}  // namespace

MeshData BuildRibbon(const std::vector<vec3>& centre, const std::vector<vec3>& up, float width) {
    MeshData m;
    std::vector<vec3> p;
    std::vector<std::size_t> source;
    DistinctPoints(centre, p, source);
    if (p.size() < 2) return m;
    const float half = 0.5f * width;
    // v counts ribbon widths, so a texture keeps its proportions: at width 4, 8 units along the
    // line give v = 2.
    const float vScale = width > 1e-6f ? 1.f / width : 1.f;
    vec3 lastSide = axis::Right;
    float travelled = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const vec3 t = TangentAt(p, i);
        // up matches the input points, so it is looked up by original index; a list that is too
        // short repeats its last entry.
        const vec3 u = up.empty() ? axis::Up : up[std::min(source[i], up.size() - 1)];
        vec3 side = glm::cross(u, t);  // the world's right of a line running along t
        const float len = glm::length(side);
        // Where up runs along the line there is no sideways direction, so the previous point's
        // side is carried on.
        side = len > 1e-5f ? side / len : lastSide;
        lastSide = side;
        const vec3 n = glm::normalize(glm::cross(t, side));
        if (i > 0) travelled += glm::distance(p[i - 1], p[i]);
        m.positions.push_back(p[i] - side * half);
        m.positions.push_back(p[i] + side * half);
        m.normals.push_back(n);
        m.normals.push_back(n);
        m.uvs.push_back({0, travelled * vScale});
        m.uvs.push_back({1, travelled * vScale});
    }
    for (std::uint32_t i = 0; i + 1 < p.size(); ++i) {
        const std::uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        render_internal::AddQuad(m, l0, l1, r1, r0);
    }
    return m;
}

MeshData BuildTube(const std::vector<vec3>& centre, float radius, int sides) {
    MeshData m;
    std::vector<vec3> p;
    std::vector<std::size_t> source;
    DistinctPoints(centre, p, source);
    if (p.size() < 2) return m;
    sides = std::max(3, sides);
    // Each ring repeats its first vertex at the end so that u reaches 1: 12 sides make 13
    // vertices.
    const auto stride = static_cast<std::uint32_t>(sides + 1);

    vec3 prevT = TangentAt(p, 0);
    vec3 normal = AnyPerpendicular(prevT);
    float travelled = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const vec3 t = TangentAt(p, i);
        // Parallel transport: turn the ring's frame by the turn of the line, so it never twists.
        if (glm::dot(prevT, t) < 0.9999f) normal = glm::rotation(prevT, t) * normal;
        // Turns under about 0.8 degrees skip the rotation above, so the normal is squared up
        // against t at each point, which also removes rounding drift.
        normal = glm::normalize(normal - t * glm::dot(normal, t));
        prevT = t;
        const vec3 binormal = glm::cross(t, normal);
        if (i > 0) travelled += glm::distance(p[i - 1], p[i]);
        for (int s = 0; s <= sides; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
            const vec3 dir = std::cos(a) * normal + std::sin(a) * binormal;
            m.positions.push_back(p[i] + dir * radius);
            m.normals.push_back(dir);
            m.uvs.push_back({static_cast<float>(s) / static_cast<float>(sides), travelled});
        }
    }
    for (std::uint32_t i = 0; i + 1 < p.size(); ++i)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
            const std::uint32_t a = i * stride + s;
            render_internal::AddQuad(m, a, a + 1, a + stride + 1, a + stride);
        }

    // Caps: a fan over a copy of each end ring, facing out of the tube.
    auto cap = [&m, stride](std::uint32_t ringStart, const vec3& c, const vec3& n) {
        // A cap's normals point along the line, so it copies the ring's positions and cannot reuse
        // its vertices. The copy includes the repeated vertex, so the fan closes without wrapping
        // round.
        const auto centreIndex = static_cast<std::uint32_t>(m.positions.size());
        m.positions.push_back(c);
        m.normals.push_back(n);
        m.uvs.push_back({0.5f, 0.5f});
        for (std::uint32_t s = 0; s < stride; ++s) {
            m.positions.push_back(m.positions[ringStart + s]);
            m.normals.push_back(n);
            m.uvs.push_back({0.5f, 0.5f});
        }
        for (std::uint32_t s = 0; s + 1 < stride; ++s) render_internal::AddTriangle(m, centreIndex, centreIndex + 1 + s, centreIndex + 2 + s);
    };
    cap(0, p.front(), -TangentAt(p, 0));
    // Rings sit at the front of the vertex list, the last one at (points - 1) * stride, which is
    // why the caps are added after them.
    cap(static_cast<std::uint32_t>((p.size() - 1) * stride), p.back(), TangentAt(p, p.size() - 1));
    return m;
}

// A Catmull-Rom curve through each distinct point, giving (points - 1) * subdivisions + 1 points:
// 4 points at 8 make 25. With fewer than three points or a single subdivision the distinct points
// come back unsmoothed.
std::vector<vec3> SmoothPolyline(const std::vector<vec3>& points, int subdivisions) {
    std::vector<vec3> p;
    std::vector<std::size_t> source;
    DistinctPoints(points, p, source);
    if (p.size() < 3 || subdivisions <= 1) return p;
    std::vector<vec3> out;
    out.reserve((p.size() - 1) * static_cast<std::size_t>(subdivisions) + 1);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const vec3 p1 = p[i], p2 = p[i + 1];
        // An end has no outer neighbour, so the inner one is mirrored through it: points at 0 and
        // 1 give -1.
        const vec3 p0 = i == 0 ? 2.f * p1 - p2 : p[i - 1];
        const vec3 p3 = i + 2 < p.size() ? p[i + 2] : 2.f * p2 - p1;
        // Centripetal knots (alpha 0.5) keep the curve from looping at sharp corners.
        const float t0 = 0;
        // Knots lie the square root of the distance apart: 2 for points 4 units apart. The floor
        // keeps the divisors below above zero.
        const float t1 = t0 + std::max(std::sqrt(glm::distance(p0, p1)), 1e-4f);
        const float t2 = t1 + std::max(std::sqrt(glm::distance(p1, p2)), 1e-4f);
        const float t3 = t2 + std::max(std::sqrt(glm::distance(p2, p3)), 1e-4f);
        for (int s = 0; s < subdivisions; ++s) {
            // s stops before subdivisions because this segment's end is the next one's start. At s
            // = 0, t equals t1 and the blends reduce to p1, so the curve meets the authored point.
            const float t = t1 + (t2 - t1) * static_cast<float>(s) / static_cast<float>(subdivisions);
            const vec3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
            const vec3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
            const vec3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
            const vec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
            const vec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
            out.push_back((t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2);
        }
    }
    // No segment emits its own end, so the final point is added here.
    out.push_back(p.back());
    return out;
}

}  // namespace engine
