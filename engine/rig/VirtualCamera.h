#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/CameraState.h"

namespace engine {

class RigSystem;

/// How a follow offset is turned before it is added to the target's position.
enum class FollowSpace {
    World,      // as written, in world axes
    TargetYaw,  // turned with the target's heading only (stays level on slopes and tilts)
    Target,     // turned with the target's full rotation
};

/// The turn of a follow offset worked out for one target at one version of its pose. A rig step
/// hands one to each camera in turn, so cameras that follow the same target (a runner's cameras
/// all follow its body) work it out once.
struct FollowTurn {
    const Transform* target = nullptr;
    std::uint64_t version = 0;
    FollowSpace space = FollowSpace::World;
    quat rotation = kIdentityRotation;
};

/// A camera description the real camera can show: the real camera (its CameraBrain) shows the
/// enabled virtual camera of highest priority. Each frame, after every LateUpdate, a virtual
/// camera moves its own transform towards its follow target plus an offset and turns it towards
/// its look-at target plus an offset, each with damping (roughly the seconds to close the gap).
/// Without a follow target it keeps its own position; without a look-at target its own rotation.
/// A CameraNoise on the same object shakes what it shows (not its transform).
class VirtualCamera : public Behaviour {
    RS_CLASS(VirtualCamera, Behaviour)
public:
    int m_Priority = 10;
    Ref<Transform> m_Follow;
    Ref<Transform> m_LookAt;
    vec3 m_FollowOffset{0, 3, -6};
    FollowSpace m_FollowSpace = FollowSpace::TargetYaw;
    float m_FollowDamping = 0.3f;
    vec3 m_LookAtOffset{0};
    float m_LookAtDamping = 0.1f;
    float m_FieldOfView = 60;

    void OnEnable() override;
    void OnDisable() override;

    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }
    void SetFollow(Transform* target) { m_Follow = target; }
    void SetLookAt(Transform* target) { m_LookAt = target; }
    Transform* GetFollow() const { return m_Follow.Get(); }
    Transform* GetLookAt() const { return m_LookAt.Get(); }

    /// What this camera shows now (its pose with the noise added). The noise is added on the
    /// first call after an update, so a camera nobody shows pays nothing for its shake.
    const CameraState& GetState() const;
    /// True while a brain shows this camera (alone or as the target of a blend).
    bool IsLive() const { return m_Live; }
    /// Jumps to the targets on the next update instead of damping towards them.
    void Snap() { m_HasPose = false; }

    /// One step of `dt` seconds; the rig runs it every frame.
    void UpdateCamera(float dt);

private:
    friend class RigSystem;
    friend class CameraBrain;
    void UpdateCamera(float dt, FollowTurn* shared);
    quat FollowTurnOf(const Transform& follow, FollowTurn* shared) const;
    mutable CameraState m_State;
    mutable Ref<CameraNoise> m_PendingNoise;  // noise still to add to m_State (its clock already moved)
    bool m_HasPose = false;
    bool m_Live = false;
    int m_RegistrySlot = -1;
    std::uint64_t m_EnableSerial = 0;
};

}  // namespace engine

RS_ENUM(engine::FollowSpace, World, TargetYaw, Target)
