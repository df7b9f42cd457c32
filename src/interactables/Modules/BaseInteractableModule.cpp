/*
 * Ties a module to its interactable while it is enabled: OnEnable adds three listeners and keeps
 * their ids, and OnDisable removes them by those ids.
 */
#include "interactables/Modules/BaseInteractableModule.h"

#include "engine/core/Register.h"
#include "interactables/Interactable.h"

namespace Vorlek::Game {

RS_REGISTER(BaseInteractableModule, "BaseInteractableModule") { b.Field<&BaseInteractableModule::m_UseModule>("m_UseModule"); }

// m_UseModule is not tested here, so an unused module still listens and its handlers must check
// the flag.
void BaseInteractableModule::OnEnable() {
    interactable = GetComponentInParent<RunnerGenerator::Interactable>(true);
    RunnerGenerator::Interactable* owner = interactable.Get();
    if (!owner) return;
    // Through the virtuals, so the most derived module's handlers are what run.
    m_InteractionId = owner->OnInteractionAction.Add([this] { OnInteractionAction(); });
    m_DamageId = owner->OnDamageAction.Add([this] { OnDamageAction(); });
    m_BreakId = owner->OnBreakAction.Add([this] { OnBreakAction(); });
}

// The listeners hold a bare this, so they must not outlive the module.
void BaseInteractableModule::OnDisable() {
    if (RunnerGenerator::Interactable* owner = interactable.Get()) {
        owner->OnInteractionAction.Remove(m_InteractionId);
        owner->OnDamageAction.Remove(m_DamageId);
        owner->OnBreakAction.Remove(m_BreakId);
    }
    m_InteractionId = m_DamageId = m_BreakId = 0;
}

}  // namespace Vorlek::Game
