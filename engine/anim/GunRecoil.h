#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

/// The gun's procedural pose: each Kick() throws `m_Gun` back along its own forward axis and
/// tips its muzzle up, and it eases back to where it rested over `m_RecoverTime`. Put it beside
/// the Animator of the shooting model and add an animation event "Kick" at the firing frame, so
/// every shot kicks.
class GunRecoil : public Behaviour {
    RS_CLASS(GunRecoil, Behaviour)
public:
    Ref<Transform> m_Gun;
    float m_KickDistance = 0.08f;  // world units back at the peak
    float m_KickAngle = 14;        // degrees of muzzle climb at the peak
    float m_RecoverTime = 0.15f;

    void Start() override;
    void LateUpdate() override;
    void Kick();
    /// 0 at rest .. 1 just after a kick.
    float GetKick() const { return m_Kick; }
    int GetShotCount() const { return m_Shots; }

private:
    vec3 m_RestPosition{0};
    quat m_RestRotation = kIdentityRotation;
    bool m_HasRest = false;
    float m_Kick = 0;
    int m_Shots = 0;
};

}  // namespace engine
