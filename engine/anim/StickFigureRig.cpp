#include "engine/anim/StickFigureRig.h"

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(StickFigureRig, "StickFigureRig") {
    b.Field<&StickFigureRig::m_Base>("m_Base");
    b.Field<&StickFigureRig::m_Hips>("m_Hips");
    b.Field<&StickFigureRig::m_Head>("m_Head");
    b.Field<&StickFigureRig::m_LeftShoulder>("m_LeftShoulder");
    b.Field<&StickFigureRig::m_LeftElbow>("m_LeftElbow");
    b.Field<&StickFigureRig::m_RightShoulder>("m_RightShoulder");
    b.Field<&StickFigureRig::m_RightElbow>("m_RightElbow");
    b.Field<&StickFigureRig::m_LeftHip>("m_LeftHip");
    b.Field<&StickFigureRig::m_LeftKnee>("m_LeftKnee");
    b.Field<&StickFigureRig::m_RightHip>("m_RightHip");
    b.Field<&StickFigureRig::m_RightKnee>("m_RightKnee");
    b.Field<&StickFigureRig::m_HipHeight>("m_HipHeight");
}

namespace {

/// normalize(EulerToQuat(degrees)) composing only the turns that are not zero. A turn by zero is
/// the identity and a product with it is exact, so the result is the same value (a zero may
/// differ in sign) for a third of the sines and cosines on the joints that bend one way.
quat JointRotation(const vec3& degrees) {
    const vec3 r = glm::radians(degrees);
    quat q = kIdentityRotation;
    bool turned = false;
    auto then = [&](float angle, const vec3& around) {
        if (angle == 0) return;
        const quat step = glm::angleAxis(angle, around);
        q = turned ? q * step : step;
        turned = true;
    };
    then(r.y, axis::Up);  // yaw * pitch * roll, as EulerToQuat composes them
    then(r.x, axis::Right);
    then(r.z, axis::Forward);
    return glm::normalize(q);
}

void Turn(const Ref<Transform>& joint, const quat& rotation) {
    Transform* t = joint.Get();
    if (t && t->GetLocalRotation() != rotation) t->SetNormalizedLocalRotation(rotation);
}

void Place(const Ref<Transform>& joint, const vec3& position) {
    Transform* t = joint.Get();
    if (t && t->GetLocalPosition() != position) t->SetLocalPosition(position);
}

}  // namespace

StickJointRotations StickFigureRig::JointRotations(const StickPose& pose) {
    StickJointRotations r;
    r.base = JointRotation({pose.fall, 0, 0});
    r.hips = JointRotation(pose.hips);
    r.head = JointRotation(pose.head);
    for (int i = 0; i < 2; ++i) {
        r.shoulder[i] = JointRotation(pose.shoulder[i]);
        r.elbow[i] = JointRotation({-pose.elbow[i], 0, 0});
        r.hip[i] = JointRotation(pose.hip[i]);
        r.knee[i] = JointRotation({pose.knee[i], 0, 0});
    }
    return r;
}

void StickFigureRig::UpdateJointRotations(const StickPose& from, const StickPose& to, StickJointRotations& r) {
    auto update = [](quat& rotation, const vec3& was, const vec3& now) {
        if (was != now) rotation = JointRotation(now);
    };
    update(r.base, {from.fall, 0, 0}, {to.fall, 0, 0});
    update(r.hips, from.hips, to.hips);
    update(r.head, from.head, to.head);
    for (int i = 0; i < 2; ++i) {
        update(r.shoulder[i], from.shoulder[i], to.shoulder[i]);
        update(r.elbow[i], {-from.elbow[i], 0, 0}, {-to.elbow[i], 0, 0});
        update(r.hip[i], from.hip[i], to.hip[i]);
        update(r.knee[i], {from.knee[i], 0, 0}, {to.knee[i], 0, 0});
    }
}

void StickFigureRig::ApplyPose(const StickPose& pose, const StickJointRotations& rotations) {
    Place(m_Base, {0, pose.sink, 0});
    Turn(m_Base, rotations.base);
    Place(m_Hips, {0, m_HipHeight + pose.bob, 0});
    Turn(m_Hips, rotations.hips);
    Turn(m_Head, rotations.head);
    Turn(m_LeftShoulder, rotations.shoulder[0]);
    Turn(m_RightShoulder, rotations.shoulder[1]);
    Turn(m_LeftElbow, rotations.elbow[0]);
    Turn(m_RightElbow, rotations.elbow[1]);
    Turn(m_LeftHip, rotations.hip[0]);
    Turn(m_RightHip, rotations.hip[1]);
    Turn(m_LeftKnee, rotations.knee[0]);
    Turn(m_RightKnee, rotations.knee[1]);
}

}  // namespace engine
