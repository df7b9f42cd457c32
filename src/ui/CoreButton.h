#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine {
class FeedbackPlayer;
class Graphic;
class Shadow;
}  // namespace engine

namespace Vorlek::Core::UI {

/// The game's button: every state change tints all of its active graphics (icon and label
/// included) with the state's colour at once. The tint multiplies each graphic's own colour, so
/// a disabled button keeps its icons and labels readable, only dimmed. Releasing the pointer over
/// the button plays `m_ClickFeedback`.
class CoreButton : public engine::Button {
    RS_CLASS(CoreButton, engine::Button)
public:
    enum class Type : std::int32_t { Default = 0, Outlined = 1, Shadowed = 2, Transparent = 3 };

    CoreButton() { m_TintChildGraphics = true; }

    engine::Ref<engine::FeedbackPlayer> m_ClickFeedback;
    // Authoring references and style (an editor tool's; nothing reads them at run time).
    engine::Ref<engine::Graphic> m_Inline;
    engine::Ref<engine::Graphic> m_Outline;
    engine::Ref<engine::Shadow> m_Shadow;
    Type m_Type = Type::Default;
    engine::Color m_OutlineColor = engine::Color::White();
    engine::Color m_InlineColor = engine::Color::White();
    engine::Color m_ShadowColor{0, 0, 0, 0.5f};
    engine::vec2 m_ShadowDistance{0, -8};

    /// Shows the current state again on every active graphic (after children were switched on).
    void ReapplyState() { Refresh(true); }

    void OnPointerUp(engine::PointerEventData& e) override;
};

}  // namespace Vorlek::Core::UI

RS_ENUM(Vorlek::Core::UI::CoreButton::Type, Default, Outlined, Shadowed, Transparent)
