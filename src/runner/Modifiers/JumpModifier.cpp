/*
 * Turns a jump request into named parameters and back into arguments for the shared Motion::Jump,
 * using this modifier's own m_JumpSpeed.
 */
#include "runner/Modifiers/JumpModifier.h"

#include "engine/core/Register.h"
#include "runner/Systems/RunnerMotion.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(JumpModifier, "JumpModifier") { b.Field<&JumpModifier::m_JumpSpeed>("m_JumpSpeed"); }

void JumpModifier::StartModify(float jumpHeight, float duration, std::function<void()> callback) {
    ModifierParameters params;
    params.Set("Height", jumpHeight).Set("Duration", duration);
    // Two arguments select the base overload, which finds the runner if needed and starts DOModify
    // as a routine.
    StartModify(params, std::move(callback));
}

engine::Routine JumpModifier::DOModify(ModifierParameters params, std::function<void()> callback) {
    return Motion::Jump(m_Runner, m_MovementContainer, params.GetFloat("Height"), params.GetFloat("Duration"), m_JumpSpeed, std::move(callback));
}

// Skips the parameter dictionary and has no completion callback. StartRoutine is not called here,
// so running the returned routine is up to the caller.
engine::Routine JumpModifier::DOJump(float height, float duration) {
    return Motion::Jump(m_Runner, m_MovementContainer, height, duration, m_JumpSpeed, {});
}

void JumpModifier::ApplyHeight(float currentHeight, float targetHeight, float time) {
    Motion::ApplyHeight(m_MovementContainer.Get(), currentHeight, targetHeight, time);
}

}  // namespace Vorlek::RunnerGenerator
