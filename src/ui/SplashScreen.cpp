/*
 * Times the loading cover: Show stamps when it went up, and Hide either takes it down at once or
 * starts a routine for the rest of the minimum time. That routine's handle is also the pending
 * flag, which Update reads to fill the bar.
 */
#include "ui/SplashScreen.h"

#include "core/Managers/GameManager.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"

namespace Vorlek::UI {

RS_REGISTER(SplashScreen, "SplashScreen") {
    b.Field<&SplashScreen::m_LoadingSlider>("m_LoadingSlider");
    b.Field<&SplashScreen::m_ShowEveryLoad>("m_ShowEveryLoad");
    b.Field<&SplashScreen::m_MinimumShowSeconds>("m_MinimumShowSeconds");
}

void SplashScreen::Update() {
    const Managers::GameManager* gm = Managers::GameManager::Instance();
    engine::Slider* slider = m_LoadingSlider.Get();
    if (!slider || !gm) return;
    // Once the level is set up (the hide only waits out the minimum time), the load is complete.
    slider->SetValueWithoutNotify(IsHidePending() ? 1.f : gm->m_LevelLoadProgression);
}

void SplashScreen::Show() {
    if (!m_ShowEveryLoad && m_ShowCount > 0) return;
    StopRoutine(m_PendingHide);
    // A repeated Show while the screen is up keeps the first stamp, so the minimum is not counted
    // afresh.
    if (!IsShown()) m_ShownAt = engine::Time::UnscaledTimeSinceStart();
    ScreenBase::Show();
    ++m_ShowCount;
}

void SplashScreen::Hide() {
    if (!m_ShowEveryLoad && m_ShowCount > 1) return;
    if (!IsShown() || m_PendingHide.IsRunning()) return;
    // With a minimum of 1, shown at 10.0 and hidden at 10.3, 0.7 seconds are left.
    const double left = m_MinimumShowSeconds - (engine::Time::UnscaledTimeSinceStart() - m_ShownAt);
    if (left > 0) {
        m_PendingHide = StartRoutine(HideLater(static_cast<float>(left)));
        if (m_PendingHide.IsRunning()) return;
    }
    ScreenBase::Hide();
}

engine::Routine SplashScreen::HideLater(float seconds) {
    co_await engine::Wait::SecondsRealtime(seconds);
    // Calls the base directly, since this class's Hide returns early while this routine is
    // running.
    ScreenBase::Hide();
}

}  // namespace Vorlek::UI
