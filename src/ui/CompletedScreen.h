#pragma once
// The level-completed screen ("LevelCompleteStart" .. "LevelCompleteEnd") and its reward flow.
// What the screen shows is what the player gets:
// - SoftLaunch: 0.2 s after the screen shows, the chance meter starts for the level's coins.
//   Claiming stops it and grants the bonus it shows (base x multiplier); collecting grants the
//   base. Either way the coins fly to the coin bar, which counts from the balance B to B + the
//   reward, and when both are done the next level starts banking exactly that reward
//   (GameManager::NextLevelWithReward), so the saved balance equals the bar's last number.
// - Prototype and Launch: 0.2 s after it shows, the coins fly and the bar counts the level's
//   coins; then the reward box offers the next level (OnClickNextBtn).
// Neither path can stop on this screen: the reward flow always ends in the next level or in the
// reward box, also with an empty coin pool, no coins earned or a meter that was never set up.
#include <cstdint>

#include "core/Callback.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "ui/Screen.h"

namespace engine {
class GameObject;
}
namespace Vorlek::Plugins::RewardAnimator {
class RewardAnimator;
}

namespace Vorlek::UI {

class ChanceMeter;
class CurrencyBar;

class CompletedScreen : public Core::UI::Screen<CompletedScreen> {
    RS_CLASS(CompletedScreen, Core::UI::ScreenBase)
public:
    CompletedScreen() { SetShowHideEvents(Managers::GameEvents::LevelCompleteStart, Managers::GameEvents::LevelCompleteEnd); }

    engine::Ref<ChanceMeter> m_ChanceMeter;
    engine::Ref<Plugins::RewardAnimator::RewardAnimator> m_RewardAnimator;
    engine::Ref<CurrencyBar> m_CurrencyBar;
    engine::Ref<engine::GameObject> m_RewardBox;
    /// Seconds between the screen showing and the reward flow starting.
    static constexpr float kRewardDelay = 0.2f;

    void OnEnable() override;
    void OnDisable() override;
    void Show() override;

    void OnClickNextBtn();
    /// Runs the reward animation for `reward`, then starts the next level banking it.
    /// A second call while one runs is ignored.
    void StartReward(std::int64_t reward);
    /// The reward animation for the level's coins, ending in the reward box (not in SoftLaunch).
    void StartRewardAndWait();
    bool IsRewarding() const { return m_Rewarding; }

private:
    engine::Routine StartFlow();
    engine::Routine RewardThenNext(std::int64_t reward);
    engine::Routine RewardThenBox();
    engine::Routine Animate(std::int64_t reward);
    void OnChanceMeterRewardClaimed(std::int64_t reward) { StartReward(reward); }
    void OnChanceMeterRewardCollected(std::int64_t reward) { StartReward(reward); }
    static void NextLevelWith(std::int64_t reward);

    Core::Callback<std::int64_t>::ListenerId m_ClaimListener = 0;
    Core::Callback<std::int64_t>::ListenerId m_CollectListener = 0;
    engine::RoutineHandle m_Flow;
    bool m_Rewarding = false;
};

}  // namespace Vorlek::UI
