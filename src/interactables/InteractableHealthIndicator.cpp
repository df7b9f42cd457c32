#include "interactables/InteractableHealthIndicator.h"

#include <cmath>
#include <string>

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

void InteractableHealthIndicator::UpdateElements() {
    const RunnerGenerator::Interactable* owner = interactable.Get();
    const Game::ModuleDamageable* health = owner ? owner->m_ModuleDamageable.Get() : nullptr;
    if (!health) return;
    m_CurrentValue += (health->m_Health - m_CurrentValue) * engine::Clamp01(engine::Time::DeltaTime() * m_LerpSpeed);
    engine::TextLabel* text = m_TxtValue.Get();
    if (!text) return;
    // A whole number without separators, halves away from zero; the text is rebuilt only when
    // the shown number changes.
    const long long shown = std::llround(static_cast<double>(m_CurrentValue));
    if (m_HasShown && shown == m_Shown) return;
    m_Shown = shown;
    m_HasShown = true;
    text->SetText(m_PretFix + std::to_string(shown) + m_PostFix);
}

}  // namespace Vorlek::UI
