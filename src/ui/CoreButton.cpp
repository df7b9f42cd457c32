/*
 * Adds click feedback to the engine's button: a pointer release is passed on to the base class,
 * and the feedback plays only if the release happened over an interactable button.
 */
#include "ui/CoreButton.h"

#include "engine/core/Register.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Shadow.h"

namespace Vorlek::Core::UI {

RS_REGISTER(CoreButton, "CoreButton") {
    b.Field<&CoreButton::m_ClickFeedback>("m_ClickFeedback");
    b.Field<&CoreButton::m_Inline>("m_Inline");
    b.Field<&CoreButton::m_Outline>("m_Outline");
    b.Field<&CoreButton::m_Shadow>("m_Shadow");
    b.Field<&CoreButton::m_Type>("m_Type");
    b.Field<&CoreButton::m_OutlineColor>("m_OutlineColor");
    b.Field<&CoreButton::m_InlineColor>("m_InlineColor");
    b.Field<&CoreButton::m_ShadowColor>("m_ShadowColor");
    b.Field<&CoreButton::m_ShadowDistance>("m_ShadowDistance");
}

void CoreButton::OnPointerUp(engine::PointerEventData& e) {
    // Taken before the base handler runs, so that nothing this call changes, such as the button
    // being disabled, can alter the answer.
    const bool over = IsPointerInside() && IsInteractable();
    engine::Button::OnPointerUp(e);
    if (!over) return;  // released elsewhere: the press was taken back
    if (engine::FeedbackPlayer* click = m_ClickFeedback.Get()) click->Play();
}

}  // namespace Vorlek::Core::UI
