#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;
class PointerHandler;

/// One pointer's event as the UI handlers see it. Positions are screen pixels (origin
/// bottom-left, y up). The pointer is a finger's index, or -1 for the hovering mouse.
struct PointerEventData {
    int pointerId = 0;
    vec2 position{0};
    vec2 delta{0};
    vec2 pressPosition{0};
    Ref<GameObject> pointerEnter;      // the object under the pointer (its topmost raycast target)
    Ref<Graphic> raycastTarget;        // the graphic that was hit
    Ref<PointerHandler> pointerPress;  // the handler that took the press
    Ref<PointerHandler> pointerDrag;   // the handler that takes the drag
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
};

/// Which events a pointer handler wants; the event system sends each event to the first handler
/// up the hierarchy from the object hit that wants it.
enum PointerEventBits : std::uint32_t {
    kPointerEnter = 1u << 0,
    kPointerExit = 1u << 1,
    kPointerDown = 1u << 2,
    kPointerUp = 1u << 3,
    kPointerClick = 1u << 4,
    kBeginDrag = 1u << 5,
    kDrag = 1u << 6,
    kEndDrag = 1u << 7,
    kPointerAll = 0xFFu,
};

/// A behaviour that hears pointers over the UI objects below it (buttons, sliders, a joystick).
/// Handlers only hear events while active and enabled.
class PointerHandler : public Behaviour {
    RS_CLASS(PointerHandler, Behaviour)
public:
    virtual std::uint32_t GetHandledEvents() const { return kPointerAll; }
    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    virtual void OnPointerDown(PointerEventData&) {}
    /// The pointer that went down on this handler went up (anywhere).
    virtual void OnPointerUp(PointerEventData&) {}
    /// The pointer went down and up on this handler.
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    /// The event system's selection moved to or from this object.
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

}  // namespace engine
