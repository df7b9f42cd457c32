#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Mesh;
class SplinePath;

enum class SplineMeshShape : std::uint8_t { Ribbon, Tube };

/// Builds the mesh of the MeshRenderer on its object along a path: a flat ribbon (the road, a
/// conveyor beside it) or a tube (side bars), sampled every `m_Spacing` units of the path
/// between `m_From` and `m_To` (0..1 of its length) and shifted by `m_Offset` (to the path's
/// right, and up). The mesh is made in the object's local space when the component wakes, and
/// again on Rebuild() after the path or the fields change. A path too long for its spacing is
/// sampled Spline::kMaxMeshSamples times (with a warning), and a tube has 3..kMaxSides sides.
///
///   { "type": "SplineMesh", "m_Path": {"ref": "track"}, "m_Shape": "Tube",
///     "m_Offset": [2.6, 0.3], "m_Radius": 0.15 }
class SplineMesh final : public Behaviour {
    RS_CLASS(SplineMesh, Behaviour)
public:
    static constexpr int kMaxSides = 64;

    Ref<SplinePath> m_Path;  // empty: the path on this object
    SplineMeshShape m_Shape = SplineMeshShape::Ribbon;
    float m_Width = 5;       // ribbon
    float m_Radius = 0.15f;  // tube
    int m_Sides = 12;        // tube
    float m_Spacing = 0.5f;
    vec2 m_Offset{0};
    float m_From = 0;
    float m_To = 1;

    void Awake() override;
    /// Makes the mesh again; false (nothing changed) without a usable path or renderer.
    bool Rebuild();
    const std::shared_ptr<Mesh>& GetMesh() const { return m_Mesh; }

    /// The points and ups the mesh is built from, in world space (what Rebuild samples).
    void Sample(std::vector<vec3>& centres, std::vector<vec3>& ups) const;

private:
    SplinePath* FindPath() const;
    std::shared_ptr<Mesh> m_Mesh;
};

}  // namespace engine

RS_ENUM(engine::SplineMeshShape, Ribbon, Tube)
