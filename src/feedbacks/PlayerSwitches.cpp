#include "feedbacks/PlayerSwitches.h"

#include "data/Local/PlayerData.h"

namespace Vorlek::Feedbacks {

bool PlayerSwitches::IsSoundOn() {
    const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    return !player || player->m_Data.m_Settings.m_IsSoundOn;
}

bool PlayerSwitches::IsHapticOn() {
    const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    return !player || player->m_Data.m_Settings.m_IsHapticOn;
}

}  // namespace Vorlek::Feedbacks
