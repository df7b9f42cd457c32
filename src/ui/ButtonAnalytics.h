#pragma once
#include <string>

namespace Vorlek::UI {

/// The 1-based number of the level being played (the player record's index + 1; 1 without one).
int CurrentLevelNumber();
/// Sends the analytics custom event of a button or purchase ("btn_taptoplay_tapped",
/// "upgrade_Damage" ...) with the current level number.
void ReportTap(const std::string& eventName);

}  // namespace Vorlek::UI
