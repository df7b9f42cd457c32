#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TransformChanges.h"

namespace engine {

enum class Space { Self, World };

/// Position, rotation and scale of a scene object, and its place in the hierarchy. Every scene
/// object has exactly one, created with it. World values are cached and recomputed lazily, and
/// only when this transform or an ancestor changed; systems that mirror transforms learn which
/// changed from the world's TransformChanges list instead of looking at all of them. Setting a
/// local value the transform holds already, bit for bit, is no change (no version, not listed).
class Transform final : public Component {
    RS_CLASS(Transform, Component)
public:
    // World space
    vec3 GetPosition() const;
    void SetPosition(const vec3& position);
    quat GetRotation() const;
    void SetRotation(const quat& rotation);
    void SetPositionAndRotation(const vec3& position, const quat& rotation);
    vec3 GetEulerAngles() const { return QuatToEuler(GetRotation()); }
    void SetEulerAngles(const vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    /// World scale, ignoring skew from rotated non-uniform parents.
    vec3 GetLossyScale() const;

    // Local space (relative to the parent)
    const vec3& GetLocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const vec3& p);
    const quat& GetLocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const quat& r);
    /// As SetLocalRotation for a rotation the caller normalised already (a rig's cached pose):
    /// it is stored as given, so what is read back is bit for bit what was set, and comparing the
    /// two tells whether a joint needs writing again. A rotation that is not unit is a caller
    /// error (checked; normalised on the safe path).
    void SetNormalizedLocalRotation(const quat& unit);
    vec3 GetLocalEulerAngles() const { return QuatToEuler(m_LocalRotation); }
    void SetLocalEulerAngles(const vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    const vec3& GetLocalScale() const { return m_LocalScale; }
    void SetLocalScale(const vec3& s);

    vec3 Forward() const;
    vec3 Right() const;
    vec3 Up() const;
    void SetForward(const vec3& forward) { SetRotation(LookRotation(forward, axis::Up)); }

    const mat4& LocalToWorld() const;
    /// The inverse of LocalToWorld, kept until this transform or an ancestor changes (the
    /// children set under one parent, a weapon's points, the cameras of a rig, ask it in turn).
    const mat4& WorldToLocal() const;
    vec3 TransformPoint(const vec3& p) const;
    vec3 InverseTransformPoint(const vec3& p) const;
    vec3 TransformDirection(const vec3& d) const;          // rotation only
    vec3 InverseTransformDirection(const vec3& d) const;
    vec3 TransformVector(const vec3& v) const;             // rotation and scale

    void Translate(const vec3& delta, Space space = Space::Self);
    void Rotate(const vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const vec3& point, const vec3& axisWorld, float degrees);
    void LookAt(const vec3& worldTarget, const vec3& worldUp = axis::Up);
    void LookAt(const Transform& target, const vec3& worldUp = axis::Up) { LookAt(target.GetPosition(), worldUp); }

    // Hierarchy
    Transform* GetParent() const { return m_Parent; }
    /// Re-parents (null = scene root). With worldPositionStays the world pose is kept.
    /// An object moved under a parent of another scene joins that scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t GetChildCount() const { return m_Children.size(); }
    Transform* GetChild(std::size_t index) const { return index < m_Children.size() ? m_Children[index] : nullptr; }
    const std::vector<Transform*>& GetChildren() const { return m_Children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    Transform& GetRoot();
    bool IsChildOf(const Transform& ancestor) const;
    /// Descendant by a name path relative to this transform ("Arm/Hand"), or null.
    Transform* Find(std::string_view path) const;
    /// Grows with every change of this transform's world pose (its own or an ancestor's), so a
    /// system that remembers it can tell cheaply whether the object moved since it last looked.
    std::uint64_t GetVersion() const;
    /// Grows with every re-parent of any transform (for the whole process), so a lookup up the
    /// hierarchy that was kept (the body a collider belongs to) can tell its ancestors may differ.
    static std::uint64_t GetReparentCount();

    ~Transform() override;

private:
    friend class GameObject;
    friend class World;
    friend class TransformChanges;
    /// A watched transform goes on its change list (once until the list is taken).
    void ListChange() {
        if (m_ChangeList) m_ChangeList->List(*this);
    }
    /// Off the change list for good (its object is being destroyed).
    void StopWatching();
    void MarkDirty();
    void MarkDirtyDown();
    void Recompute() const;
    void ApplyParent(Transform* parent);

    // What a change writes and marks comes first, together, so that setting a local value (the
    // rigs set a dozen every frame per figure) touches as few cache lines as it can; the cached
    // world values, written only when read, come after.
    mutable bool m_Dirty = true;
    std::int32_t m_ChangeSlot = -1;  // in the change list, or -1
    vec3 m_LocalPosition{0};
    quat m_LocalRotation = kIdentityRotation;
    vec3 m_LocalScale{1};
    std::uint64_t m_ChangeStamp = 0;  // the global change counter when this transform last changed
    // GetVersion as of the last Recompute: the largest stamp of this transform and its ancestors.
    // Valid while clean, since any change of them marks this transform dirty.
    mutable std::uint64_t m_CleanVersion = 0;
    TransformChanges* m_ChangeList = nullptr;  // while watched
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    std::uint32_t m_Watchers = 0;

    mutable quat m_WorldRotation = kIdentityRotation;
    mutable vec3 m_LossyScale{1};
    mutable mat4 m_LocalToWorld{1};
    mutable mat4 m_WorldToLocal{1};
    mutable std::uint64_t m_InverseVersion = ~std::uint64_t{0};  // the m_CleanVersion m_WorldToLocal was worked out at
};

}  // namespace engine
