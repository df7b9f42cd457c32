#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/spline/Spline.h"

namespace engine {

class SplineJunction;

/// A spline in the scene: control points in the local space of its object, evaluated in world
/// space. Distances are world units along the curve, so a follower's speed is in units per
/// second. The world-space curve is rebuilt on demand when the points, the type, the closed
/// flag or the object's pose change, so content and code may edit the fields directly.
class SplinePath final : public Behaviour {
    RS_CLASS(SplinePath, Behaviour)
public:
    std::vector<vec3> m_Points;  // local positions, in order
    bool m_Closed = false;
    SplineType m_Type = SplineType::CatmullRom;

    void SetPoints(std::vector<vec3> localPoints);

    /// The curve in world space (current with the fields and the transform).
    const Spline& GetSpline() const;
    float GetLength() const { return GetSpline().GetLength(); }
    bool IsValid() const { return GetSpline().IsValid(); }
    /// Counts every rebuild of the world-space curve (a change of the points or of the pose).
    std::uint64_t GetRevision() const {
        GetSpline();
        return m_Revision;
    }

    SplineSample Evaluate(float distance) const { return GetSpline().Evaluate(distance); }
    SplineSample EvaluatePercent(float percent) const { return GetSpline().EvaluatePercent(percent); }
    /// The point of the path nearest to a world position, with its distance and orientation
    /// (`Rotation()` of the sample: looking along the path, up from the road).
    SplineSample Project(const vec3& worldPosition) const { return GetSpline().Project(worldPosition); }
    /// Project, found faster from a distance near the answer (Spline::ProjectNear).
    SplineSample ProjectNear(const vec3& worldPosition, float hintDistance) const { return GetSpline().ProjectNear(worldPosition, hintDistance); }
    /// Which side of a distance a ball's points project to, when certain (Spline::SideOf).
    SplineSide SideOf(const vec3& centre, float radius, float distance, float hintDistance) const { return GetSpline().SideOf(centre, radius, distance, hintDistance); }
    float GetPointDistance(int pointIndex) const { return GetSpline().GetPointDistance(pointIndex); }

    // Junctions meeting at this path's control points (kept up to date by SplineJunction).
    struct JunctionAt {
        int point;
        Ref<SplineJunction> junction;
    };
    const std::vector<JunctionAt>& GetJunctions() const { return m_Junctions; }
    SplineJunction* GetJunctionAt(int pointIndex) const;

private:
    friend class SplineJunction;
    void AddJunction(int point, SplineJunction& junction);
    void RemoveJunction(const SplineJunction& junction);

    mutable Spline m_World;
    mutable std::vector<vec3> m_BuiltPoints;  // local points the cached curve was made from
    mutable bool m_BuiltClosed = false;
    mutable SplineType m_BuiltType = SplineType::CatmullRom;
    mutable std::uint64_t m_BuiltVersion = ~std::uint64_t{0};
    mutable std::uint64_t m_Revision = 0;
    std::vector<JunctionAt> m_Junctions;
};

}  // namespace engine
