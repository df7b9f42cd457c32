#include "engine/spline/SplinePath.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/spline/SplineJunction.h"

namespace engine {

RS_REGISTER(SplinePath, "SplinePath") {
    b.Field<&SplinePath::m_Points>("m_Points");
    b.Field<&SplinePath::m_Closed>("m_Closed");
    b.Field<&SplinePath::m_Type>("m_Type");
}

void SplinePath::SetPoints(std::vector<vec3> localPoints) { m_Points = std::move(localPoints); }

const Spline& SplinePath::GetSpline() const {
    const Transform& t = GetTransform();
    const mat4& toWorld = t.LocalToWorld();  // brings the transform up to date before its version is read
    const std::uint64_t version = t.GetVersion();
    // Byte for byte: the points are compared on every query, and a curve is rebuilt from the same
    // values either way (a point set to NaN no longer rebuilds on every query).
    const bool samePoints = m_BuiltPoints.size() == m_Points.size() &&
                            (m_Points.empty() || std::memcmp(m_BuiltPoints.data(), m_Points.data(), m_Points.size() * sizeof(vec3)) == 0);
    if (version == m_BuiltVersion && m_BuiltClosed == m_Closed && m_BuiltType == m_Type && samePoints) return m_World;
    std::vector<vec3> world;
    world.reserve(m_Points.size());
    for (const vec3& p : m_Points) world.push_back(vec3(toWorld * vec4(p, 1.f)));
    m_World.Set(std::move(world), m_Closed, m_Type, t.TransformDirection(axis::Up));
    m_BuiltPoints = m_Points;
    m_BuiltClosed = m_Closed;
    m_BuiltType = m_Type;
    m_BuiltVersion = version;
    ++m_Revision;
    return m_World;
}

SplineJunction* SplinePath::GetJunctionAt(int pointIndex) const {
    for (const JunctionAt& j : m_Junctions)
        if (j.point == pointIndex && j.junction) return j.junction.Get();
    return nullptr;
}

void SplinePath::AddJunction(int point, SplineJunction& junction) {
    for (const JunctionAt& j : m_Junctions)
        if (j.point == point && j.junction == &junction) return;
    m_Junctions.push_back({point, Ref<SplineJunction>(&junction)});
}

void SplinePath::RemoveJunction(const SplineJunction& junction) {
    std::erase_if(m_Junctions, [&](const JunctionAt& j) { return !j.junction || j.junction.Get() == &junction; });
}

}  // namespace engine
