/*
 * Hands the pad's height and duration to the runner's jump system with an empty callback; without
 * a jump system the pad has no effect.
 */
#include "runner/Effectors/JumpEffector.h"

#include "engine/core/Register.h"
#include "runner/Runner.h"
#include "runner/Systems/JumpSystem.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(JumpEffector, "JumpEffector") { b.Field<&JumpEffector::m_JumpHeight>("m_JumpHeight"); }

void JumpEffector::Affect(Runner& runner) {
    if (JumpSystem* jump = runner.m_JumpSystem.Get()) jump->Jump(m_JumpHeight, m_EffectDuration, {});
}

}  // namespace Vorlek::RunnerGenerator
