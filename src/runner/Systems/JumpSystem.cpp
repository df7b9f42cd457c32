/*
 * Starts jumps as routines on this component, handing this system's refs and speed to
 * Motion::Jump, which does the rise, the wait and the landing.
 */
#include "runner/Systems/JumpSystem.h"

#include "engine/core/Register.h"
#include "runner/Systems/RunnerMotion.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(JumpSystem, "JumpSystem") {
    b.Field<&JumpSystem::m_JumpSpeed>("m_JumpSpeed");
    b.Field<&JumpSystem::m_JumpHeight>("m_JumpHeight");
    b.Field<&JumpSystem::m_JumpDuration>("m_JumpDuration");
}

void JumpSystem::Jump() { Jump(m_JumpHeight, m_JumpDuration, {}); }

void JumpSystem::Jump(float height, float duration, std::function<void()> callback) {
    // Has to precede DOJump(), which reads m_Runner and m_MovementContainer when it is called.
    EnsureSetup();
    StartRoutine(DOJump(height, duration, std::move(callback)));
}

engine::Routine JumpSystem::DOJump(float height, float duration, std::function<void()> callback) {
    // With the default speed of 2, each height step takes about 1.1 / 2 = 0.55 seconds.
    return Motion::Jump(m_Runner, m_MovementContainer, height, duration, m_JumpSpeed, std::move(callback));
}

void JumpSystem::ApplyHeight(float currentHeight, float targetHeight, float time) {
    Motion::ApplyHeight(m_MovementContainer.Get(), currentHeight, targetHeight, time);
}

}  // namespace Vorlek::RunnerGenerator
