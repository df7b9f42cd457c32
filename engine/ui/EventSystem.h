#pragma once
#include <array>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class Graphic;
class Selectable;

/// Turns the input's fingers (and the hovering mouse) into UI pointer events, after the input
/// system each frame: each pointer is hit-tested against the topmost raycast target under it,
/// and enter / exit, down, up, click and drag events go to the first handler up the hierarchy
/// from the object hit that wants them. It also keeps the selected object.
class EventSystem final : public EngineSystem {
public:
    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem& Get();
    /// After the input system (1100), before the frame's updates.
    int GetOrder() const override { return 1200; }
    void BeginFrame() override;

    /// Pointers that move further than this (screen pixels) from where they went down drag.
    static constexpr float kDragThreshold = 10.f;

    bool IsEnabled() const { return m_Enabled; }
    /// A disabled event system sends no events (input still reaches the game's gestures).
    void SetEnabled(bool enabled);

    /// The topmost raycast target at a screen point, or null. Lays the canvases out first.
    Graphic* Raycast(vec2 screenPoint);
    /// Every raycast target under the point, topmost first.
    void RaycastAll(vec2 screenPoint, std::vector<Graphic*>& out);
    bool IsPointerOverUI(vec2 screenPoint) { return Raycast(screenPoint) != nullptr; }

    GameObject* GetSelected() const { return m_Selected.Get(); }
    void SetSelected(GameObject* selected);

    /// Sends this frame's pointer events now (BeginFrame does).
    void Process();

    /// Selectables re-check their state every frame (interactable flags and canvas groups can
    /// change without telling anyone). They register while enabled.
    void RegisterSelectable(Selectable& s);
    void UnregisterSelectable(Selectable& s);

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<PointerHandler>> hovered;  // handlers the pointer is inside of
        bool active = false;
    };
    Graphic* RaycastFresh(vec2 screenPoint);
    void UpdateHover(Pointer& p, GameObject* over);
    void ProcessFinger(const Finger& f);
    void ProcessMouse();
    void Press(Pointer& p, GameObject* over);
    void Release(Pointer& p, GameObject* over);
    void Drag(Pointer& p);
    void Reset(Pointer& p);

    std::array<Pointer, InputSystem::kMaxFingers> m_Fingers;
    Pointer m_Mouse;
    Ref<GameObject> m_Selected;
    std::vector<Ref<PointerHandler>> m_Scratch;
    std::vector<Ref<Selectable>> m_Selectables;
    const std::vector<CanvasSystem::Item>* m_FrameItems = nullptr;
    bool m_Enabled = true;
};

}  // namespace engine
