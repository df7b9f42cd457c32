#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/serialize/Gradient.h"
#include "engine/serialize/TemplateRef.h"
#include "interactables/Interactable.h"

namespace engine {
class GameObject;
class MeshRenderer;
class TextLabel;
class Transform;
}  // namespace engine

/// One numbered platform of the ending ground. The platforms are the children, in track order,
/// of one parent (the RunnerEndingGenerator's PlatformHolder): a platform knows its place in the
/// row from its index there, shows its multiplier and resting colour, and when a stickman of the
/// army first touches it, records the high score (the saved best platform index only rises),
/// lights up along its selection gradient and raises "TriggerFinishPlatform" with "_isLast".
/// The last platform of the row places the end object (EndingObject) on itself.
class EndingGroundController : public Vorlek::RunnerGenerator::Interactable {
    RS_CLASS(EndingGroundController, Vorlek::RunnerGenerator::Interactable)
public:
    engine::Ref<engine::MeshRenderer> GraphicsRenderer;  // the platform's visible surface
    engine::Ref<engine::TextLabel> MultiplyText;          // the multiplier label ("X3")
    engine::Color RuntimeColor = engine::Color::White();  // the resting colour
    engine::Gradient SelectionColorGradient;               // played when the platform is touched
    engine::TemplateRef m_RefEndingObject;                  // the end object, placed by the last platform
    engine::Ref<engine::Transform> m_EndingObjectContainer;
    std::int32_t m_ChildIndex = 0;  // run time: index among the parent's children, 0 = first
    bool m_isLast = false;          // run time: the last child

    /// Replaces the interactable's enable (no module search): finds the platform's place in the
    /// row, shows the resting colour, and on the last platform places the end object under
    /// m_EndingObjectContainer (once, however often the platform is enabled).
    void OnEnable() override;
    /// The resting colour on the surface, through a property block ("_BaseColor").
    void SetColor();
    /// The first contact: the base interaction, then the saved high score rises to this index if
    /// it is lower, the selection sweep starts and "TriggerFinishPlatform" is raised. Later
    /// contacts change nothing (each platform is touched once).
    void OnInteraction(engine::Collider& other) override;
    /// The gradient's start colour at once, then the sweep along it over about a second, one
    /// step per physics step, ending on the gradient's end colour.
    void Select();
    /// Used when the row is laid out: the resting colour (also on the shared material, so every
    /// platform drawing with it), and the label "X" + multiplier.
    void ChangeColor(const engine::Color& color, int multiplier);

    engine::GameObject* GetEndingObject() const { return m_EndingObject.Get(); }

private:
    engine::Routine SelectionRoutine(engine::MaterialPropertyBlock block);
    void PlaceEndingObject();

    engine::Ref<engine::GameObject> m_EndingObject;
    engine::RoutineHandle m_Selection;
};
