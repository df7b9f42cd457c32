#pragma once
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class RigSystem;

struct TargetGroupMember {
    RS_RECORD(TargetGroupMember)
public:
    Ref<Transform> m_Target;
    float m_Weight = 1;
    float m_Radius = 0;
};

/// A camera target made of several transforms: every frame, before the virtual cameras move,
/// the group's own transform goes to the weighted centre of its members, so cameras follow and
/// look at the group like any transform. Members of weight 0 or less and destroyed members do
/// not count; with none left the group stays where it is.
class TargetGroup : public Behaviour {
    RS_CLASS(TargetGroup, Behaviour)
public:
    std::vector<TargetGroupMember> m_Targets;

    void OnEnable() override;
    void OnDisable() override;

    /// Adds a member, or updates its weight and radius when it is one already.
    void AddMember(Transform& target, float weight, float radius);
    void RemoveMember(Transform& target);
    /// Index of the member, or -1.
    int FindMember(const Transform& target) const;
    bool IsEmpty() const;

    /// The weighted centre of the members now (the group's position when it has none).
    vec3 GetCentre() const;
    /// Radius of a sphere around the centre holding every counted member with its radius.
    float GetRadius() const;
    /// Moves the group's transform to the centre (the rig does it every frame).
    void UpdateTransform();

private:
    friend class RigSystem;
    int m_RegistrySlot = -1;
};

}  // namespace engine
