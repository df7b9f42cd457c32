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

void StickFigureRig::ApplyPose(const StickPose& pose) {
    auto turn = [](const Ref<Transform>& joint, const vec3& degrees) {
        if (Transform* t = joint.Get()) t->SetLocalRotation(EulerToQuat(degrees));
    };
    if (Transform* base = m_Base.Get()) {
        base->SetLocalPosition({0, pose.sink, 0});
        base->SetLocalRotation(EulerToQuat({pose.fall, 0, 0}));
    }
    if (Transform* hips = m_Hips.Get()) {
        hips->SetLocalPosition({0, m_HipHeight + pose.bob, 0});
        hips->SetLocalRotation(EulerToQuat(pose.hips));
    }
    turn(m_Head, pose.head);
    turn(m_LeftShoulder, pose.shoulder[0]);
    turn(m_RightShoulder, pose.shoulder[1]);
    turn(m_LeftElbow, {-pose.elbow[0], 0, 0});
    turn(m_RightElbow, {-pose.elbow[1], 0, 0});
    turn(m_LeftHip, pose.hip[0]);
    turn(m_RightHip, pose.hip[1]);
    turn(m_LeftKnee, {pose.knee[0], 0, 0});
    turn(m_RightKnee, {pose.knee[1], 0, 0});
}

}  // namespace engine
