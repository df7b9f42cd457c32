#include "economy/CurrencyBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Data/PrettyValue.h"
#include "data/Local/PlayerData.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/Text.h"
#include "ui/ButtonAnalytics.h"

namespace Vorlek::UI {

RS_REGISTER(CurrencyBar, "CurrencyBar") {
    b.Field<&CurrencyBar::m_CurrencyText>("m_CurrencyText");
    b.Field<&CurrencyBar::m_ShowFeedback>("m_ShowFeedback");
    b.Field<&CurrencyBar::m_DataType>("m_DataType");
    b.Field<&CurrencyBar::m_IncreaseSpeed>("m_IncreaseSpeed");
    b.Field<&CurrencyBar::m_AutoUpdate>("m_AutoUpdate");
    b.Field<&CurrencyBar::m_PrettyValue>("m_PrettyValue");
}

RS_REGISTER(LevelBar, "LevelBar") {
    b.Field<&LevelBar::m_LevelText>("m_LevelText");
    b.Field<&LevelBar::m_ShowFeedback>("m_ShowFeedback");
}

using Data::Local::PlayerData;
using Data::Local::PlayerDataType;

namespace {
// Amounts are worked in long double, whose 64-bit mantissa holds every 64-bit integer exactly.
using Wide = long double;

std::int64_t ToAmount(Wide v, std::int64_t lo, std::int64_t hi) { return static_cast<std::int64_t>(std::clamp(v, static_cast<Wide>(lo), static_cast<Wide>(hi))); }

// a + floor((b - a) * t), kept between a and b.
std::int64_t Lerp(std::int64_t a, std::int64_t b, Wide t) {
    const Wide step = std::floor((static_cast<Wide>(b) - static_cast<Wide>(a)) * t);
    return ToAmount(static_cast<Wide>(a) + step, std::min(a, b), std::max(a, b));
}
}  // namespace

std::string CurrencyBar::FormatAmount(std::int64_t value, bool pretty) {
    return pretty ? Core::Data::PrettyValue::GetPrettyValue(value) : std::to_string(value);
}

void CurrencyBar::OnEnable() {
    if (m_DataType == PlayerDataType::Specific) return;
    // Showing up starts from the balance as it is, not from what was shown before.
    UpdateCurrency(false);
}

void CurrencyBar::Update() {
    if (!PlayerData::Instance() || !m_AutoUpdate || m_DataType == PlayerDataType::Specific) return;
    UpdateCurrency(true);
}

void CurrencyBar::OnDisable() {
    if (engine::FeedbackPlayer* feedback = m_ShowFeedback.Get()) feedback->ResetFeedbacks();
}

void CurrencyBar::SetCurrencyText(std::int64_t value) {
    m_Shown = value;
    if (engine::Text* text = m_CurrencyText.Get()) text->SetText(FormatAmount(value, m_PrettyValue));
}

std::int64_t CurrencyBar::GetCurrency() const {
    const PlayerData* player = PlayerData::Instance();
    if (!player) return 0;
    return m_DataType == PlayerDataType::TempData ? player->GetInGameCoin() : player->GetCoin();
}

std::int64_t CurrencyBar::CatchUpStep(std::int64_t shown, std::int64_t target, float share) {
    if (shown == target || !(share > 0)) return target;
    const Wide s = std::min(share, 1.f);
    const Wide gap = static_cast<Wide>(target) - static_cast<Wide>(shown);
    // Rising, the share is taken of the gap + 1, so that the floored display reaches the target
    // instead of stopping just below it; falling, the floor reaches it on its own. Either way at
    // least one coin per step, and never past the target.
    Wide step = std::floor((gap > 0 ? gap + 1 : gap) * s);
    step = gap > 0 ? std::clamp(step, Wide(1), gap) : std::clamp(step, gap, Wide(-1));
    return ToAmount(static_cast<Wide>(shown) + step, std::min(shown, target), std::max(shown, target));
}

void CurrencyBar::UpdateCurrency(bool lerp) {
    const std::int64_t target = GetCurrency();
    const std::int64_t next = lerp ? CatchUpStep(m_Currency, target, m_IncreaseSpeed) : target;
    if (lerp && next == m_Currency && next == m_Shown) return;  // settled: nothing to write this frame
    m_Currency = next;
    SetCurrencyText(m_Currency);
}

void CurrencyBar::UpdateCurrency(std::int64_t current, std::int64_t target) {
    StopRoutine(m_Count);
    SetCurrencyText(current);
    if (!(m_IncreaseSpeed > 0)) {
        SetCurrencyText(target);
        return;
    }
    m_Count = StartRoutine(Count(current, target));
    if (!m_Count.IsRunning()) SetCurrencyText(target);  // an inactive bar cannot count: the end result
}

engine::Routine CurrencyBar::Count(std::int64_t current, std::int64_t target) {
    // The display reaches the target when the progress reaches 1 and holds it to 1.1.
    float t = 0;
    while (t < 1.1f) {
        SetCurrencyText(Lerp(current, target, std::clamp(t, 0.f, 1.f)));
        t += engine::Time::DeltaTime() * m_IncreaseSpeed;
        co_await engine::Wait::NextFrame();
    }
    SetCurrencyText(target);
}

void LevelBar::Awake() {
    if (engine::FeedbackPlayer* feedback = m_ShowFeedback.Get()) feedback->Initialize();
}

void LevelBar::OnEnable() { Refresh(); }

void LevelBar::Update() {
    if (CurrentLevelNumber() != m_ShownLevel) Refresh();
}

void LevelBar::OnDisable() {
    if (engine::FeedbackPlayer* feedback = m_ShowFeedback.Get()) feedback->ResetFeedbacks();
}

void LevelBar::Refresh() {
    m_ShownLevel = CurrentLevelNumber();
    if (engine::Text* text = m_LevelText.Get()) text->SetText("Level " + std::to_string(m_ShownLevel));
}

}  // namespace Vorlek::UI
