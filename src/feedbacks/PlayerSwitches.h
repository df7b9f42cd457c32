#pragma once

namespace Vorlek::Feedbacks {

/// The player's sound and vibration switches, as the settings bar stores them in the saved
/// record, held off for the rest of a run after low memory (PlayerData::IsSoundOn / IsHapticOn).
/// Both read as on while there is no player record (tools, engine checks).
class PlayerSwitches {
public:
    static bool IsSoundOn();
    static bool IsHapticOn();
};

}  // namespace Vorlek::Feedbacks
