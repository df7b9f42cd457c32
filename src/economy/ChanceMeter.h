#pragma once
// The chance meter of the level-completed screen: an indicator swings along a bar of zones, each
// with a multiplier; the zone under the indicator sets the bonus shown (the base reward times the
// multiplier). The claim button stops the meter and claims the bonus; the collect button, which
// appears after a delay, takes the plain reward.
//
// Behaviour chosen where the chance-meter rules leave it open or would misbehave:
// - The zone is found by testing the indicator's position against the zones' rects each frame
//   (the zones are plain UI rects; no physics), so no handler is ever subscribed twice.
// - Claiming raises onRewardClaimed with the bonus shown (base x multiplier); collecting raises
//   onRewardCollected with the base reward. Once either has been tapped, both buttons stop
//   taking taps until the next Setup, so a reward is never granted twice.
// - The collect button's remote delay is clamped to 0..kMaxCollectDelay seconds.
#include <cstdint>
#include <vector>

#include "core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/serialize/AnimationCurve.h"

namespace engine {
class FeedbackPlayer;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
namespace Vorlek::Core::UI {
class CoreButton;
}

namespace Vorlek::UI {

class ChanceMeter : public engine::Behaviour {
    RS_CLASS(ChanceMeter, engine::Behaviour)
public:
    /// One zone of the bar.
    struct Multiplier {
        RS_RECORD(Multiplier)
    public:
        engine::Ref<engine::RectTransform> m_Collider;
        std::int32_t m_Value = 1;
    };

    Core::Callback<std::int64_t> onRewardClaimed;
    Core::Callback<std::int64_t> onRewardCollected;

    engine::Ref<engine::GameObject> m_Container;
    engine::Ref<engine::RectTransform> m_Indicator;
    engine::Ref<engine::Transform> m_StartPos;
    engine::Ref<engine::Transform> m_EndPos;
    engine::Ref<engine::FeedbackPlayer> m_OnChangeValueFeedback;
    engine::Ref<Core::UI::CoreButton> m_BtnClaim;
    engine::Ref<Core::UI::CoreButton> m_BtnCollect;
    engine::Ref<engine::Text> m_RewardMultiplierText;
    engine::Ref<engine::Text> m_BonusRewardText;
    engine::Ref<engine::Text> m_RewardText;
    std::int32_t m_SelectedMultiplyValue = 2;
    std::vector<Multiplier> m_Multipliers;
    bool m_IsWorking = false;
    engine::AnimationCurve m_IndicatorCurve;  // vertical offset over the swing (canvas units)
    std::int64_t m_BaseReward = 0;
    bool m_PrettyValue = true;

    static constexpr float kMaxCollectDelay = 10;

    /// The remote swing speed and collect-button delay (clamped).
    static float IndicatorSpeed();
    static float CollectShowDelay();

    /// A meter switched off stops swinging (its routine has ended with it).
    void OnDisable() override { StopMeter(); }

    /// Prepares and starts the meter for a reward (the completed screen's in-level coins).
    void Setup(std::int64_t reward);
    void StartMeter(std::int64_t reward);
    void StopMeter();
    void OnBtnClickRewardClaim();
    void OnBtnClickRewardCollect();

    /// The reward the current zone gives: base x multiplier (saturating).
    std::int64_t GetBonusReward() const;
    /// The zone the indicator is over now (null: none).
    const Multiplier* FindZoneUnderIndicator() const;
    bool HasBeenAnswered() const { return m_Answered; }

private:
    engine::Routine Swing();
    engine::Routine RevealCollect(float delay);
    void OnMultiplierChanged(const Multiplier& zone);
    void SetButtonsInteractable(bool on);
    std::string Amount(std::int64_t value) const;

    engine::RoutineHandle m_IndicatorRoutine;
    engine::RoutineHandle m_RevealRoutine;
    const engine::RectTransform* m_CurrentZone = nullptr;
    bool m_Answered = false;
};

}  // namespace Vorlek::UI
