/*
 * Packs a flight request into named parameters, which the base class hands back to DOModify to be
 * run by the shared Motion routines on this modifier's own container and speed.
 */
#include "runner/Modifiers/FlyModifier.h"

#include "engine/core/Register.h"
#include "runner/Systems/RunnerMotion.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(FlyModifier, "FlyModifier") {
    b.Field<&FlyModifier::m_JumpSpeed>("m_JumpSpeed");
    b.Field<&FlyModifier::m_LastState>("m_LastState");
}

void FlyModifier::StartModify(float flyHeight, float duration, bool recover, std::function<void()> callback) {
    ModifierParameters params;
    // These keys must stay the same as the ones DOModify reads.
    params.Set("Height", flyHeight).Set("Duration", duration).Set("Recover", recover);
    StartModify(params, std::move(callback));
}

engine::Routine FlyModifier::DOModify(ModifierParameters params, std::function<void()> callback) {
    // The routine gets a pointer to m_LastState, so this component has to outlive the flight.
    return Motion::Fly(m_Runner, m_MovementContainer, params.GetFloat("Height"), params.GetFloat("Duration"), params.GetBool("Recover"), m_JumpSpeed,
                       std::move(callback), &m_LastState);
}

engine::Routine FlyModifier::DOFly(float height) { return Motion::StepHeight(m_MovementContainer, height, m_JumpSpeed); }

void FlyModifier::ApplyHeight(float currentHeight, float targetHeight, float time) {
    Motion::ApplyHeight(m_MovementContainer.Get(), currentHeight, targetHeight, time);
}

}  // namespace Vorlek::RunnerGenerator
