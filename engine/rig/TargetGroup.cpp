/*
 * Keeps a list of weighted targets and holds the group's own transform at their centre.
 * UpdateTransform, run on enable and in each rig step, drops dead entries and then moves the
 * transform. IsEmpty, GetCentre and GetRadius count the same members, those with a live target and
 * a positive weight, and must keep agreeing on that test.
 */
#include "engine/rig/TargetGroup.h"

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/rig/RigSystem.h"

namespace engine {

RS_REGISTER(TargetGroupMember, "TargetGroupMember") {
    b.Field<&TargetGroupMember::m_Target>("m_Target");
    b.Field<&TargetGroupMember::m_Weight>("m_Weight");
    b.Field<&TargetGroupMember::m_Radius>("m_Radius");
}

RS_REGISTER(TargetGroup, "TargetGroup") { b.Field<&TargetGroup::m_Targets>("m_Targets"); }

void TargetGroup::OnEnable() {
    RigSystem::Get().Add(*this);
    // Puts the group in place at once, so its position is right before the next rig step.
    UpdateTransform();
}

void TargetGroup::OnDisable() {
    if (auto* rig = World::Current().FindSystem<RigSystem>()) rig->Remove(*this);
}

void TargetGroup::AddMember(Transform& target, float weight, float radius) {
    const int index = FindMember(target);
    // A known target is updated in place, since a second entry would count its weight twice.
    if (index >= 0) {
        m_Targets[static_cast<std::size_t>(index)].m_Weight = weight;
        m_Targets[static_cast<std::size_t>(index)].m_Radius = radius;
        return;
    }
    TargetGroupMember m;
    m.m_Target = &target;
    m.m_Weight = weight;
    m.m_Radius = radius;
    m_Targets.push_back(std::move(m));
}

void TargetGroup::RemoveMember(Transform& target) {
    // Erases every entry for the target, including duplicates put straight into the public list.
    std::erase_if(m_Targets, [&target](const TargetGroupMember& m) { return m.m_Target.Get() == &target; });
}

int TargetGroup::FindMember(const Transform& target) const {
    for (std::size_t i = 0; i < m_Targets.size(); ++i)
        if (m_Targets[i].m_Target.Get() == &target) return static_cast<int>(i);
    return -1;
}

bool TargetGroup::IsEmpty() const {
    return std::none_of(m_Targets.begin(), m_Targets.end(), [](const TargetGroupMember& m) { return m.m_Target && m.m_Weight > 0; });
}

vec3 TargetGroup::GetCentre() const {
    vec3 sum(0);
    float weight = 0;
    for (const TargetGroupMember& m : m_Targets) {
        const Transform* t = m.m_Target.Get();
        if (!t || m.m_Weight <= 0) continue;
        sum += t->GetPosition() * m.m_Weight;
        weight += m.m_Weight;
    }
    // Weight 1 at x = 0 and weight 3 at x = 4 give 12 / 4, so the centre is at x = 3. The weight
    // check also prevents a division by zero.
    return weight > 0 ? sum / weight : GetTransform().GetPosition();
}

float TargetGroup::GetRadius() const {
    const vec3 centre = GetCentre();
    float radius = 0;
    for (const TargetGroupMember& m : m_Targets) {
        const Transform* t = m.m_Target.Get();
        if (!t || m.m_Weight <= 0) continue;
        // Weight shifts the centre but does not scale the reach. With the centre at 3, members at
        // 0 and 4 with radii 0 and 0.5 reach 3 and 1.5, so the result is 3. A negative radius
        // counts as 0.
        radius = std::max(radius, glm::distance(centre, t->GetPosition()) + std::max(0.f, m.m_Radius));
    }
    return radius;
}

void TargetGroup::UpdateTransform() {
    // Members whose objects were destroyed leave the group.
    std::erase_if(m_Targets, [](const TargetGroupMember& m) { return !m.m_Target; });
    // Members of weight 0 stay in the list and count again once their weight is raised.
    if (!IsEmpty()) GetTransform().SetPosition(GetCentre());
}

}  // namespace engine
