/*
 * Starts timed climbs and descents of the movement container as routines on this component;
 * Motion::Fly and Motion::StepHeight do the moving, given this system's refs and speed.
 */
#include "runner/Systems/FlySystem.h"

#include "engine/core/Register.h"
#include "runner/Systems/RunnerMotion.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(FlySystem, "FlySystem") {
    b.Field<&FlySystem::m_JumpHeight>("m_JumpHeight");
    b.Field<&FlySystem::m_JumpDuration>("m_JumpDuration");
    b.Field<&FlySystem::m_JumpSpeed>("m_JumpSpeed");
}

// Without recovery the routine ends at the top, so the container stays up until something else
// moves it.
void FlySystem::Fly() { Fly(m_JumpHeight, m_JumpDuration, false, {}); }

void FlySystem::Land() { Fly(0, 0, false, {}); }

void FlySystem::Fly(float height, float duration, bool recover, std::function<void()> callback) {
    // Setup comes first because DOFly() reads m_Runner and m_MovementContainer as soon as it is
    // called.
    EnsureSetup();
    StartRoutine(DOFly(height, duration, recover, std::move(callback)));
}

engine::Routine FlySystem::DOFly(float height, float duration, bool recover, std::function<void()> callback) {
    return Motion::Fly(m_Runner, m_MovementContainer, height, duration, recover, m_JumpSpeed, std::move(callback), nullptr);
}

engine::Routine FlySystem::DOJumpAndLand(float height) { return Motion::StepHeight(m_MovementContainer, height, m_JumpSpeed); }

void FlySystem::ApplyHeight(float currentHeight, float targetHeight, float time) {
    Motion::ApplyHeight(m_MovementContainer.Get(), currentHeight, targetHeight, time);
}

}  // namespace Vorlek::RunnerGenerator
