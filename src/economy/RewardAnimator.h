#pragma once
// The reward effect of the level-completed screen: a burst of coin icons that scatter around a
// spawn point and then fly one after another to a target (the coin bar), while a "$" label counts
// up the coins earned in the level. It tells its caller when the first coin starts and when the
// last one has landed.
//
// Behaviour chosen where the reward rules would misbehave:
// - Exactly one start call and one completion call per burst, whatever the pool size (0 and 1
//   included); a coin the pool cannot give is skipped, so a burst always completes.
// - A burst asked for while one runs is ignored (StartAnim answers false).
// - The counter reads "$0" for nothing earned.
// - The test key (A: 250 coins and a burst) works in debug mode only.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/serialize/AnimationCurve.h"

namespace engine {
class FeedbackObjectPool;
class FeedbackPlayer;
class GameObject;
class Text;
}  // namespace engine

namespace Vorlek::Plugins::RewardAnimator {

class RewardAnimator : public engine::Behaviour {
    RS_CLASS(RewardAnimator, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> m_SpawnPoint;
    engine::Ref<engine::GameObject> m_TargetPoint;
    /// The coin icons; a burst uses the pool's size. It lives under the completed screen's
    /// canvas, so the coins draw there and stay for the whole run.
    engine::Ref<engine::FeedbackObjectPool> m_Pool;
    engine::Ref<engine::Text> m_CurrencyAmountText;
    engine::Ref<engine::FeedbackPlayer> m_SpawnFeedbacks;
    engine::Ref<engine::FeedbackPlayer> m_ReachTargetFeedback;
    float m_SpawnRadius = 250;  // canvas units
    bool m_PrettyValue = true;
    engine::AnimationCurve m_ScaleCurve;
    float m_MoveRadiusSpeed = 3;
    float m_MoveTargetSpeed = 2;
    float m_CurrencyUpdateSpeed = 1;
    float m_BeforeSpawnDelay = 0;
    float m_BeforeMoveDelay = 0;  // authored, unused
    float m_PerCurrencyDelay = 0.02f;
    float m_CurrencyUpdateDelay = 1;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Starts a burst; both callbacks may be empty. False (nothing started) while a burst runs.
    bool StartAnim(std::function<void()> onStart, std::function<void()> onComplete);
    bool IsAnimating() const { return m_Animating; }
    /// The counter's text for an amount ("$" and the amount).
    std::string CounterText(std::int64_t amount) const;

private:
    engine::Routine CounterRoutine();
    engine::Routine Burst(std::function<void()> onStart, std::function<void()> onComplete);
    engine::Routine CoinRoutine(engine::Ref<engine::GameObject> coin, float delay);
    engine::Routine Scatter(engine::Ref<engine::GameObject> coin, float delay);
    engine::Routine Flight(engine::Ref<engine::GameObject> coin);
    void ReturnCoins();

    std::vector<engine::Ref<engine::GameObject>> m_Burst;
    bool m_Animating = false;
};

}  // namespace Vorlek::Plugins::RewardAnimator
