/*
 * Runs a reward screen's swinging multiplier meter and pays out once per Setup. Setup resets the
 * buttons, starts the meter and schedules the collect button; Swing then moves the indicator each
 * frame and reports a newly entered zone to OnMultiplierChanged, which selects the multiplier that
 * GetBonusReward uses. A tap on either button stops the swing, locks both buttons and raises that
 * button's callback with its amount. The routines and the tap handlers share m_IsWorking,
 * m_Answered and the selected multiplier, so Setup must run before each new reward.
 */
#include "economy/ChanceMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Data/PrettyValue.h"
#include "core/Managers/GameManager.h"
#include "data/LocalVariables.h"
#include "data/Remote/Parameters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ButtonAnalytics.h"
#include "ui/CoreButton.h"

namespace Vorlek::UI {

RS_REGISTER(ChanceMeter::Multiplier, "ChanceMeter.Multiplier") {
    b.Field<&ChanceMeter::Multiplier::m_Collider>("m_Collider");
    b.Field<&ChanceMeter::Multiplier::m_Value>("m_Value");
}

// m_SelectedMultiplyValue is registered as a field, yet it also changes at run time; its starting
// value counts until the indicator first enters a zone. m_IsWorking and m_BaseReward are left out
// because StartMeter sets them.
RS_REGISTER(ChanceMeter, "ChanceMeter") {
    b.Field<&ChanceMeter::m_Container>("m_Container");
    b.Field<&ChanceMeter::m_Indicator>("m_Indicator");
    b.Field<&ChanceMeter::m_StartPos>("m_StartPos");
    b.Field<&ChanceMeter::m_EndPos>("m_EndPos");
    b.Field<&ChanceMeter::m_OnChangeValueFeedback>("m_OnChangeValueFeedback");
    b.Field<&ChanceMeter::m_BtnClaim>("m_BtnClaim");
    b.Field<&ChanceMeter::m_BtnCollect>("m_BtnCollect");
    b.Field<&ChanceMeter::m_RewardMultiplierText>("m_RewardMultiplierText");
    b.Field<&ChanceMeter::m_BonusRewardText>("m_BonusRewardText");
    b.Field<&ChanceMeter::m_RewardText>("m_RewardText");
    b.Field<&ChanceMeter::m_SelectedMultiplyValue>("m_SelectedMultiplyValue");
    b.Field<&ChanceMeter::m_Multipliers>("m_Multipliers");
    b.Field<&ChanceMeter::m_IndicatorCurve>("m_IndicatorCurve");
    b.Field<&ChanceMeter::m_PrettyValue>("m_PrettyValue");
    b.Method<&ChanceMeter::OnBtnClickRewardClaim>("OnBtnClickRewardClaim");
    b.Method<&ChanceMeter::OnBtnClickRewardCollect>("OnBtnClickRewardCollect");
}

using Managers::GameManager;

// Measured in crossings per second, since Swing adds speed times frame time to a progress of 0 to
// 1: at 0.5 one crossing takes two seconds. It is read every frame, so a changed parameter acts in
// mid-swing.
float ChanceMeter::IndicatorSpeed() { return GameManager::GetParameters().m_ChanceMeterIndicatorSpeed; }

float ChanceMeter::CollectShowDelay() {
    const float delay = GameManager::GetParameters().m_BtnCollectShowDelay;
    // The finite test has to come first, because clamp would pass a NaN through. An infinite delay
    // also becomes 0 rather than the maximum.
    return std::isfinite(delay) ? std::clamp(delay, 0.f, kMaxCollectDelay) : 0.f;  // a NaN shows it at once
}

std::string ChanceMeter::Amount(std::int64_t value) const {
    return m_PrettyValue ? Core::Data::PrettyValue::GetPrettyValue(value) : std::to_string(value);
}

std::int64_t ChanceMeter::GetBonusReward() const {
    // In long double (exact for 64-bit amounts), saturating instead of wrapping.
    using Wide = long double;
    // A base of 250 with multiplier 3 gives 750. A base of 5e18 with multiplier 2 would be 1e19,
    // beyond the 64-bit range, and is held at the largest value.
    const Wide bonus = static_cast<Wide>(m_BaseReward) * static_cast<Wide>(m_SelectedMultiplyValue);
    return static_cast<std::int64_t>(std::clamp(bonus, static_cast<Wide>(std::numeric_limits<std::int64_t>::min()),
                                                static_cast<Wide>(std::numeric_limits<std::int64_t>::max())));
}

// A button that is not assigned is skipped. The once-only rule rests on m_Answered, not on this
// switch.
void ChanceMeter::SetButtonsInteractable(bool on) {
    if (Core::UI::CoreButton* claim = m_BtnClaim.Get()) claim->SetInteractable(on);
    if (Core::UI::CoreButton* collect = m_BtnCollect.Get()) collect->SetInteractable(on);
}

void ChanceMeter::Setup(std::int64_t reward) {
    const Data::LocalVariables* local = Data::LocalVariables::Instance();
    // Without LocalVariables the build counts as a prototype, and the container stays hidden.
    const bool prototype = !local || local->m_ProductionType == Data::ProductionType::Prototype;
    if (engine::GameObject* container = m_Container.Get()) container->SetActive(!prototype);
    if (Core::UI::CoreButton* collect = m_BtnCollect.Get()) collect->GetGameObject().SetActive(false);
    // Cleared for the new reward; otherwise both handlers would return at once after the first
    // level's tap.
    m_Answered = false;
    SetButtonsInteractable(true);
    if (engine::Text* text = m_RewardText.Get()) text->SetText("+" + Amount(reward));
    StartMeter(reward);
    // The delay runs on the meter itself, so a later Setup (the next level) starts it afresh.
    StopRoutine(m_RevealRoutine);
    m_RevealRoutine = StartRoutine(RevealCollect(CollectShowDelay()));
}

engine::Routine ChanceMeter::RevealCollect(float delay) {
    // A delay of 0 skips the wait, so the button is shown without passing through a timed wait.
    if (delay > 0) co_await engine::Wait::Seconds(delay);
    if (Core::UI::CoreButton* collect = m_BtnCollect.Get()) collect->GetGameObject().SetActive(true);
}

// The flag is raised before Swing starts, because Swing ends as soon as it finds it false. The old
// routine is stopped explicitly: after a stop and restart within one frame it would see the flag
// true again and move the indicator alongside the new one. Clearing m_CurrentZone makes the first
// zone report itself, so the bonus text is rebuilt for the new reward.
void ChanceMeter::StartMeter(std::int64_t reward) {
    m_BaseReward = reward;
    m_IsWorking = true;
    m_CurrentZone = nullptr;
    StopRoutine(m_IndicatorRoutine);
    m_IndicatorRoutine = StartRoutine(Swing());
}

// Only lowers the flag; Swing notices it when it next resumes and ends there.
void ChanceMeter::StopMeter() { m_IsWorking = false; }

const ChanceMeter::Multiplier* ChanceMeter::FindZoneUnderIndicator() const {
    const engine::RectTransform* indicator = m_Indicator.Get();
    if (!indicator) return nullptr;
    const engine::vec2 point(indicator->GetTransform().GetPosition());
    for (const Multiplier& zone : m_Multipliers) {
        const engine::RectTransform* rect = zone.m_Collider.Get();
        if (!rect || !rect->GetGameObject().IsActiveInHierarchy()) continue;
        // The zones lie side by side along the bar: the indicator's x picks one, at any height.
        engine::vec3 corners[4];
        rect->GetWorldCorners(corners);
        // The left edge belongs to a zone and the right edge does not, so with zones 0 to 100 and
        // 100 to 200 an x of 100 picks the second. Where zones overlap, the earlier one in the
        // list wins.
        if (point.x >= corners[0].x && point.x < corners[2].x) return &zone;
    }
    return nullptr;
}

engine::Routine ChanceMeter::Swing() {
    float t = 0;
    bool forward = true;
    for (;;) {
        if (!m_IsWorking) co_return;
        // The direction turns only at the ends, and t may overshoot them: with a step of 0.1, 0.95
        // goes to 1.05, is drawn at 1, then turns back to 0.95.
        if (t >= 1) forward = false;
        else if (t <= 0) forward = true;
        engine::RectTransform* indicator = m_Indicator.Get();
        const engine::Transform* a = m_StartPos.Get();
        const engine::Transform* b = m_EndPos.Get();
        // With a reference missing nothing is drawn or tested, but t keeps running.
        if (indicator && a && b) {
            const float c = std::clamp(t, 0.f, 1.f);
            engine::vec3 p = a->GetPosition() + (b->GetPosition() - a->GetPosition()) * c;
            // The curve's offset is in canvas units, so the indicator's world scale converts it:
            // 20 at a scale of 0.5 lifts it by 10.
            if (!m_IndicatorCurve.IsEmpty()) p.y += m_IndicatorCurve.Evaluate(t) * indicator->GetTransform().GetLossyScale().y;
            indicator->GetTransform().SetPosition(p);
            // Tested after the move, since the search reads the indicator's position. Over a gap
            // there is no zone, and the last multiplier stays selected.
            if (const Multiplier* zone = FindZoneUnderIndicator(); zone && zone->m_Collider.Get() != m_CurrentZone) OnMultiplierChanged(*zone);
        }
        const float step = engine::Time::DeltaTime() * IndicatorSpeed();
        t += forward ? step : -step;
        co_await engine::Wait::NextFrame();
    }
}

void ChanceMeter::OnMultiplierChanged(const Multiplier& zone) {
    m_CurrentZone = zone.m_Collider.Get();
    // Has to be set before the bonus text below, because GetBonusReward reads it.
    m_SelectedMultiplyValue = zone.m_Value;
    if (engine::Text* text = m_RewardMultiplierText.Get()) text->SetText(std::to_string(zone.m_Value));
    if (engine::Text* text = m_BonusRewardText.Get()) text->SetText("+" + Amount(GetBonusReward()));
    if (engine::FeedbackPlayer* feedback = m_OnChangeValueFeedback.Get()) feedback->Play();
}

// m_Answered is set before anything else happens, so a second tap or a call back from a listener
// pays nothing more. The callback comes last: a listener that calls Setup for the next reward does
// not have its fresh state overwritten.
void ChanceMeter::OnBtnClickRewardClaim() {
    if (m_Answered) return;
    m_Answered = true;
    ReportTap("btn_rewardcalim_tapped");
    StopMeter();
    SetButtonsInteractable(false);
    onRewardClaimed.Invoke(GetBonusReward());
}

void ChanceMeter::OnBtnClickRewardCollect() {
    if (m_Answered) return;
    m_Answered = true;
    ReportTap("btn_rewardcollect_tapped");
    StopMeter();
    SetButtonsInteractable(false);
    // Pays the plain base reward, whatever multiplier the indicator stopped on.
    onRewardCollected.Invoke(m_BaseReward);
}

}  // namespace Vorlek::UI
