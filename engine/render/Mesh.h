#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

/// Vertex and index data of a triangle mesh. Triangles wind so that the cross product of their
/// first two edges, (p1 - p0) x (p2 - p0), points along the outside normal. Optional streams
/// (normals, uvs, colors) may be empty; colours default to white.
struct MeshData {
    std::vector<vec3> positions, normals;
    std::vector<vec2> uvs;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
};

class Mesh;

/// A coarser stand-in for a mesh, drawn while the mesh looks small: while the radius of its
/// bounding sphere spans at most `maxScreenRadius` pixels on screen.
struct MeshLod {
    std::shared_ptr<Mesh> mesh;
    float maxScreenRadius = 0;
};

/// A mesh shared by renderers. It works headless: the data lives on the CPU and is uploaded to
/// the GPU the first time a renderer draws it (and again after SetData).
class Mesh {
public:
    /// A mesh of `data`. Missing normals are computed (smooth, area weighted); indices that point
    /// past the vertices are dropped with their triangle (and logged), so a bad mesh never
    /// reaches the GPU.
    static std::shared_ptr<Mesh> Create(MeshData data);

    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const MeshData& GetData() const { return m_Data; }
    /// Replaces the data (procedural meshes rebuilt at run time); the GPU copy follows on the next draw.
    void SetData(MeshData data);
    std::size_t GetVertexCount() const { return m_Data.positions.size(); }
    std::size_t GetTriangleCount() const { return m_Data.indices.size() / 3; }

    /// Bounding sphere in mesh space.
    const vec3& GetBoundsCentre() const { return m_BoundsCentre; }
    float GetBoundsRadius() const { return m_BoundsRadius; }
    /// Axis-aligned box in mesh space.
    const vec3& GetBoundsMin() const { return m_Min; }
    const vec3& GetBoundsMax() const { return m_Max; }
    /// Counts every SetData; the renderer re-uploads when it changes.
    std::uint64_t GetVersion() const { return m_Version; }

    /// Coarser variants (levels of detail), any order; the renderer draws the coarsest one whose
    /// limit the mesh's size on screen is within, else this mesh. Culling and sorting keep using
    /// this mesh's bounds. Variants that are null or have no triangles are left out.
    void SetLods(std::vector<MeshLod> lods);
    /// Finest first (largest limit first).
    const std::vector<MeshLod>& GetLods() const { return m_Lods; }
    /// The mesh to draw when its bounding sphere's radius spans `screenRadius` pixels.
    const Mesh& ForScreenRadius(float screenRadius) const;

    /// GPU names of the uploaded copy (0 until drawn once); kept by the renderer.
    struct GpuCopy {
        std::uint32_t vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
        std::uint64_t version = ~0ull;
        std::int32_t indexCount = 0;
    };
    GpuCopy& Gpu() const { return m_Gpu; }

private:
    Mesh() = default;
    void Prepare();

    MeshData m_Data;
    vec3 m_BoundsCentre{0};
    float m_BoundsRadius = 0;
    vec3 m_Min{0}, m_Max{0};
    std::uint64_t m_Version = 0;
    std::vector<MeshLod> m_Lods;
    mutable GpuCopy m_Gpu;
};

namespace render_internal {
/// Set by the renderer while a GL context exists: frees a mesh's GPU copy when the mesh goes.
extern void (*g_ReleaseMeshGpu)(Mesh::GpuCopy& copy);
}  // namespace render_internal

}  // namespace engine
