#pragma once
#include "engine/anim/ProceduralPose.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

/// A stick pose as a rig writes it: the normalised local rotation of each joint.
struct StickJointRotations {
    quat base = kIdentityRotation, hips = kIdentityRotation, head = kIdentityRotation;
    quat shoulder[2] = {kIdentityRotation, kIdentityRotation}, elbow[2] = {kIdentityRotation, kIdentityRotation};
    quat hip[2] = {kIdentityRotation, kIdentityRotation}, knee[2] = {kIdentityRotation, kIdentityRotation};
};

/// The joints of a stick figure built from primitives, which an Animator on the same object
/// poses every frame. Each joint is a pivot object whose children are the limb's meshes:
/// base (at the feet; the figure falls over it) > hips (at `m_HipHeight`) > head, shoulders >
/// elbows, hip joints > knees. Missing joints are left alone.
class StickFigureRig : public Behaviour {
    RS_CLASS(StickFigureRig, Behaviour)
public:
    Ref<Transform> m_Base;
    Ref<Transform> m_Hips;
    Ref<Transform> m_Head;
    Ref<Transform> m_LeftShoulder, m_LeftElbow, m_RightShoulder, m_RightElbow;
    Ref<Transform> m_LeftHip, m_LeftKnee, m_RightHip, m_RightKnee;
    float m_HipHeight = 0.9f;

    /// The joint rotations of `pose`: each normalize(EulerToQuat(angles)) of the joint.
    static StickJointRotations JointRotations(const StickPose& pose);
    /// `rotations` holds the joint rotations of `from`; makes them those of `to`, converting only
    /// the joints whose angles differ (the rest are equal bit for bit already).
    static void UpdateJointRotations(const StickPose& from, const StickPose& to, StickJointRotations& rotations);

    void ApplyPose(const StickPose& pose) { ApplyPose(pose, JointRotations(pose)); }
    /// Poses with the rotations worked out already (JointRotations(pose), which figures in step
    /// share). A joint already where the pose puts it is not written again: what holds still (a
    /// straight elbow, a figure lying dead) costs no change and moves no version.
    void ApplyPose(const StickPose& pose, const StickJointRotations& rotations);
};

}  // namespace engine
