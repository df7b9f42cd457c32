/*
 * Turns a stretch of a spline into a ribbon or tube mesh and hands it to the renderer on the same
 * object. Rebuild, also run on waking, has Sample walk the path in world space, moves the results
 * into local space, builds the geometry and assigns it. Sample reports failure only by leaving
 * both lists empty, which Rebuild reads as nothing to draw.
 */
#include "engine/spline/SplineMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/spline/SplinePath.h"

namespace engine {

RS_REGISTER(SplineMesh, "SplineMesh") {
    b.Field<&SplineMesh::m_Path>("m_Path");
    b.Field<&SplineMesh::m_Shape>("m_Shape");
    b.Field<&SplineMesh::m_Width>("m_Width");
    b.Field<&SplineMesh::m_Radius>("m_Radius");
    b.Field<&SplineMesh::m_Sides>("m_Sides");
    b.Field<&SplineMesh::m_Spacing>("m_Spacing");
    b.Field<&SplineMesh::m_Offset>("m_Offset");
    b.Field<&SplineMesh::m_From>("m_From");
    b.Field<&SplineMesh::m_To>("m_To");
}

SplinePath* SplineMesh::FindPath() const { return m_Path ? m_Path.Get() : GetComponent<SplinePath>(); }

void SplineMesh::Awake() { Rebuild(); }

void SplineMesh::Sample(std::vector<vec3>& centres, std::vector<vec3>& ups) const {
    centres.clear();
    ups.clear();
    const SplinePath* path = FindPath();
    if (!path || !path->IsValid()) return;
    const Spline& s = path->GetSpline();
    if (!std::isfinite(s.GetLength())) {
        // Points far beyond the game's scale overflow the length (and every sample count).
        Log::Warning("SplineMesh on " + DebugPath() + ": the path is too long to measure; no mesh");
        return;
    }
    // Ordering the two ends makes a swapped pair cover the same stretch: 0.8 to 0.2 samples as 0.2
    // to 0.8.
    const float from = s.PercentToDistance(std::clamp(std::min(m_From, m_To), 0.f, 1.f));
    const float to = s.PercentToDistance(std::clamp(std::max(m_From, m_To), 0.f, 1.f));
    const float spacing = m_Spacing > 0.01f ? m_Spacing : 0.01f;  // also when m_Spacing is NaN
    // Counts intervals, not points. It is at least 1, even for an empty stretch, so the division
    // in the loop is defined and two points come out.
    const int count = Spline::MeshSampleCount(static_cast<double>(to) - from, spacing);
    // Tests the raw quotient because count is already capped: 30000 units every 0.5 would need
    // 60000.
    if ((static_cast<double>(to) - from) / spacing > Spline::kMaxMeshSamples) {
        char span[64];
        std::snprintf(span, sizeof span, "%g units every %g units", static_cast<double>(to - from), static_cast<double>(spacing));
        Log::Warning("SplineMesh on " + DebugPath() + ": " + span + " take more than " + std::to_string(Spline::kMaxMeshSamples) + " samples; taking " +
                     std::to_string(Spline::kMaxMeshSamples));
    }
    centres.reserve(static_cast<std::size_t>(count) + 1);
    ups.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        // Evaluate wraps a closed path's full length back onto its first point, closing the strip.
        const SplineSample smp = s.Evaluate(from + (to - from) * static_cast<float>(i) / static_cast<float>(count));
        // The offset follows each sample's own frame, so the shifted line keeps its place beside
        // the path through bends and slopes.
        centres.push_back(smp.position + m_Offset.x * smp.Right() + m_Offset.y * smp.up);
        ups.push_back(smp.up);
    }
}

bool SplineMesh::Rebuild() {
    if (!FindPath()) {
        Log::Warning("SplineMesh on " + DebugPath() + " has no path");
        return false;
    }
    std::vector<vec3> centres, ups;
    Sample(centres, ups);
    // Leaves before anything is touched, so an earlier mesh stays on display.
    if (centres.size() < 2) return false;
    // Into this object's space: the renderer draws the mesh with this transform.
    const Transform& t = GetTransform();
    for (vec3& p : centres) p = t.InverseTransformPoint(p);
    // Ups are directions, so they must not pick up the object's position as the points do.
    for (vec3& u : ups) u = t.InverseTransformDirection(u);
    const int sides = std::clamp(m_Sides, 3, kMaxSides);
    if (m_Shape == SplineMeshShape::Tube && sides != m_Sides)
        Log::Warning("SplineMesh on " + DebugPath() + ": m_Sides " + std::to_string(m_Sides) + " is outside 3.." + std::to_string(kMaxSides) +
                     "; using " + std::to_string(sides));
    MeshData data = m_Shape == SplineMeshShape::Tube ? BuildTube(centres, m_Radius, sides) : BuildRibbon(centres, ups, m_Width);
    // Refilling the existing mesh keeps the pointer given out by GetMesh current; a new one is
    // created only the first time.
    if (m_Mesh) m_Mesh->SetData(std::move(data));
    else m_Mesh = Mesh::Create(std::move(data));
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = GetGameObject().AddComponent<MeshRenderer>();
    renderer->SetMesh(m_Mesh);
    return true;
}

}  // namespace engine
