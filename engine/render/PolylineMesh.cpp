/*
 * Turns a short list of authored points into a ribbon or tube and hands it to the MeshRenderer on
 * the same object. Rebuild runs on Awake and whenever it is called: it bounds the counts, smooths
 * the points, shifts the smoothed line by the offset, then sweeps the cross-section along it. A
 * changed field has no effect until Rebuild runs again.
 */
#include "engine/render/PolylineMesh.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"

namespace engine {

RS_REGISTER(PolylineMesh, "PolylineMesh") {
    b.Field<&PolylineMesh::m_Points>("m_Points");
    b.Field<&PolylineMesh::m_Subdivisions>("m_Subdivisions");
    b.Field<&PolylineMesh::m_Shape>("m_Shape");
    b.Field<&PolylineMesh::m_Width>("m_Width");
    b.Field<&PolylineMesh::m_Radius>("m_Radius");
    b.Field<&PolylineMesh::m_Sides>("m_Sides");
    b.Field<&PolylineMesh::m_Offset>("m_Offset");
}

void PolylineMesh::Awake() { Rebuild(); }

void PolylineMesh::Rebuild() {
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        Log::Error("PolylineMesh on " + DebugPath() + ": needs a MeshRenderer on the same object");
        return;
    }
    // Content numbers: bounded so a typing slip cannot build a mesh of millions of vertices.
    const int subdivisions = std::clamp(m_Subdivisions, 1, kMaxSubdivisions);
    const int sides = std::clamp(m_Sides, 3, kMaxSides);
    // Only values above the maximum warn. The lower bound is applied on both sides, so 0
    // subdivisions quietly become 1, while 100 become 64 with a message.
    if (subdivisions != std::max(1, m_Subdivisions) || (m_Shape == PolylineShape::Tube && sides != std::max(3, m_Sides)))
        Log::Warning("PolylineMesh on " + DebugPath() + ": m_Subdivisions is at most " + std::to_string(kMaxSubdivisions) +
                     " and m_Sides at most " + std::to_string(kMaxSides) + "; using " + std::to_string(subdivisions) + " and " +
                     std::to_string(sides));
    std::vector<vec3> line = SmoothPolyline(m_Points, subdivisions);
    if (line.size() < 2) {
        Log::Warning("PolylineMesh on " + DebugPath() + ": needs at least two distinct points");
        // An empty mesh replaces the earlier one, so a rebuild without a usable line does not go
        // on showing the old shape.
        renderer->SetMesh(Mesh::Create({}));
        return;
    }
    if (m_Offset != vec3(0)) {
        // Tangents are taken from the unshifted neighbours, so the results go into a second list.
        std::vector<vec3> shifted(line.size());
        for (std::size_t i = 0; i < line.size(); ++i) {
            const vec3 a = line[i == 0 ? 0 : i - 1], b = line[std::min(i + 1, line.size() - 1)];
            const vec3 t = glm::normalize(b - a);
            vec3 side = glm::cross(axis::Up, t);
            // A vertical line runs along Up and its cross product is zero, so Right stands in.
            side = glm::length(side) > 1e-5f ? glm::normalize(side) : axis::Right;
            const vec3 up = glm::cross(t, side);
            shifted[i] = line[i] + side * m_Offset.x + up * m_Offset.y + t * m_Offset.z;
        }
        line.swap(shifted);
    }
    renderer->SetMesh(Mesh::Create(m_Shape == PolylineShape::Ribbon ? BuildRibbon(line, {}, m_Width)
                                                                    : BuildTube(line, m_Radius, sides)));
}

}  // namespace engine
