#pragma once
// The base of every full-screen panel (splash, tap to play, game, completed, failed, shop, ads):
//
//     class FailedScreen : public Core::UI::Screen<FailedScreen> {
//         RS_CLASS(FailedScreen, Core::UI::ScreenBase)
//     };
//     FailedScreen::Instance()->Show();
//
// A screen's object holds as its first child the content root, which carries the screen's
// canvas and canvas scaler (and gets a canvas group if it has none). On creation the scaler is
// set for the device: phones (a diagonal under 7.5 inches) match the layout's width, tablets its
// height, so a portrait 1080 x 1920 layout fits both; it is set again when the window's size
// changes. Showing and hiding play the authored feedbacks, which make the content visible and
// invisible (typically: activate and fade in; fade out and deactivate).
//
// Behaviour chosen where the screen rules leave it open or would misbehave:
// - A hidden screen takes no taps: its content's canvas group stops catching pointers the
//   moment it hides, while its hide feedback still fades it out.
// - Hide() of a hidden screen does nothing, as Show() of a shown one: feedbacks never replay.
// - Showing stops a hide feedback still running, and hiding a show feedback, so a quick
//   show-hide-show never ends with the content switched off.
#include <cstdint>
#include <string>

#include "core/Managers/GameEvents.h"
#include "core/Utilities/SingletonComponent.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
class CanvasScaler;
class FeedbackPlayer;
class GameObject;
}  // namespace engine

namespace Vorlek::Managers {
class EventPayload;
}

namespace Vorlek::Core::UI {

enum class ScreenState : std::int32_t { Shown = 0, Hidden = 1 };

class ScreenBase : public engine::Behaviour {
    RS_CLASS(ScreenBase, engine::Behaviour)
public:
    using State = ScreenState;

    State m_State = State::Hidden;
    engine::Ref<engine::FeedbackPlayer> m_ShowFeedback;
    engine::Ref<engine::FeedbackPlayer> m_HideFeedback;

    /// Shows the screen (nothing when it is shown already).
    virtual void Show();
    /// Hides the screen (nothing when it is hidden already).
    virtual void Hide();
    bool IsShown() const { return m_State == State::Shown; }

    /// The content root (the first child), the canvas below the screen and the content's scaler.
    engine::GameObject* GetContent() const;
    engine::Canvas* GetCanvas() const;
    engine::CanvasScaler* GetCanvasScaler() const;
    /// The camera of the object tagged "UICamera" (null when there is none).
    engine::Camera* GetUICamera() const;

    /// Devices from this diagonal up are tablets.
    static constexpr float kTabletInches = 7.5f;
    /// The scaler's match for the current screen: 0 (width) for phones, 1 (height) for tablets.
    static float MatchForScreen();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

protected:
    /// The level-loop events the screen follows while enabled: shown on the first, hidden on the
    /// second (either may be empty). Screens set them when constructed.
    void SetShowHideEvents(std::string_view showEvent, std::string_view hideEvent);
    void ShowOnEvent(const Managers::EventPayload*) { Show(); }
    void HideOnEvent(const Managers::EventPayload*) { Hide(); }
    /// Whether an event bus is loaded (a screen previewed on its own has none, and listens to nothing).
    static bool HasEventBus();
    bool IsListening() const { return m_Listening; }

    /// The creation steps around the registration of the shared instance (Screen<T>::Awake).
    void InitializeFeedbacks();
    void SetupCanvas();

private:
    void ApplyState();
    void FitScaler();

    engine::Ref<engine::Camera> m_UICamera;
    engine::Ref<engine::Canvas> m_Canvas;
    engine::Ref<engine::CanvasScaler> m_CanvasScaler;
    engine::Ref<engine::CanvasGroup> m_ContentGroup;
    int m_FittedWidth = 0, m_FittedHeight = 0;
    std::string m_ShowEvent, m_HideEvent;
    bool m_Listening = false;
};

/// A screen that is the shared instance of its own type.
template <class T>
class Screen : public Utilities::SingletonComponent<T, ScreenBase> {
public:
    void Awake() override {
        this->InitializeFeedbacks();
        this->SetInstance();
        this->SetupCanvas();
    }
};

}  // namespace Vorlek::Core::UI

RS_ENUM(Vorlek::Core::UI::ScreenState, Shown, Hidden)
