#pragma once
// The small in-game menu with the sound and vibration switches of the player record.
//
// Behaviour chosen where the settings rules would lose or hide a choice:
// - A toggle is saved at once (not at the next periodic save).
// - The off marks follow the switches every frame, also while the game is paused (time scale 0).
// - A switch held off by low memory reads as off; toggling it switches it on and lifts the hold.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class FeedbackPlayer;
class GameObject;
}  // namespace engine

namespace Vorlek::UI {

class SettingsBar : public engine::Behaviour {
    RS_CLASS(SettingsBar, engine::Behaviour)
public:
    engine::Ref<engine::FeedbackPlayer> m_ShowFeedback;
    engine::Ref<engine::FeedbackPlayer> m_HideFeedback;
    engine::Ref<engine::GameObject> m_HapticDisableIcon;
    engine::Ref<engine::GameObject> m_SoundDisableIcon;

    void Update() override;
    /// Opens or closes the bar.
    void OnClickBtn();
    void OnClickBtnHaptic();
    void OnClickBtnSound();
    bool IsShown() const { return m_Shown; }

private:
    void RefreshIcons();
    bool m_Shown = false;
};

}  // namespace Vorlek::UI
