#pragma once
// Helpers of the mesh builders: triangles are turned so that they face along their corners'
// normals, whatever order a builder lists the corners in.
#include "engine/render/Mesh.h"

namespace engine::render_internal {

inline void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    const vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(face, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

/// Corners in order around the quad.
inline void AddQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

}  // namespace engine::render_internal
