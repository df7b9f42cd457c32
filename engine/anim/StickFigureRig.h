#pragma once
#include "engine/anim/ProceduralPose.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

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

    void ApplyPose(const StickPose& pose);
};

}  // namespace engine
