#pragma once
#include "ui/Screen.h"

namespace Vorlek::UI {

/// The "ready" screen just before play ("WaitPlayerActStart" .. "WaitPlayerActEnd"): the first
/// touch on it starts the run.
class WaitPlayerActScreen : public Core::UI::Screen<WaitPlayerActScreen> {
    RS_CLASS(WaitPlayerActScreen, Core::UI::ScreenBase)
public:
    WaitPlayerActScreen() { SetShowHideEvents(Managers::GameEvents::WaitPlayerActStart, Managers::GameEvents::WaitPlayerActEnd); }

    /// Tells the level loop that the player is ready.
    void OnClickPlayBtn();
};

}  // namespace Vorlek::UI
