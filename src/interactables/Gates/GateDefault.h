#pragma once
#include <string>
#include <vector>

#include "data/DefaultGatePreset.h"
#include "data/GateType.h"
#include "engine/core/Ref.h"
#include "interactables/Gates/Gate.h"

namespace engine {
class MeshRenderer;
class TextLabel;
}  // namespace engine

namespace Vorlek::RunnerGenerator {

/// The number gate: it shows an operation and a value, and when passed changes one of the
/// army's shooting values (damage, fire rate, range, muscle) by |value x the preset's collect
/// multiplier|, up for a value of 0 or more and down below 0, or pays that much money (above
/// 0). Every bullet that hits it adds m_IncreaseMultiplier to the value, so a bad gate can be
/// shot into a good one. Texts: the type's title, the value as "+5" / "-3" / "0" (the value x
/// the preset's indicator multiplier, three significant digits), the step per hit; the frame and
/// the step's marker take the preset's colour for the sign.
class GateDefault : public Gate {
    RS_CLASS(GateDefault, Gate)
public:
    Data::GateType m_GateType = Data::GateType::Damage;
    float m_Value = 0;
    float m_IncreaseMultiplier = 1;
    engine::Ref<Data::DefaultGatePreset> m_Preset;
    engine::Ref<engine::TextLabel> m_TypeText;
    engine::Ref<engine::TextLabel> m_IncreaseMultiplierText;
    engine::Ref<engine::TextLabel> m_ValueText;
    engine::Ref<engine::MeshRenderer> m_IncreaseMeshRenderer;
    std::vector<engine::Ref<engine::MeshRenderer>> m_FrameMeshRenderers;

    void Start() override { UpdateGateElements(); }
    void OnValidate() override;

    virtual void UpdateGateElements();
    /// "+" for a positive value, else nothing (a negative value carries its own minus).
    virtual std::string GetOperation() const;
    void OnInteraction(engine::Collider& other) override;
    /// Returns the bullet to its pool and raises the value by one step.
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    void TakeDamage(float damageAmount) override;
    void IncreaseValue();

    /// The preset's entry for this gate's type; the built-in defaults (and one warning) when
    /// the preset is missing or lacks the type.
    const Data::DefaultGatePreset::TypeParameters& Parameters() const;

private:
    mutable bool m_WarnedParameters = false;
};

}  // namespace Vorlek::RunnerGenerator
