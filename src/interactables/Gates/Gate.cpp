/*
 * Decides who may pass a gate and marks the rest of its row as spent after a pass.
 * IsValidInteraction reads the state and the list of passers, and OnInteraction writes both to the
 * related gates. Setting up the lock is separate work, done in OnValidate.
 */
#include "interactables/Gates/Gate.h"

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/physics/Collider.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "interactables/Obstacles/Obstacle.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(Gate, "Gate") {
    b.Field<&Gate::m_UseLockObstacle>("m_UseLockObstacle");
    b.Field<&Gate::m_LockObstacle>("m_LockObstacle");
    b.Field<&Gate::m_LockObstacleHitCount>("m_LockObstacleHitCount");
    b.Field<&Gate::m_RelatedGates>("m_RelatedGates");
}

void Gate::OnValidate() {
    Obstacle* lock = m_LockObstacle.Get();
    if (!lock) return;
    lock->GetGameObject().SetActive(m_UseLockObstacle);
    // The hit count must be written before CalculateHealth runs. A module that has not awoken yet
    // only receives the count here.
    if (Game::ModuleDamageable* health = lock->GetComponent<Game::ModuleDamageable>()) {
        health->m_MaxHitCount = static_cast<float>(m_LockObstacleHitCount);
        // The lock may have woken first and taken its health from the template's count.
        if (health->HasAwoken()) health->CalculateHealth();
    }
}

bool Gate::HasPassed(const engine::GameObject& object) const {
    return std::any_of(m_InteractedObjects.begin(), m_InteractedObjects.end(), [&object](const engine::Ref<engine::GameObject>& o) { return o.Get() == &object; });
}

bool Gate::IsValidInteraction(const engine::Collider& other) const {
    return Interactable::IsValidInteraction(other) && m_State == State::None && !HasPassed(other.GetGameObject());
}

void Gate::OnInteraction(engine::Collider& other) {
    Interactable::OnInteraction(other);
    engine::GameObject& passer = other.GetGameObject();
    if (!HasPassed(passer)) m_InteractedObjects.emplace_back(&passer);
    // Only gates in this gate's own list are marked, so each gate of a row has to list the others.
    // The list may contain this gate itself, which is skipped because its passer is already
    // recorded.
    for (const engine::Ref<Gate>& related : m_RelatedGates) {
        Gate* gate = related.Get();
        if (!gate || gate == this) continue;
        // Only an untouched gate changes state, so one that has moved on to another state keeps
        // it.
        if (gate->m_State == State::None) gate->m_State = State::Interacted;
        if (!gate->HasPassed(passer)) gate->m_InteractedObjects.emplace_back(&passer);
    }
}

}  // namespace Vorlek::RunnerGenerator
