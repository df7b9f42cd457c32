/*
 * Runs the click event when a pointer click or code asks for it, provided the button is active and
 * interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(Button, "Button") {
    b.Field<&Button::m_OnClick>("m_OnClick");
    b.Method<&Button::Press>("Press");
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    m_OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace engine
