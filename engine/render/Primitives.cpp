#include "engine/render/Primitives.h"

#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/internal/MeshBuild.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr std::array<std::string_view, 6> kNames = {"cube", "sphere", "capsule", "cylinder", "plane", "quad"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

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
    float y, radius, ny, nr;
};

MeshData BuildRings(const std::vector<Ring>& rings, int segments) {
    MeshData m;
    for (std::size_t r = 0; r < rings.size(); ++r) {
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
            const std::uint32_t a = r * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
            render_internal::AddQuad(m, a, b, c, d);
        }
    return m;
}

std::vector<Ring> HemisphereRings(float centreY, float radius, float fromAngle, float toAngle, int steps) {
    std::vector<Ring> rings;
    for (int i = 0; i <= steps; ++i) {
        const float phi = fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / static_cast<float>(steps);
        rings.push_back({centreY + radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    return rings;
}

MeshData BuildSphere() { return BuildRings(HemisphereRings(0, 0.5f, 0, kPi, 16), 24); }

MeshData BuildCapsule() {
    std::vector<Ring> rings = HemisphereRings(0.5f, 0.5f, 0, kPi / 2, 8);
    const std::vector<Ring> bottom = HemisphereRings(-0.5f, 0.5f, kPi / 2, kPi, 8);
    rings.insert(rings.end(), bottom.begin(), bottom.end());
    return BuildRings(rings, 24);
}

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

MeshData BuildCylinder() {
    MeshData m = BuildRings({{1, 0.5f, 0, 1}, {-1, 0.5f, 0, 1}}, 24);
    AddDisc(m, 1, 1, 24);
    AddDisc(m, -1, -1, 24);
    return m;
}

MeshData BuildPlane() {
    MeshData m;
    constexpr int n = 10;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            m.positions.push_back({static_cast<float>(x) - 5.f, 0, static_cast<float>(z) - 5.f});
            m.normals.push_back(axis::Up);
            m.uvs.push_back({static_cast<float>(x) / n, static_cast<float>(z) / n});
        }
    for (std::uint32_t z = 0; z < n; ++z)
        for (std::uint32_t x = 0; x < n; ++x) {
            const std::uint32_t a = z * (n + 1) + x;
            render_internal::AddQuad(m, a, a + 1, a + n + 2, a + n + 1);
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
        case PrimitiveType::Sphere: return BuildSphere();
        case PrimitiveType::Capsule: return BuildCapsule();
        case PrimitiveType::Cylinder: return BuildCylinder();
        case PrimitiveType::Plane: return BuildPlane();
        case PrimitiveType::Quad: return BuildQuad();
    }
    return {};
}

std::shared_ptr<Mesh> GetPrimitiveMesh(PrimitiveType type) {
    auto& slot = World::Current().Statics<PrimitiveCache>().meshes[static_cast<std::size_t>(type)];
    if (!slot) slot = Mesh::Create(BuildPrimitive(type));
    return slot;
}

}  // namespace engine
