#pragma once
#include "core/Utilities/SingletonComponent.h"

namespace Vorlek::Managers {

/// Holds the ads-on switch shown by the ads overlay and the play-time timer of the rate-us
/// prompt. The game makes no advertising calls.
class AdsManager : public Core::Utilities::SingletonComponent<AdsManager> {
    RS_CLASS(AdsManager, engine::Behaviour)
public:
    bool m_IsAdsActive = true;

    /// The remote cooldown of the rate-us prompt (seconds of play).
    static float m_RateUsCooldown();

    /// Counts play time (frames while the game state is Playing).
    void LateUpdate() override;
    /// Allows the prompt (log line "Rate Us Show") once more than the cooldown has been played.
    void ShowRateUs();
    float GetRateUsTimer() const { return m_RateUsTimer; }
    void SetRateUsTimer(float seconds) { m_RateUsTimer = seconds; }

private:
    float m_RateUsTimer = 0;
};

}  // namespace Vorlek::Managers
