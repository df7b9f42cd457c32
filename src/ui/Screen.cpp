/*
 * Moves a panel between shown and hidden, by direct call or through the two level events it
 * subscribes to while enabled. Each change sets the state first, then opens or closes the content
 * to input, then stops the opposite feedback and plays its own. At creation the canvas setup finds
 * the components these steps use and leaves the content inactive. After that, a per-frame size
 * check keeps the scaler's match right for the device.
 */
#include "ui/Screen.h"

#include "core/Managers/EventManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"

namespace Vorlek::Core::UI {

RS_REGISTER(ScreenBase, "ScreenBase") {
    b.Field<&ScreenBase::m_State>("m_State");
    b.Field<&ScreenBase::m_ShowFeedback>("m_ShowFeedback");
    b.Field<&ScreenBase::m_HideFeedback>("m_HideFeedback");
    b.Method<&ScreenBase::Show>("Show");
    b.Method<&ScreenBase::Hide>("Hide");
}

engine::GameObject* ScreenBase::GetContent() const {
    // The result is null when there is no first child, so callers check it before use.
    engine::Transform* first = GetTransform().GetChild(0);
    return first ? &first->GetGameObject() : nullptr;
}

engine::Canvas* ScreenBase::GetCanvas() const { return m_Canvas.Get(); }
engine::CanvasScaler* ScreenBase::GetCanvasScaler() const { return m_CanvasScaler.Get(); }
engine::Camera* ScreenBase::GetUICamera() const { return m_UICamera.Get(); }

// The comparison is strict: a 6.1 inch diagonal gives 0, while exactly 7.5 already gives 1.
float ScreenBase::MatchForScreen() { return engine::Screen::GetDiagonalInches() < kTabletInches ? 0.f : 1.f; }

void ScreenBase::InitializeFeedbacks() {
    if (engine::FeedbackPlayer* show = m_ShowFeedback.Get()) show->Initialize();
    if (engine::FeedbackPlayer* hide = m_HideFeedback.Get()) hide->Initialize();
}

void ScreenBase::SetupCanvas() {
    engine::GameObject* content = GetContent();
    if (content) {
        content->SetActive(true);
        m_CanvasScaler = content->GetComponent<engine::CanvasScaler>();
        m_ContentGroup = content->GetComponent<engine::CanvasGroup>();
        // ApplyState does nothing without a group, so one is added here, before ApplyState runs
        // below.
        if (!m_ContentGroup) m_ContentGroup = content->AddComponent<engine::CanvasGroup>();
    }
    if (engine::GameObject* tagged = engine::FindWithTag("UICamera")) m_UICamera = tagged->GetComponent<engine::Camera>();
    if (m_UICamera) {
        m_Canvas = GetGameObject().GetComponentInChildren<engine::Canvas>(true);
        // The canvas is looked up with or without a camera; only a camera that was found is
        // assigned to it.
        if (engine::Canvas* canvas = m_Canvas.Get()) canvas->SetWorldCamera(m_UICamera.Get());
    } else {
        m_Canvas = GetGameObject().GetComponentInChildren<engine::Canvas>(true);
    }
    FitScaler();
    ApplyState();
    if (content) content->SetActive(false);
}

void ScreenBase::FitScaler() {
    // The size is recorded even without a scaler; otherwise LateUpdate would call this again on
    // every frame.
    m_FittedWidth = engine::Screen::GetWidth();
    m_FittedHeight = engine::Screen::GetHeight();
    if (engine::CanvasScaler* scaler = m_CanvasScaler.Get()) scaler->SetMatchWidthOrHeight(MatchForScreen());
}

void ScreenBase::LateUpdate() {
    // A desktop window can be resized into a tablet's shape and back.
    if (engine::Screen::GetWidth() != m_FittedWidth || engine::Screen::GetHeight() != m_FittedHeight) FitScaler();
}

void ScreenBase::SetShowHideEvents(std::string_view showEvent, std::string_view hideEvent) {
    // Only the names are stored. They must be in place before OnEnable reads them, and must not
    // change while listening, because OnDisable unsubscribes by the same names.
    m_ShowEvent = showEvent;
    m_HideEvent = hideEvent;
}

bool ScreenBase::HasEventBus() { return Managers::EventManager::Instance() != nullptr; }

void ScreenBase::OnEnable() {
    using Managers::EventManager;
    // The UI scene opened on its own (a preview) has no level loop to follow.
    m_Listening = HasEventBus();
    if (!m_Listening) return;
    // ShowOnEvent calls the virtual Show, so a derived screen's override runs on the event too.
    if (!m_ShowEvent.empty()) EventManager::StartListening<&ScreenBase::ShowOnEvent>(m_ShowEvent, this);
    if (!m_HideEvent.empty()) EventManager::StartListening<&ScreenBase::HideOnEvent>(m_HideEvent, this);
}

void ScreenBase::OnDisable() {
    using Managers::EventManager;
    // What OnEnable recorded decides here, not whether a bus exists now, so a screen that never
    // subscribed does not unsubscribe.
    if (!m_Listening) return;
    m_Listening = false;
    if (!m_ShowEvent.empty()) EventManager::StopListening<&ScreenBase::ShowOnEvent>(m_ShowEvent, this);
    if (!m_HideEvent.empty()) EventManager::StopListening<&ScreenBase::HideOnEvent>(m_HideEvent, this);
}

void ScreenBase::Start() {
    if (m_State == State::Hidden) Hide();
}

void ScreenBase::ApplyState() {
    if (engine::CanvasGroup* group = m_ContentGroup.Get()) {
        group->SetInteractable(IsShown());
        group->SetBlocksRaycasts(IsShown());
    }
}

void ScreenBase::Show() {
    if (m_State == State::Shown) return;
    m_State = State::Shown;
    // ApplyState reads m_State, so it has to come after the assignment.
    ApplyState();
    if (engine::FeedbackPlayer* hide = m_HideFeedback.Get()) hide->Stop();
    if (engine::FeedbackPlayer* show = m_ShowFeedback.Get()) show->Play();
}

void ScreenBase::Hide() {
    if (m_State == State::Hidden) return;
    m_State = State::Hidden;
    ApplyState();
    if (engine::FeedbackPlayer* show = m_ShowFeedback.Get()) show->Stop();
    if (engine::FeedbackPlayer* hide = m_HideFeedback.Get()) hide->Play();
}

}  // namespace Vorlek::Core::UI
