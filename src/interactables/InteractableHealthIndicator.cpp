#include "interactables/InteractableHealthIndicator.h"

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

void InteractableHealthIndicator::UpdateElements() {
    const RunnerGenerator::Interactable* owner = interactable.Get();
    const Game::ModuleDamageable* health = owner ? owner->m_ModuleDamageable.Get() : nullptr;
    if (!health) return;
    m_CurrentValue += (health->m_Health - m_CurrentValue) * engine::Clamp01(engine::Time::DeltaTime() * m_LerpSpeed);
    engine::TextLabel* text = m_TxtValue.Get();
    if (!text) return;
    // A whole number without separators, halves away from zero (the format "0").
    text->SetText(m_PretFix + engine::NumberFormat::Format(m_CurrentValue, "0") + m_PostFix);
}

}  // namespace Vorlek::UI
