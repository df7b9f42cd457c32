/*
 * Works out the pose each virtual camera offers and the blend between two such poses. UpdateCamera
 * starts from the camera's transform, moves it towards the follow target, aims it, writes it back
 * and stores the result as the state. Noise is only advanced there; GetState adds it later, to the
 * state alone. The transform therefore stays unshaken, and the next step damps from the true pose.
 */
#include "engine/rig/VirtualCamera.h"

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/RigSystem.h"

namespace engine {

RS_REGISTER(VirtualCamera, "VirtualCamera") {
    b.Field<&VirtualCamera::m_Priority>("m_Priority");
    b.Field<&VirtualCamera::m_Follow>("m_Follow");
    b.Field<&VirtualCamera::m_LookAt>("m_LookAt");
    b.Field<&VirtualCamera::m_FollowOffset>("m_FollowOffset");
    b.Field<&VirtualCamera::m_FollowSpace>("m_FollowSpace");
    b.Field<&VirtualCamera::m_FollowDamping>("m_FollowDamping");
    b.Field<&VirtualCamera::m_LookAtOffset>("m_LookAtOffset");
    b.Field<&VirtualCamera::m_LookAtDamping>("m_LookAtDamping");
    b.Field<&VirtualCamera::m_FieldOfView>("m_FieldOfView");
}

CameraState BlendStates(const CameraState& from, const CameraState& to, float t) {
    t = Clamp01(t);
    return {glm::mix(from.position, to.position, t), glm::slerp(from.rotation, to.rotation, t), from.fieldOfView + (to.fieldOfView - from.fieldOfView) * t};
}

namespace {

/// Share of the remaining gap to close this step: about 99 % of it in `damping` seconds.
float DampFactor(float damping, float dt) {
    // Near-zero damping closes the whole gap and keeps the division below from blowing up.
    if (damping <= 1e-4f) return 1.f;
    // exp(-4.605) is about 0.01. With damping 0.3, a step of 0.1 s leaves about 0.215 of the gap,
    // and three such steps leave 0.01, the same as one step of 0.3 s.
    return 1.f - std::exp(-4.605f * dt / damping);
}

quat OffsetRotation(const Transform& target, FollowSpace space) {
    switch (space) {
        case FollowSpace::World: return kIdentityRotation;
        case FollowSpace::Target: return target.GetRotation();
        case FollowSpace::TargetYaw: {
            vec3 f = target.Forward();
            f.y = 0;
            // A target facing straight up or down has no heading, so the offset stays in world
            // axes.
            return glm::length(f) < 1e-5f ? kIdentityRotation : LookRotation(f, axis::Up);
        }
    }
    return kIdentityRotation;
}

}  // namespace

void VirtualCamera::OnEnable() {
    m_HasPose = false;  // a camera switched on takes its place at once
    RigSystem::Get().Add(*this);
}

void VirtualCamera::OnDisable() {
    // Cleared here so that IsLive is false at once, without waiting for a brain to choose again.
    m_Live = false;
    if (auto* rig = World::Current().FindSystem<RigSystem>()) rig->Remove(*this);
}

quat VirtualCamera::FollowTurnOf(const Transform& follow, FollowTurn* shared) const {
    // World space needs no turn, and skipping the cache leaves its entry for other cameras.
    if (!shared || m_FollowSpace == FollowSpace::World) return OffsetRotation(follow, m_FollowSpace);
    // The same target, space and pose give the same turn, bit for bit.
    const std::uint64_t version = follow.GetVersion();
    // The cache holds one entry, so a different target, space or pose version replaces it.
    if (shared->target != &follow || shared->space != m_FollowSpace || shared->version != version)
        *shared = FollowTurn{&follow, version, m_FollowSpace, OffsetRotation(follow, m_FollowSpace)};
    return shared->rotation;
}

void VirtualCamera::UpdateCamera(float dt) { UpdateCamera(dt, nullptr); }

void VirtualCamera::UpdateCamera(float dt, FollowTurn* shared) {
    Transform& t = GetTransform();
    vec3 position = t.GetPosition();
    quat rotation = t.GetRotation();
    // Without an earlier pose, or without elapsed time, there is nothing to damp over and the
    // desired pose is taken whole.
    const bool damp = m_HasPose && dt > 0;
    if (const Transform* follow = m_Follow.Get()) {
        const quat turn = FollowTurnOf(*follow, shared);
        const vec3 desired = follow->GetPosition() + turn * m_FollowOffset;
        position = damp ? position + (desired - position) * DampFactor(m_FollowDamping, dt) : desired;
    }
    if (const Transform* lookAt = m_LookAt.Get()) {
        // Aims from the position just computed, so following has to come first.
        const vec3 toTarget = lookAt->GetPosition() + m_LookAtOffset - position;
        // A target at the camera's own position gives no direction, so the rotation is kept.
        if (glm::length(toTarget) > 1e-5f) {
            const quat desired = LookRotation(toTarget, axis::Up);
            rotation = damp ? glm::slerp(rotation, desired, DampFactor(m_LookAtDamping, dt)) : desired;
        }
    }
    // With neither target the transform is left alone and can be moved by other code.
    if (m_Follow || m_LookAt) t.SetPositionAndRotation(position, rotation);
    m_HasPose = true;
    m_State = CameraState{position, rotation, m_FieldOfView};
    // The state was just rebuilt, so noise nobody read last step is dropped.
    m_PendingNoise = nullptr;
    if (auto* noise = GetComponent<CameraNoise>(); noise && noise->IsActiveAndEnabled()) {
        // The clock moves even for a camera nobody shows, so its shake is not frozen meanwhile.
        noise->Advance(dt);
        m_PendingNoise = noise;
    }
}

const CameraState& VirtualCamera::GetState() const {
    // Read in the same rig step as the update (by the brains), so the noise's time and gain are
    // the ones of this frame.
    if (const CameraNoise* noise = m_PendingNoise.Get()) {
        noise->AddTo(m_State);
        // Cleared so that a second read in the same step does not add the shake twice.
        m_PendingNoise = nullptr;
    }
    return m_State;
}

}  // namespace engine
