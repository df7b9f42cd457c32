#pragma once
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/spline/SplinePath.h"

namespace engine {

class PathFollower;

/// A control point of a path: the path and the point's index on it.
struct SplinePointRef {
    RS_RECORD(SplinePointRef)
public:
    Ref<SplinePath> m_Path;
    int m_Point = 0;

    bool IsSet() const { return static_cast<bool>(m_Path); }
    friend bool operator==(const SplinePointRef& a, const SplinePointRef& b) { return a.m_Path == b.m_Path && a.m_Point == b.m_Point; }
};

/// A place where control points of several paths meet. A follower that passes one of these
/// points asks its junction selector which of the points to continue from.
class SplineJunction final : public Behaviour {
    RS_CLASS(SplineJunction, Behaviour)
public:
    std::vector<SplinePointRef> m_Points;

    const std::vector<SplinePointRef>& GetPoints() const { return m_Points; }
    /// Replaces the points (registering them with their paths while the junction is enabled).
    void SetPoints(std::vector<SplinePointRef> points);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Register();
    void Unregister();
    std::vector<Ref<SplinePath>> m_Registered;
};

/// Chooses where a follower continues at a junction. Game code derives its own selectors.
class JunctionSelector : public Behaviour {
    RS_CLASS(JunctionSelector, Behaviour)
public:
    /// The point to continue from: normally one of `junction`'s points; returning `current`
    /// (or an unset reference) keeps the follower on its path.
    virtual SplinePointRef SelectConnectedControlPoint(PathFollower& caller, const SplineJunction& junction,
                                                       const SplinePointRef& current) = 0;
};

}  // namespace engine
