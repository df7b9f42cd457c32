#pragma once
#include "ui/Screen.h"

namespace Vorlek::UI {

/// The screen before a level starts: upgrades, shop, settings and "tap to play". Shown while the
/// level loop waits for the tap ("WaitTapToPlayStart" .. "WaitTapToPlayEnd").
class TapToPlayScreen : public Core::UI::Screen<TapToPlayScreen> {
    RS_CLASS(TapToPlayScreen, Core::UI::ScreenBase)
public:
    TapToPlayScreen() { SetShowHideEvents(Managers::GameEvents::WaitTapToPlayStart, Managers::GameEvents::WaitTapToPlayEnd); }

    /// Reports "btn_taptoplay_tapped" and lets the level loop's tap-to-play wait pass.
    void OnClickPlayBtn();
};

}  // namespace Vorlek::UI
