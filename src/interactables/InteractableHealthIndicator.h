#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextLabel;
}
namespace Vorlek::RunnerGenerator {
class Interactable;
}

namespace Vorlek::UI {

/// Shows the health of the closest interactable among its ancestors as a whole number in a
/// world label, easing towards each new value: prefix + value + postfix. The label's text is
/// written only when what it shows changes (a level holds dozens of these, nearly all still).
class InteractableHealthIndicator : public engine::Behaviour {
    RS_CLASS(InteractableHealthIndicator, engine::Behaviour)
public:
    float m_LerpSpeed = 3;
    std::string m_PretFix;
    std::string m_PostFix;
    engine::Ref<engine::TextLabel> m_TxtValue;
    float m_CurrentValue = 0;  // the shown value
    engine::Ref<RunnerGenerator::Interactable> interactable;  // run time

    void OnEnable() override;
    void Update() override { UpdateElements(); }
    void UpdateElements();

    /// The whole number the label shows for `value` when it can be told without formatting
    /// (values clear of a half, below a million); false otherwise.
    static bool PlainWholeNumber(float value, double& whole);

private:
    bool LabelShows(const engine::TextLabel& label) const;
    // What the label was last given, and the value it was made from.
    float m_ShownValue = 0;
    bool m_ShownPlain = false;  // PlainWholeNumber of m_ShownValue, and its answer
    double m_ShownWhole = 0;
    std::string m_ShownText, m_ShownPretFix, m_ShownPostFix;
};

}  // namespace Vorlek::UI
