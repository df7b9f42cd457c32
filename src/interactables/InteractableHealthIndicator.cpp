#include "interactables/InteractableHealthIndicator.h"

#include <cmath>
#include <string>

#include "engine/core/NumberFormat.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/render/TextLabel.h"
#include "interactables/Interactable.h"
#include "interactables/Modules/ModuleDamageable.h"

namespace Vorlek::UI {

RS_REGISTER(InteractableHealthIndicator, "InteractableHealthIndicator") {
    b.Field<&InteractableHealthIndicator::m_LerpSpeed>("m_LerpSpeed");
    b.Field<&InteractableHealthIndicator::m_PretFix>("m_PretFix");
    b.Field<&InteractableHealthIndicator::m_PostFix>("m_PostFix");
    b.Field<&InteractableHealthIndicator::m_TxtValue>("m_TxtValue");
}

void InteractableHealthIndicator::OnEnable() { interactable = GetComponentInParent<RunnerGenerator::Interactable>(true); }

bool InteractableHealthIndicator::PlainWholeNumber(float value, double& whole) {
    // The format "0" first takes a float to 7 significant digits, then rounds half away from
    // zero. Below a million the first step moves a value by at most 0.05, so one more than 0.1
    // from a half rounds as its exact value does.
    const double magnitude = std::fabs(static_cast<double>(value));
    if (!(magnitude < 1e6)) return false;  // NaN too
    const double fraction = magnitude - std::floor(magnitude);
    if (std::fabs(fraction - 0.5) <= 0.1) return false;
    whole = std::floor(magnitude + 0.5);
    if (value < 0) whole = -whole;
    return true;
}

bool InteractableHealthIndicator::LabelShows(const engine::TextLabel& label) const {
    if (m_ShownText.empty()) return false;
    // Settled (the ease stops moving the value), or a value that shows the same number.
    double now = 0;
    if (m_ShownValue != m_CurrentValue && !(m_ShownPlain && PlainWholeNumber(m_CurrentValue, now) && now == m_ShownWhole)) return false;
    // The affixes are plain fields and the label anyone's: all are compared.
    return label.GetText() == m_ShownText && m_PretFix == m_ShownPretFix && m_PostFix == m_ShownPostFix;
}

void InteractableHealthIndicator::UpdateElements() {
    const RunnerGenerator::Interactable* owner = interactable.Get();
    const Game::ModuleDamageable* health = owner ? owner->m_ModuleDamageable.Get() : nullptr;
    if (!health) return;
    m_CurrentValue += (health->m_Health - m_CurrentValue) * engine::Clamp01(engine::Time::DeltaTime() * m_LerpSpeed);
    engine::TextLabel* text = m_TxtValue.Get();
    if (!text) return;
    if (LabelShows(*text)) return;
    // A whole number without separators, halves away from zero (the format "0").
    m_ShownText = m_PretFix + engine::NumberFormat::Format(m_CurrentValue, "0") + m_PostFix;
    text->SetText(m_ShownText);
    m_ShownValue = m_CurrentValue;
    m_ShownPlain = PlainWholeNumber(m_ShownValue, m_ShownWhole);
    m_ShownPretFix = m_PretFix;
    m_ShownPostFix = m_PostFix;
}

}  // namespace Vorlek::UI
