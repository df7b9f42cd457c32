#include "engine/anim/StickFigureRig.h"

#include <iterator>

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

void Place(Transform* joint, const vec3& position) {
    if (joint && joint->GetLocalPosition() != position) joint->SetLocalPosition(position);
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
    Transform* const joints[] = {m_Base.Get(), m_Hips.Get(), m_Head.Get(), m_LeftShoulder.Get(), m_RightShoulder.Get(), m_LeftElbow.Get(),
                                 m_RightElbow.Get(), m_LeftHip.Get(), m_RightHip.Get(), m_LeftKnee.Get(), m_RightKnee.Get()};
    const quat* const wanted[] = {&rotations.base, &rotations.hips, &rotations.head, &rotations.shoulder[0], &rotations.shoulder[1],
                                  &rotations.elbow[0], &rotations.elbow[1], &rotations.hip[0], &rotations.hip[1], &rotations.knee[0], &rotations.knee[1]};
    // The joints lie apart in memory: ask for all of them before comparing with any, so the
    // waits overlap instead of queueing one behind the other.
    for (Transform* t : joints)
        if (t) __builtin_prefetch(&t->GetLocalRotation());
    auto turn = [&](std::size_t i) {
        if (Transform* t = joints[i]; t && t->GetLocalRotation() != *wanted[i]) t->SetNormalizedLocalRotation(*wanted[i]);
    };
    Place(joints[0], {0, pose.sink, 0});
    turn(0);
    Place(joints[1], {0, m_HipHeight + pose.bob, 0});
    for (std::size_t i = 1; i < std::size(joints); ++i) turn(i);
}

}  // namespace engine
