#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/Screen.h"

namespace engine {
class GameObject;
}

namespace Vorlek::UI {

/// A small "reward received" note that hides itself `m_HideDelay` seconds after Show.
class RewardedStatePopUp : public engine::Behaviour {
    RS_CLASS(RewardedStatePopUp, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> m_Container;
    float m_HideDelay = 2;

    void Update() override;
    void Show();
    void Hide();

private:
    float m_Time = 0;
};

/// The always-on overlay of the ads: its content stays visible over every screen (and takes no
/// taps); the banner line shows while ads are on.
class AdsScreen : public Core::UI::Screen<AdsScreen> {
    RS_CLASS(AdsScreen, Core::UI::ScreenBase)
public:
    engine::Ref<engine::GameObject> m_BannerLine;
    engine::Ref<RewardedStatePopUp> m_RewardStatePopup;  // authored; nothing uses it

    void OnEnable() override;
    void Start() override;
};

}  // namespace Vorlek::UI
