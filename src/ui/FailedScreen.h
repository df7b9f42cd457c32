#pragma once
#include "ui/Screen.h"

namespace Vorlek::UI {

/// The level-failed screen ("LevelFailStart" .. "LevelFailEnd").
class FailedScreen : public Core::UI::Screen<FailedScreen> {
    RS_CLASS(FailedScreen, Core::UI::ScreenBase)
public:
    FailedScreen() { SetShowHideEvents(Managers::GameEvents::LevelFailStart, Managers::GameEvents::LevelFailEnd); }

    /// Restarts the level, whatever the game state.
    void OnClickRestartBtn();
};

}  // namespace Vorlek::UI
