/*
 * Reports button taps to analytics together with the current level number, which turns the stored
 * zero-based index into a count from 1 (index 4 is level 5).
 */
#include "ui/ButtonAnalytics.h"

#include "data/Local/PlayerData.h"
#include "engine/services/Services.h"

namespace Vorlek::UI {

int CurrentLevelNumber() {
    const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    return player ? player->m_Data.m_CurrentLevelIndex + 1 : 1;
}

void ReportTap(const std::string& eventName) { engine::Services::GetAnalytics().CustomEvent(eventName, CurrentLevelNumber()); }

}  // namespace Vorlek::UI
