#pragma once
#include "engine/core/Color.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint };

/// The five state colours of a selectable.
struct ColorBlock {
    RS_RECORD(ColorBlock)
public:
    Color m_NormalColor{1, 1, 1, 1};
    Color m_HighlightedColor{0.961f, 0.961f, 0.961f, 1};
    Color m_PressedColor{0.784f, 0.784f, 0.784f, 1};
    Color m_SelectedColor{0.961f, 0.961f, 0.961f, 1};
    Color m_DisabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float m_ColorMultiplier = 1;
    float m_FadeDuration = 0.1f;

    const Color& ForState(SelectionState state) const;
};

/// Something the player can press: it tracks pointer hover and press and the event system's
/// selection, and shows its state (normal, highlighted, pressed, selected, disabled) by tinting
/// its target graphic with the state's colour. With `m_TintChildGraphics` it tints every active
/// graphic of its object and its descendants at once instead (icons and labels included), the
/// look the game's buttons use. A selectable that is not interactable (itself, or by a canvas
/// group above it) shows the disabled colour and takes no presses.
class Selectable : public PointerHandler {
    RS_CLASS(Selectable, PointerHandler)
public:
    bool m_Interactable = true;
    SelectableTransition m_Transition = SelectableTransition::ColorTint;
    ColorBlock m_Colors;
    Ref<Graphic> m_TargetGraphic;
    bool m_TintChildGraphics = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    bool IsInteractable() const;
    void SetInteractable(bool interactable);
    const ColorBlock& GetColors() const { return m_Colors; }
    void SetColors(const ColorBlock& colors);
    Graphic* GetTargetGraphic() const { return m_TargetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic) { m_TargetGraphic = graphic; }

    SelectionState GetCurrentState() const;
    bool IsPointerInside() const { return m_PointerInside > 0; }
    bool IsPointerDown() const { return m_PointerDown; }
    bool HasSelection() const { return m_HasSelection; }

    std::uint32_t GetHandledEvents() const override { return kPointerEnter | kPointerExit | kPointerDown | kPointerUp; }
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    /// Re-reads the state and shows it if it changed (or always, when `instant`).
    void Refresh(bool instant = false);

protected:
    /// Shows `state`: the colour tint transition. Override to add to it (call the base).
    virtual void DoStateTransition(SelectionState state, bool instant);

private:
    SelectionState m_ShownState = SelectionState::Normal;
    bool m_HasShownState = false;
    bool m_MovedSinceEnable = false;
    int m_PointerInside = 0;  // pointers over it (the mouse and fingers)
    bool m_PointerDown = false;
    bool m_HasSelection = false;
};

}  // namespace engine

RS_ENUM(engine::SelectionState, Normal, Highlighted, Pressed, Selected, Disabled)
RS_ENUM(engine::SelectableTransition, None, ColorTint)
