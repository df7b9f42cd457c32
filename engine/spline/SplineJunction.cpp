/*
 * Tells paths which of their control points this junction sits on: enabling adds it to each path
 * named in m_Points, and disabling removes it. m_Registered remembers the paths told, so removal
 * still reaches them after m_Points has been edited.
 */
#include "engine/spline/SplineJunction.h"

#include "engine/core/Register.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/SplinePath.h"

namespace engine {

RS_REGISTER(SplinePointRef, "SplinePointRef") {
    b.Field<&SplinePointRef::m_Path>("m_Path");
    b.Field<&SplinePointRef::m_Point>("m_Point");
}

RS_REGISTER(SplineJunction, "SplineJunction") { b.Field<&SplineJunction::m_Points>("m_Points"); }

RS_REGISTER(JunctionSelector, "JunctionSelector") {}

void SplineJunction::SetPoints(std::vector<SplinePointRef> points) {
    // Read before Unregister empties the list; a junction enabled with no set paths has an empty
    // list too, hence the second test below.
    const bool registered = !m_Registered.empty();
    Unregister();
    m_Points = std::move(points);
    if (registered || IsActiveAndEnabled()) Register();
}

void SplineJunction::OnEnable() { Register(); }
void SplineJunction::OnDisable() { Unregister(); }

void SplineJunction::Register() {
    Unregister();
    for (const SplinePointRef& p : m_Points) {
        if (!p.m_Path) continue;
        p.m_Path->AddJunction(p.m_Point, *this);
        m_Registered.push_back(p.m_Path);
    }
}

void SplineJunction::Unregister() {
    for (const Ref<SplinePath>& path : m_Registered)
        if (path) path->RemoveJunction(*this);
    m_Registered.clear();
}

}  // namespace engine
