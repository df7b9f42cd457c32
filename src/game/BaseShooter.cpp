/*
 * Fires volleies of pooled bullets from the points of a spread pattern and keeps the weapon
 * animator's fire rate in step with the controller. Setup finds that controller among the parents
 * and must run before SyncAnimationSpeed can have an effect. Shoot does not use the stored
 * controller: it takes its shot data as an argument and its bullets from the pooler.
 */
#include "game/BaseShooter.h"

#include <string>

#include "core/Pooling/Pooler.h"
#include "core/Utilities/FieldRange.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/Bullet.h"
#include "game/PlayState.h"

namespace Vorlek::Game {

RS_REGISTER(BaseShooter::Spread, "BaseShooter.Spread") {
    b.Field<&BaseShooter::Spread::m_Spread>("m_Spread");
    b.Field<&BaseShooter::Spread::m_Points>("m_Points");
}

RS_REGISTER(BaseShooter, "BaseShooter") {
    b.Field<&BaseShooter::m_BulletSpeed>("m_BulletSpeed");
    b.Field<&BaseShooter::m_BulletPoolIndex>("m_BulletPoolIndex");
    b.Field<&BaseShooter::m_Pooler>("m_Pooler");
    b.Field<&BaseShooter::m_WeaponAnimator>("m_WeaponAnimator");
    b.Field<&BaseShooter::m_Icon>("m_Icon");
    b.Field<&BaseShooter::m_Spreads>("m_Spreads");
    b.Field<&BaseShooter::m_MusculArm>("m_MusculArm");
    b.Field<&BaseShooter::m_Bileklik>("m_Bileklik");
}

RS_REGISTER(CustomShooter, "CustomShooter") {}
RS_REGISTER(StoneShooter, "StoneShooter") {}

// Shoot selects a pattern by its place in the list, not by this value.
void BaseShooter::OnValidate() {
    for (std::size_t i = 0; i < m_Spreads.size(); ++i)
        Core::Utilities::FieldRange::Clamp(m_Spreads[i].m_Spread, 1, 3, *this, "m_Spreads[" + std::to_string(i) + "].m_Spread");
}

void BaseShooter::Setup() { runnerShooterController = GetComponentInParent<RunnerShooterController>(true); }

void BaseShooter::SyncAnimationSpeed() {
    const RunnerShooterController* gun = runnerShooterController.Get();
    engine::Animator* animator = m_WeaponAnimator.Get();
    if (!gun || !animator) return;
    // The rate drops to 0 whenever shooting is not allowed, so the animator is also told when
    // firing stops.
    animator->SetFloat("FireRate", IsPlaying() && gun->m_AllowShoot ? gun->m_ShootData.m_FireRate : 0.f);
}

void BaseShooter::Shoot(const RunnerShooterController::ShootData& shootData) {
    // The shot data comes from the caller, so the limit is applied again here.
    const int n = std::clamp(shootData.m_Spread, 1, 3);
    // Entry n − 1 serves a volley of n bullets. With n = 3 and only two patterns there is no
    // pattern, and all three points count as missing.
    const Spread* pattern = n <= static_cast<int>(m_Spreads.size()) ? &m_Spreads[static_cast<std::size_t>(n - 1)] : nullptr;
    Managers::Pooler* pooler = m_Pooler.Get();
    for (int i = 0; i < n; ++i) {
        const engine::Transform* point =
            pattern && i < static_cast<int>(pattern->m_Points.size()) ? pattern->m_Points[static_cast<std::size_t>(i)].Get() : nullptr;
        if (!point) {
            // Reported once per missing point, not at every volley; the other points still fire.
            if (m_ReportedMissing.emplace(n, i).second)
                engine::Log::Error("Spread Point Not Found (" + DebugPath() + ": spread " + std::to_string(n) + ", point " + std::to_string(i + 1) + ")");
            continue;
        }
        // A missing pooler is treated like an empty pool.
        engine::GameObject* go = pooler ? pooler->GetPooledObject(m_BulletPoolIndex) : nullptr;
        if (!go) return;  // an empty pool ends the volley
        // The bullet is placed and turned before Launch, so that its flight begins at the spread
        // point.
        go->GetTransform().SetPositionAndRotation(point->GetPosition(), point->GetRotation());
        if (Bullet* bullet = go->GetComponent<Bullet>()) bullet->Launch(m_BulletSpeed);
    }
}

}  // namespace Vorlek::Game
