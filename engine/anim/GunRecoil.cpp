/*
 * Pushes a gun back and tips it up after each Kick, then eases it home. LateUpdate rebuilds the
 * pose from the rest that Start captured, so offsets never add up across frames.
 */
#include "engine/anim/GunRecoil.h"

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/core/Time.h"

namespace engine {

RS_REGISTER(GunRecoil, "GunRecoil") {
    b.Field<&GunRecoil::m_Gun>("m_Gun");
    b.Field<&GunRecoil::m_KickDistance>("m_KickDistance");
    b.Field<&GunRecoil::m_KickAngle>("m_KickAngle");
    b.Field<&GunRecoil::m_RecoverTime>("m_RecoverTime");
    b.Method<&GunRecoil::Kick>("Kick");
}

void GunRecoil::Start() {
    if (const Transform* gun = m_Gun.Get()) {
        m_RestPosition = gun->GetLocalPosition();
        m_RestRotation = gun->GetLocalRotation();
        m_HasRest = true;
    }
}

void GunRecoil::Kick() {
    m_Kick = 1;
    ++m_Shots;
}

void GunRecoil::LateUpdate() {
    Transform* gun = m_Gun.Get();
    if (!gun) return;
    // Start found no gun, so the pose it has now becomes its rest.
    if (!m_HasRest) Start();
    // The kick is sharp and the return eased: offset = k^2 with k falling linearly.
    const float k = m_Kick * m_Kick;
    const vec3 back = m_RestRotation * vec3(0, 0, -m_KickDistance * k);
    gun->SetLocalPosition(m_RestPosition + back);
    gun->SetLocalRotation(m_RestRotation * EulerToQuat({-m_KickAngle * k, 0, 0}));
    // Lowered after the pose is written, so a frame shows the full kick first. Halfway through
    // m_RecoverTime m_Kick is 0.5 and the offset a quarter.
    m_Kick = m_RecoverTime > 0 ? std::max(0.f, m_Kick - Time::DeltaTime() / m_RecoverTime) : 0.f;
}

}  // namespace engine
