#pragma once
#include "core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Vorlek::RunnerGenerator {
class Interactable;
}

namespace Vorlek::Game {

/// A piece of reusable behaviour of an interactable (health, hat drop, movement). While
/// enabled it hears the interaction, damage and break callbacks of the closest interactable
/// among its ancestors (its own object first); the interactable itself only looks for modules
/// on its own object.
class BaseInteractableModule : public engine::Behaviour {
    RS_CLASS(BaseInteractableModule, engine::Behaviour)
public:
    bool m_UseModule = false;  // the module acts only when true (where stated)
    engine::Ref<RunnerGenerator::Interactable> interactable;  // run time: found when enabled

    void OnEnable() override;
    void OnDisable() override;

    virtual void OnInteractionAction() {}
    virtual void OnDamageAction() {}
    virtual void OnBreakAction() {}

private:
    Core::Callback<>::ListenerId m_InteractionId = 0, m_DamageId = 0, m_BreakId = 0;
};

}  // namespace Vorlek::Game
