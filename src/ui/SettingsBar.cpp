/*
 * Opens and closes the settings bar and flips the player's vibration and sound switches. A toggle
 * writes the new value into the player record, lifts any suspension, reports the tap, saves if the
 * game is past loading, and redraws the off marks. The same redraw runs on every frame, so changes
 * made elsewhere to the record also show up.
 */
#include "ui/SettingsBar.h"

#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "ui/ButtonAnalytics.h"

namespace Vorlek::UI {

RS_REGISTER(SettingsBar, "SettingsBar") {
    b.Field<&SettingsBar::m_ShowFeedback>("m_ShowFeedback");
    b.Field<&SettingsBar::m_HideFeedback>("m_HideFeedback");
    b.Field<&SettingsBar::m_HapticDisableIcon>("m_HapticDisableIcon");
    b.Field<&SettingsBar::m_SoundDisableIcon>("m_SoundDisableIcon");
    b.Method<&SettingsBar::OnClickBtn>("OnClickBtn");
    b.Method<&SettingsBar::OnClickBtnHaptic>("OnClickBtnHaptic");
    b.Method<&SettingsBar::OnClickBtnSound>("OnClickBtnSound");
}

using Data::Local::PlayerData;

namespace {
// Saved at once, but only once the game has loaded the player's record: a bar shown on its own
// (a scene preview) must never write a blank record over the player's save.
void SaveSettings(PlayerData& player) {
    const Managers::GameManager* gm = Managers::GameManager::Instance();
    // With no game manager, or one still initializing, the toggle changes only the record in
    // memory.
    if (gm && gm->m_State != Managers::GameManager::State::Initializing) player.SaveData();
}
}  // namespace

void SettingsBar::Update() { RefreshIcons(); }

void SettingsBar::RefreshIcons() {
    const PlayerData* player = PlayerData::Instance();
    if (!player) return;
    // The mark must be the opposite of the switch, so equal values mean it is stale: switch on and
    // mark active gives true, and the mark is turned off. When they already differ, SetActive is
    // not called.
    if (engine::GameObject* icon = m_HapticDisableIcon.Get(); icon && icon->IsActiveSelf() == player->IsHapticOn())
        icon->SetActive(!player->IsHapticOn());
    if (engine::GameObject* icon = m_SoundDisableIcon.Get(); icon && icon->IsActiveSelf() == player->IsSoundOn())
        icon->SetActive(!player->IsSoundOn());
}

void SettingsBar::OnClickBtn() {
    if (m_Shown) {
        // m_Shown flips only at the end, so here it still holds the state before the tap: true
        // means the bar is closing.
        ReportTap("btn_settingsoff_tapped");
        if (engine::FeedbackPlayer* show = m_ShowFeedback.Get()) show->Stop();
        if (engine::FeedbackPlayer* hide = m_HideFeedback.Get()) hide->Play();
    } else {
        ReportTap("btn_settingson_tapped");
        if (engine::FeedbackPlayer* hide = m_HideFeedback.Get()) hide->Stop();
        if (engine::FeedbackPlayer* show = m_ShowFeedback.Get()) show->Play();
    }
    m_Shown = !m_Shown;
}

void SettingsBar::OnClickBtnHaptic() {
    PlayerData* player = PlayerData::Instance();
    if (!player) return;
    const bool on = !player->IsHapticOn();
    player->m_Data.m_Settings.m_IsHapticOn = on;
    // A suspended switch may already be stored as on, so writing the value alone would leave it
    // reading off.
    player->m_HapticSuspended = false;
    ReportTap(on ? "btn_hapticon_tapped" : "btn_hapticoff_tapped");
    SaveSettings(*player);
    // Updates the mark within the tap instead of waiting for the next Update.
    RefreshIcons();
}

void SettingsBar::OnClickBtnSound() {
    PlayerData* player = PlayerData::Instance();
    if (!player) return;
    const bool on = !player->IsSoundOn();
    player->m_Data.m_Settings.m_IsSoundOn = on;
    player->m_SoundSuspended = false;
    ReportTap(on ? "btn_soundon_tapped" : "btn_soundoff_tapped");
    SaveSettings(*player);
    RefreshIcons();
}

}  // namespace Vorlek::UI
