/*
 * Generates the built-in shapes in code and keeps one shared mesh of each per world.
 * GetPrimitiveMesh builds a shape the first time it is asked for, then attaches coarser variants
 * whose size limits come from the finished mesh's bounds. Sphere, capsule and the cylinder's wall
 * go through one builder that sweeps a stack of rings round the y axis, while cube, plane and quad
 * lay out their corners directly.
 */
#include "engine/render/Primitives.h"

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/internal/MeshBuild.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// In the order of PrimitiveType: PrimitiveFromName casts the index found here to the enum, and
// PrimitiveName indexes with the enum value.
constexpr std::array<std::string_view, 6> kNames = {"cube", "sphere", "capsule", "cylinder", "plane", "quad"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // std::tolower is undefined for negative values, which a plain char beyond ASCII can hold,
    // hence the casts.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Each face has its own four vertices, 24 in all, because a corner shared by three faces could
// hold only one normal and the edges would shade as if rounded.
MeshData BuildCube() {
    MeshData m;
    struct Face {
        vec3 n, u, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        const vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const vec2& c : corners) {
            // Half the sum of the normal and the two edge directions: on the +x face, corner (-1,
            // -1) gives (0.5, -0.5, -0.5) with uv (0, 0).
            m.positions.push_back(0.5f * (f.n + c.x * f.u + c.y * f.v));
            m.normals.push_back(f.n);
            m.uvs.push_back(c * 0.5f + 0.5f);
        }
        render_internal::AddQuad(m, base, base + 1, base + 2, base + 3);
    }
    return m;
}

/// Latitude rings: each ring is (height, ring radius, normal's y and radial part).
struct Ring {
    // The normal is held apart from the radius because the two differ: at a sphere's pole the
    // radius is 0 yet the normal still points along y.
    float y, radius, ny, nr;
};

// Needs at least two rings, as v divides by their count less one. v falls from 1 on the first ring
// to 0 on the last by ring number, not by height.
MeshData BuildRings(const std::vector<Ring>& rings, int segments) {
    MeshData m;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        // One vertex more than there are segments: the last repeats the first position with u = 1,
        // so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::sin(a), cz = std::cos(a);
            m.positions.push_back({cx * rings[r].radius, rings[r].y, cz * rings[r].radius});
            m.normals.push_back(glm::normalize(vec3(cx * rings[r].nr, rings[r].ny, cz * rings[r].nr)));
            m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), 1.f - static_cast<float>(r) / static_cast<float>(rings.size() - 1)});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With 24 segments the stride is 25, so ring 1, segment 2 joins vertices 27, 28, 53
            // and 52.
            const std::uint32_t a = r * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
            render_internal::AddQuad(m, a, b, c, d);
        }
    return m;
}

// phi is measured from +y: 0 is the top pole, pi / 2 the equator, pi the bottom pole. Both ends
// are included, so steps + 1 rings come back.
std::vector<Ring> HemisphereRings(float centreY, float radius, float fromAngle, float toAngle, int steps) {
    std::vector<Ring> rings;
    for (int i = 0; i <= steps; ++i) {
        const float phi = fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / static_cast<float>(steps);
        rings.push_back({centreY + radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    return rings;
}

MeshData BuildSphere(int segments, int rings) { return BuildRings(HemisphereRings(0, 0.5f, 0, kPi, rings), segments); }

// The equator occurs twice, at y 0.5 and y -0.5, and the quads between those two rings form the
// straight wall. With caps of radius 0.5 the shape spans y from 1 to -1.
MeshData BuildCapsule(int segments, int capRings) {
    std::vector<Ring> rings = HemisphereRings(0.5f, 0.5f, 0, kPi / 2, capRings);
    const std::vector<Ring> bottom = HemisphereRings(-0.5f, 0.5f, kPi / 2, kPi, capRings);
    rings.insert(rings.end(), bottom.begin(), bottom.end());
    return BuildRings(rings, segments);
}

// Appends to a mesh that may already have vertices, so indices count from centre. The rim is made
// afresh, not shared with the wall, because its normals point along y instead of outwards.
void AddDisc(MeshData& m, float y, float ny, int segments) {
    const auto centre = static_cast<std::uint32_t>(m.positions.size());
    m.positions.push_back({0, y, 0});
    m.normals.push_back({0, ny, 0});
    m.uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.positions.push_back({0.5f * std::sin(a), y, 0.5f * std::cos(a)});
        m.normals.push_back({0, ny, 0});
        m.uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) render_internal::AddTriangle(m, centre, centre + 1 + s, centre + 2 + s);
}

MeshData BuildCylinder(int segments) {
    MeshData m = BuildRings({{1, 0.5f, 0, 1}, {-1, 0.5f, 0, 1}}, segments);
    AddDisc(m, 1, 1, segments);
    AddDisc(m, -1, -1, segments);
    return m;
}

// n cells a side need n + 1 vertices a side: 10 cells make 121 vertices, 1 unit apart, from -5 to
// 5.
MeshData BuildPlane(int n) {
    MeshData m;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float cell = 10.f / static_cast<float>(n);
            m.positions.push_back({static_cast<float>(x) * cell - 5.f, 0, static_cast<float>(z) * cell - 5.f});
            m.normals.push_back(axis::Up);
            m.uvs.push_back({static_cast<float>(x) / static_cast<float>(n), static_cast<float>(z) / static_cast<float>(n)});
        }
    const auto cells = static_cast<std::uint32_t>(n);
    for (std::uint32_t z = 0; z < cells; ++z)
        for (std::uint32_t x = 0; x < cells; ++x) {
            // A row holds cells + 1 vertices: for 10 cells, x 2 and z 1 give a = 13 and the
            // corners 13, 14, 25, 24.
            const std::uint32_t a = z * (cells + 1) + x;
            render_internal::AddQuad(m, a, a + 1, a + cells + 2, a + cells + 1);
        }
    return m;
}

MeshData BuildQuad() {
    MeshData m;
    m.positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m.normals.assign(4, vec3(0, 0, -1));
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    render_internal::AddQuad(m, 0, 1, 2, 3);
    return m;
}

/// The full-detail tessellations: what every shape looks like up close.
constexpr int kRoundSegments = 24, kSphereRings = 16, kCapsuleCapRings = 8, kPlaneCells = 10;

/// How far (in pixels) a coarser outline may stray from the full one on screen.
constexpr float kMaxOutlineError = 0.5f;

/// The largest on-screen radius of the bounding sphere at which a round surface of radius
/// `round`, tessellated in steps of `stepRadians`, still keeps its outline within
/// kMaxOutlineError of the true curve (a chord's sagitta is r (1 - cos(step / 2))).
float MaxScreenRadius(float boundsRadius, float round, float stepRadians) {
    // On screen the gap is scaled by the screen radius over boundsRadius, and this is that
    // relation solved for the screen radius. With both radii 0.5, 16 segments (a step of 0.393)
    // are good up to about 26 pixels, and 6 segments up to about 3.7.
    return kMaxOutlineError * boundsRadius / (round * (1.f - std::cos(stepRadians * 0.5f)));
}

float Step(int divisions, float arc) { return arc / static_cast<float>(divisions); }

// Holds the coarser variants only, finest first, so for the round shapes the limits shrink down
// the list.
std::vector<MeshLod> BuildLods(PrimitiveType type, float boundsRadius) {
    std::vector<MeshLod> lods;
    auto add = [&](MeshData data, float step, float round) {
        lods.push_back({Mesh::Create(std::move(data)), MaxScreenRadius(boundsRadius, round, step)});
    };
    switch (type) {
        case PrimitiveType::Sphere:
            // The wider of the two steps, round the axis or from pole to pole, leaves the larger
            // gap and so sets the limit. For 16 by 10 they are 0.393 and 0.314.
            for (auto [segments, rings] : {std::pair{16, 10}, {12, 8}, {8, 6}, {6, 4}})
                add(BuildSphere(segments, rings), std::max(Step(segments, 2 * kPi), Step(rings, kPi)), 0.5f);
            break;
        case PrimitiveType::Capsule:
            // A cap spans a quarter turn, so its rings divide pi / 2 where the sphere's divide pi.
            for (auto [segments, rings] : {std::pair{16, 5}, {12, 4}, {8, 3}, {6, 2}})
                add(BuildCapsule(segments, rings), std::max(Step(segments, 2 * kPi), Step(rings, kPi / 2)), 0.5f);
            break;
        case PrimitiveType::Cylinder:
            for (int segments : {16, 12, 8, 6}) add(BuildCylinder(segments), Step(segments, 2 * kPi), 0.5f);
            break;
        case PrimitiveType::Plane: {
            // Flat: one cell draws exactly what ten by ten do, at any size.
            lods.push_back({Mesh::Create(BuildPlane(1)), std::numeric_limits<float>::max()});
            break;
        }
        // Flat faces of two triangles each leave nothing to coarsen, so the list stays empty.
        case PrimitiveType::Cube:
        case PrimitiveType::Quad: break;
    }
    return lods;
}

// Slots are indexed by PrimitiveType, so the array must be as long as the enum; each stays null
// until its shape is first used.
struct PrimitiveCache {
    std::shared_ptr<Mesh> meshes[6];
};

}  // namespace

std::optional<PrimitiveType> PrimitiveFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (EqualsIgnoreCase(name, kNames[i])) return static_cast<PrimitiveType>(i);
    return std::nullopt;
}

std::string_view PrimitiveName(PrimitiveType type) { return kNames[static_cast<std::size_t>(type)]; }

MeshData BuildPrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube: return BuildCube();
        case PrimitiveType::Sphere: return BuildSphere(kRoundSegments, kSphereRings);
        case PrimitiveType::Capsule: return BuildCapsule(kRoundSegments, kCapsuleCapRings);
        case PrimitiveType::Cylinder: return BuildCylinder(kRoundSegments);
        case PrimitiveType::Plane: return BuildPlane(kPlaneCells);
        case PrimitiveType::Quad: return BuildQuad();
    }
    // Reached only by a value outside the enum, which yields an empty mesh.
    return {};
}

std::shared_ptr<Mesh> GetPrimitiveMesh(PrimitiveType type) {
    // A reference, so the assignment below fills the cache itself and later calls skip the build.
    auto& slot = World::Current().Statics<PrimitiveCache>().meshes[static_cast<std::size_t>(type)];
    if (!slot) {
        slot = Mesh::Create(BuildPrimitive(type));
        slot->SetLods(BuildLods(type, slot->GetBoundsRadius()));
    }
    return slot;
}

// Only adds the message: the caller still gets nothing for an unknown name and must handle it. The
// shapes in the text are typed by hand, so a new one has to be added here as well as in kNames.
std::optional<PrimitiveType> PrimitiveFromName(std::string_view name, std::string_view kind, const Component& owner) {
    const auto type = PrimitiveFromName(name);
    if (!type) Log::Error(std::string(kind) + " on " + owner.DebugPath() + ": no primitive mesh named \"" + std::string(name) + "\" (cube, sphere, capsule, cylinder, plane, quad)");
    return type;
}

}  // namespace engine
