/*
 * Runs the self-hiding reward note and the ads overlay. The note's Show restarts a timer that
 * Update advances until Hide switches the container off; the overlay picks its banner's visibility
 * whenever it is enabled.
 */
#include "ui/AdsScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "ui/AdsManager.h"

namespace Vorlek::UI {

RS_REGISTER(RewardedStatePopUp, "RewardedStatePopUp") {
    b.Field<&RewardedStatePopUp::m_Container>("m_Container");
    b.Field<&RewardedStatePopUp::m_HideDelay>("m_HideDelay");
    b.Method<&RewardedStatePopUp::Show>("Show");
    b.Method<&RewardedStatePopUp::Hide>("Hide");
}

RS_REGISTER(AdsScreen, "AdsScreen") {
    b.Field<&AdsScreen::m_BannerLine>("m_BannerLine");
    b.Field<&AdsScreen::m_RewardStatePopup>("m_RewardStatePopup");
}

void RewardedStatePopUp::Update() {
    m_Time += engine::Time::DeltaTime();
    // The timer is not stopped after hiding, so this keeps calling Hide, which then finds the
    // container inactive and does nothing.
    if (m_HideDelay <= m_Time) Hide();
}

void RewardedStatePopUp::Show() {
    // Calling Show while the note is visible restarts the full delay.
    m_Time = 0;
    if (engine::GameObject* container = m_Container.Get()) container->SetActive(true);
}

void RewardedStatePopUp::Hide() {
    if (engine::GameObject* container = m_Container.Get(); container && container->IsActiveSelf()) container->SetActive(false);
}

void AdsScreen::OnEnable() {
    ScreenBase::OnEnable();
    const Managers::AdsManager* ads = Managers::AdsManager::Instance();
    // Without an ads manager the banner shows. The switch is read only here, so a later change to
    // it appears the next time the screen is enabled.
    if (engine::GameObject* banner = m_BannerLine.Get()) banner->SetActive(!ads || ads->m_IsAdsActive);
}

void AdsScreen::Start() {
    ScreenBase::Start();
    // Done after the base Start, so the content ends up active whatever that call left.
    if (engine::GameObject* content = GetContent()) content->SetActive(true);
}

}  // namespace Vorlek::UI
