/*
 * Chooses which virtual camera to show and turns it into the pose and field of view of the real
 * camera. UpdateBrain drives each step: it asks RigSystem for the best camera, hands a changed
 * choice to Choose, which prepares the blend, and then mixes or copies states into m_Output. That
 * output is also the start of the next blend, so it has to survive between steps. The virtual
 * cameras must have been updated first, because their states are read here.
 */
#include "engine/rig/CameraBrain.h"

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/rig/RigSystem.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

RS_REGISTER(CameraBrain, "CameraBrain") {
    b.Field<&CameraBrain::m_BlendTime>("m_BlendTime");
    b.Field<&CameraBrain::m_BlendCurve>("m_BlendCurve");
}

void CameraBrain::OnEnable() { RigSystem::Get().Add(*this); }

void CameraBrain::OnDisable() {
    if (auto* rig = World::Current().FindSystem<RigSystem>()) rig->Remove(*this);
}

float CameraBrain::GetBlendProgress() const {
    // A duration of zero counts as finished, which also avoids dividing by it.
    if (!m_Blending || m_BlendDuration <= 0) return 1.f;
    return Clamp01(m_BlendElapsed / m_BlendDuration);
}

void CameraBrain::Choose(VirtualCamera* best) {
    VirtualCamera* old = m_Live.Get();
    if (old) old->m_Live = false;
    // Until something has been shown, m_Output holds only defaults, so there is nothing to blend
    // from.
    if (best && m_HasOutput && m_BlendTime > 0 && m_BlendCurve != BlendCurve::Cut) {
        // Blend from what is on screen: the outgoing camera while it stays enabled, or the
        // frozen picture when it went away or a blend was still running.
        m_FromSnapshot = m_Output;
        // Halfway through a blend the picture matches no single camera, so following the old one
        // would make it jump.
        m_From = m_Blending ? nullptr : old;
        m_Blending = true;
        m_BlendElapsed = 0;
        // Copied so that changing m_BlendTime during a blend affects only the next one.
        m_BlendDuration = m_BlendTime;
    } else {
        m_Blending = false;
        m_From = nullptr;
    }
    m_Live = best;
    if (best) best->m_Live = true;
}

void CameraBrain::UpdateBrain(float dt) {
    VirtualCamera* best = RigSystem::Get().FindBest();
    if (best != m_Live.Get()) Choose(best);
    VirtualCamera* live = m_Live.Get();
    if (!live) {
        m_Blending = false;
        return;
    }
    const CameraState& target = live->GetState();
    if (m_Blending) {
        m_BlendElapsed += dt;
        const float t = GetBlendProgress();
        if (t >= 1.f) {
            m_Blending = false;
            m_From = nullptr;
            m_Output = target;
        } else {
            const VirtualCamera* from = m_From.Get();
            const CameraState& start = from && from->IsActiveAndEnabled() ? from->GetState() : m_FromSnapshot;
            // The eased curve starts and ends at zero speed: t = 0.25 gives 0.0625 * 2.5, about
            // 0.16.
            const float eased = m_BlendCurve == BlendCurve::EaseInOut ? t * t * (3.f - 2.f * t) : t;
            m_Output = BlendStates(start, target, eased);
        }
    } else {
        m_Output = target;
    }
    m_HasOutput = true;
    GetTransform().SetPositionAndRotation(m_Output.position, m_Output.rotation);
    if (auto* camera = GetComponent<Camera>()) camera->m_FieldOfView = m_Output.fieldOfView;
}

}  // namespace engine
