/*
 * Reads both switches from the player record on each call, so a changed setting counts from the
 * next query on.
 */
#include "feedbacks/PlayerSwitches.h"

#include "data/Local/PlayerData.h"

namespace Vorlek::Feedbacks {

bool PlayerSwitches::IsSoundOn() {
    const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    return !player || player->IsSoundOn();
}

bool PlayerSwitches::IsHapticOn() {
    const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    return !player || player->IsHapticOn();
}

}  // namespace Vorlek::Feedbacks
