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
    std::vector<vec3> line = SmoothPolyline(m_Points, std::max(1, m_Subdivisions));
    if (line.size() < 2) {
        Log::Warning("PolylineMesh on " + DebugPath() + ": needs at least two distinct points");
        renderer->SetMesh(Mesh::Create({}));
        return;
    }
    if (m_Offset != vec3(0)) {
        std::vector<vec3> shifted(line.size());
        for (std::size_t i = 0; i < line.size(); ++i) {
            const vec3 a = line[i == 0 ? 0 : i - 1], b = line[std::min(i + 1, line.size() - 1)];
            const vec3 t = glm::normalize(b - a);
            vec3 side = glm::cross(axis::Up, t);
            side = glm::length(side) > 1e-5f ? glm::normalize(side) : axis::Right;
            const vec3 up = glm::cross(t, side);
            shifted[i] = line[i] + side * m_Offset.x + up * m_Offset.y + t * m_Offset.z;
        }
        line.swap(shifted);
    }
    renderer->SetMesh(Mesh::Create(m_Shape == PolylineShape::Ribbon ? BuildRibbon(line, {}, m_Width)
                                                                    : BuildTube(line, m_Radius, m_Sides)));
}

}  // namespace engine
