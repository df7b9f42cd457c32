#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "ui/Screen.h"

namespace engine {
class Slider;
}

namespace Vorlek::UI {

/// Covers the screen while a level loads, with the load progress on a bar the player cannot
/// drag. Shown at "LevelClearStart", hidden at "LevelSetupEnd"; unless `m_ShowEveryLoad`, only
/// for the first level of the run (later loads neither show nor replay anything). It stays up
/// at least `m_MinimumShowSeconds` (real time), so a level that loads in two frames does not
/// make it flash; the screens below are ready meanwhile and take over when it fades.
class SplashScreen : public Core::UI::Screen<SplashScreen> {
    RS_CLASS(SplashScreen, Core::UI::ScreenBase)
public:
    SplashScreen() { SetShowHideEvents(Managers::GameEvents::LevelClearStart, Managers::GameEvents::LevelSetupEnd); }

    engine::Ref<engine::Slider> m_LoadingSlider;
    bool m_ShowEveryLoad = false;
    float m_MinimumShowSeconds = 1;

    void Update() override;
    void Show() override;
    void Hide() override;
    int GetShowCount() const { return m_ShowCount; }
    bool IsHidePending() const { return m_PendingHide.IsRunning(); }

private:
    engine::Routine HideLater(float seconds);
    int m_ShowCount = 0;
    double m_ShownAt = 0;
    engine::RoutineHandle m_PendingHide;
};

}  // namespace Vorlek::UI
