#pragma once
// The coin display: it follows a balance of the player record smoothly every frame, or counts
// from one amount to another on request (the reward at the end of a level).
//
// Behaviour chosen where the currency-bar rules would show wrong numbers:
// - The full 64-bit amount is shown (no 32-bit cut), and every step is computed in 64-bit.
// - The catch-up never passes its target (the display never reads one above it), always moves
//   by at least one coin, and a speed of 0 or less jumps to the target at once.
// - The count ends exactly on its target.
#include <cstdint>

#include "data/Local/GameData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class FeedbackPlayer;
class Text;
}  // namespace engine

namespace Vorlek::UI {

class CurrencyBar : public engine::Behaviour {
    RS_CLASS(CurrencyBar, engine::Behaviour)
public:
    engine::Ref<engine::Text> m_CurrencyText;
    engine::Ref<engine::FeedbackPlayer> m_ShowFeedback;
    /// TempData: the coins of the level being played; otherwise the saved balance. Specific also
    /// stops the automatic updates (the bar shows what it is told).
    Data::Local::PlayerDataType m_DataType = Data::Local::PlayerDataType::PersistentData;
    /// Share of the gap closed per frame when following; progress per second when counting.
    float m_IncreaseSpeed = 0.2f;
    bool m_AutoUpdate = true;
    bool m_PrettyValue = true;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    /// Shows `value` (compact or in full). The followed amount is left as it is.
    void SetCurrencyText(std::int64_t value);
    /// One step of following the balance (`lerp` false: straight to it).
    void UpdateCurrency(bool lerp);
    /// Counts the display from `current` to `target`; a count already running stops.
    void UpdateCurrency(std::int64_t current, std::int64_t target);
    /// The balance the bar follows, as chosen by m_DataType.
    std::int64_t GetCurrency() const;
    /// The amount the display follows and the one on the label now.
    std::int64_t GetFollowed() const { return m_Currency; }
    std::int64_t GetShown() const { return m_Shown; }
    bool IsCounting() const { return m_Count.IsRunning(); }
    /// The text a bar shows for an amount.
    static std::string FormatAmount(std::int64_t value, bool pretty);

    /// One catch-up step from `shown` towards `target` closing `share` of the gap.
    static std::int64_t CatchUpStep(std::int64_t shown, std::int64_t target, float share);

private:
    engine::Routine Count(std::int64_t current, std::int64_t target);
    std::int64_t m_Currency = 0;
    std::int64_t m_Shown = 0;
    engine::RoutineHandle m_Count;
};

/// The level number ("Level 3"), refreshed when shown and whenever the level changes.
class LevelBar : public engine::Behaviour {
    RS_CLASS(LevelBar, engine::Behaviour)
public:
    engine::Ref<engine::Text> m_LevelText;
    engine::Ref<engine::FeedbackPlayer> m_ShowFeedback;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Refresh();
    int m_ShownLevel = -1;
};

}  // namespace Vorlek::UI
