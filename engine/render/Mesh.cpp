/*
 * Brings raw mesh data into a consistent state before it is drawn. Create and SetData both pass
 * through Prepare, which filters the triangles, completes the vertex streams and measures the
 * bounds. Levels of detail are kept apart from that data: SetLods sorts them, and ForScreenRadius
 * depends on that order.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace render_internal {
void (*g_ReleaseMeshGpu)(Mesh::GpuCopy& copy) = nullptr;
}  // namespace render_internal

std::shared_ptr<Mesh> Mesh::Create(MeshData data) {
    std::shared_ptr<Mesh> mesh(new Mesh());
    mesh->m_Data = std::move(data);
    mesh->Prepare();
    return mesh;
}

Mesh::~Mesh() {
    // Skips meshes that were never uploaded, and headless runs where no release hook is set.
    if (m_Gpu.vertexArray && render_internal::g_ReleaseMeshGpu) render_internal::g_ReleaseMeshGpu(m_Gpu);
}

void Mesh::SetData(MeshData data) {
    m_Data = std::move(data);
    Prepare();
}

void Mesh::SetLods(std::vector<MeshLod> lods) {
    // A mesh listed as its own variant would hold a shared pointer to itself and never be freed.
    std::erase_if(lods, [this](const MeshLod& l) { return !l.mesh || l.mesh.get() == this || l.mesh->GetTriangleCount() == 0; });
    std::sort(lods.begin(), lods.end(), [](const MeshLod& a, const MeshLod& b) { return a.maxScreenRadius > b.maxScreenRadius; });
    m_Lods = std::move(lods);
}

const Mesh& Mesh::ForScreenRadius(float screenRadius) const {
    const Mesh* chosen = this;
    for (const MeshLod& lod : m_Lods) {
        // Limits run from large to small, so the last one that passes is the tightest fit. With
        // limits 100, 40 and 10, a radius of 30 passes 100 and 40, stops at 10, and draws the
        // variant of 40. Written as a negation, the test also stops on NaN.
        if (!(screenRadius <= lod.maxScreenRadius)) break;
        chosen = lod.mesh.get();
    }
    return *chosen;
}

void Mesh::Prepare() {
    ++m_Version;
    MeshData& d = m_Data;
    const std::size_t n = d.positions.size();

    // Whole triangles only, and only those whose corners exist.
    std::size_t bad = 0;
    // Kept triangles are compacted in place. The write position never passes the read position, so
    // unread indices stay intact.
    std::size_t out = 0;
    // Integer division drops the remainder: 8 indices give 6.
    const std::size_t whole = d.indices.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        const std::uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
        if (a >= n || b >= n || c >= n) {
            ++bad;
            continue;
        }
        d.indices[out++] = a;
        d.indices[out++] = b;
        d.indices[out++] = c;
    }
    if (bad || whole != d.indices.size())
        Log::Error("mesh: dropped " + std::to_string(bad) + " triangle(s) with indices past its " + std::to_string(n) + " vertices" +
                   (whole != d.indices.size() ? " and a trailing partial triangle" : ""));
    d.indices.resize(out);

    if (d.normals.size() != n) {
        d.normals.assign(n, vec3(0));
        for (std::size_t i = 0; i < d.indices.size(); i += 3) {
            const std::uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
            // The cross product is left unnormalised: its length is twice the triangle's area,
            // which gives larger faces more weight in the sum.
            const vec3 face = glm::cross(d.positions[b] - d.positions[a], d.positions[c] - d.positions[a]);
            d.normals[a] += face;
            d.normals[b] += face;
            d.normals[c] += face;
        }
        for (vec3& nrm : d.normals) {
            const float len = glm::length(nrm);
            // Vertices without a triangle, or whose faces cancel out, would otherwise divide by
            // zero.
            nrm = len > 1e-12f ? nrm / len : axis::Up;
        }
    }
    if (!d.uvs.empty() && d.uvs.size() != n) d.uvs.resize(n, vec2(0));
    if (!d.colors.empty() && d.colors.size() != n) d.colors.resize(n, Color::White());

    // The bounds below start from the first position, so an empty mesh has to leave here.
    if (n == 0) {
        m_Min = m_Max = m_BoundsCentre = vec3(0);
        m_BoundsRadius = 0;
        return;
    }
    m_Min = m_Max = d.positions[0];
    for (const vec3& p : d.positions) {
        m_Min = glm::min(m_Min, p);
        m_Max = glm::max(m_Max, p);
    }
    m_BoundsCentre = (m_Min + m_Max) * 0.5f;
    float r2 = 0;
    // Measures the farthest vertex rather than the box corner, which gives a tighter sphere for
    // round meshes. Squared distances need just one root at the end.
    for (const vec3& p : d.positions) r2 = std::max(r2, glm::dot(p - m_BoundsCentre, p - m_BoundsCentre));
    m_BoundsRadius = std::sqrt(r2);
}

}  // namespace engine
