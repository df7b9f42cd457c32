#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class PolylineShape { Ribbon, Tube };

/// Builds the mesh of the MeshRenderer on its object from authored points (local space): a
/// ribbon (roads, conveyors) or a tube (side bars, rails) along a smooth curve through them.
/// `m_Offset` shifts the line sideways (x, to the line's right), up (y) and along it (z), so one
/// point list serves the road and both its bars.
class PolylineMesh : public Behaviour {
    RS_CLASS(PolylineMesh, Behaviour)
public:
    static constexpr int kMaxSubdivisions = 64;
    static constexpr int kMaxSides = 64;

    std::vector<vec3> m_Points;
    int m_Subdivisions = 8;  // 1..kMaxSubdivisions
    PolylineShape m_Shape = PolylineShape::Ribbon;
    float m_Width = 4;
    float m_Radius = 0.15f;
    int m_Sides = 12;  // 3..kMaxSides
    vec3 m_Offset{0};

    void Awake() override;
    /// Rebuilds after the fields changed.
    void Rebuild();
};

}  // namespace engine

RS_ENUM(engine::PolylineShape, Ribbon, Tube)
