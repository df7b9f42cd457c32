/*
 * Answers the bot's questions about the UI without changing it: whether a screen takes taps, which
 * button calls a given method, and where a touch would reach that button. The last is settled by
 * the event system's own raycast, so a covered button yields no point.
 */
#include "bot/BotButtons.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/Screen.h"

namespace Vorlek::Bot {

bool IsSettled(const Core::UI::ScreenBase* screen) {
    if (!screen || !screen->IsShown()) return false;
    const engine::GameObject* content = screen->GetContent();
    if (!content || !content->IsActiveInHierarchy()) return false;
    const auto* group = content->GetComponent<engine::CanvasGroup>();
    // Without a canvas group, active content is enough. With one, a fade still at 0.99 is not
    // settled.
    return !group || (group->GetAlpha() >= 1.f && group->m_Interactable && group->m_BlocksRaycasts);
}

engine::Button* FindButtonCalling(const engine::GameObject& root, std::string_view method) {
    std::vector<engine::Button*> buttons;
    root.GetComponentsInChildren(buttons);
    for (engine::Button* button : buttons)
        for (const engine::PersistentCall& call : button->m_OnClick.m_Calls)
            if (call.m_Method == method) return button;
    return nullptr;
}

std::optional<engine::vec2> TapPoint(const engine::Selectable& button) {
    if (!button.IsActiveAndEnabled() || !button.IsInteractable()) return std::nullopt;
    const auto* rect = button.GetGameObject().GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const engine::vec2 centre = rect->GetScreenPoint(engine::vec2(0.5f));
    const engine::Graphic* top = engine::EventSystem::Get().Raycast(centre);
    if (!top) return std::nullopt;
    const engine::Transform& hit = top->GetTransform();
    // The hit graphic may be a child of the button, such as a label, and still counts; anything
    // else on top means the button is covered.
    if (&hit != &button.GetTransform() && !hit.IsChildOf(button.GetTransform())) return std::nullopt;
    return centre;
}

}  // namespace Vorlek::Bot
