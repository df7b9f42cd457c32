/*
 * Handles the ordinary contact first, then passes a runner found from the touching collider to the
 * derived pad's Affect; other colliders get the contact alone.
 */
#include "runner/Effectors/BaseEffector.h"

#include "engine/core/Register.h"
#include "engine/physics/Collider.h"
#include "runner/Runner.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(BaseEffector, "BaseEffector") { b.Field<&BaseEffector::m_EffectDuration>("m_EffectDuration"); }

void BaseEffector::OnInteraction(engine::Collider& other) {
    Interactable::OnInteraction(other);
    if (Runner* runner = other.GetComponentInParent<Runner>(true)) Affect(*runner);
}

}  // namespace Vorlek::RunnerGenerator
