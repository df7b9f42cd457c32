/*
 * Keeps the play-time timer that limits how often the rate-us prompt may show: LateUpdate adds to
 * it while the game is Playing, and ShowRateUs spends it.
 */
#include "ui/AdsManager.h"

#include "core/Managers/GameManager.h"
#include "data/Remote/Parameters.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"

namespace Vorlek::Managers {

RS_REGISTER(AdsManager, "AdsManager") {
    b.Field<&AdsManager::m_IsAdsActive>("m_IsAdsActive");
    b.Method<&AdsManager::ShowRateUs>("ShowRateUs");
}

float AdsManager::m_RateUsCooldown() { return GameManager::GetParameters().m_RateUsCooldown; }

void AdsManager::LateUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->m_State == GameManager::State::Playing) m_RateUsTimer += engine::Time::DeltaTime();
}

void AdsManager::ShowRateUs() {
    // Strictly more than the cooldown is needed: a timer equal to it still returns, and keeps its
    // time for the next call.
    if (!(m_RateUsTimer > m_RateUsCooldown())) return;
    m_RateUsTimer = 0;
    engine::Log::Info("Rate Us Show");
}

}  // namespace Vorlek::Managers
