#pragma once
#include "engine/core/PersistentEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A selectable that clicks: a pointer that goes down on it and up on it again runs
/// `m_OnClick` (authored calls, then code listeners), if it is active and interactable.
class Button : public Selectable {
    RS_CLASS(Button, Selectable)
public:
    PersistentEvent m_OnClick;

    PersistentEvent& GetOnClick() { return m_OnClick; }
    /// Clicks it from code, with the same checks as a pointer click.
    void Press();

    std::uint32_t GetHandledEvents() const override { return Selectable::GetHandledEvents() | kPointerClick; }
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
