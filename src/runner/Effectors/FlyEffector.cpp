/*
 * Passes the pad's height, duration and recover flag to the runner's fly system with an empty
 * callback; a runner without that system is left as it is.
 */
#include "runner/Effectors/FlyEffector.h"

#include "engine/core/Register.h"
#include "runner/Runner.h"
#include "runner/Systems/FlySystem.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(FlyEffector, "FlyEffector") {
    b.Field<&FlyEffector::m_JumpHeight>("m_JumpHeight");
    b.Field<&FlyEffector::m_Recover>("m_Recover");
}

void FlyEffector::Affect(Runner& runner) {
    if (FlySystem* fly = runner.m_FlySystem.Get()) fly->Fly(m_JumpHeight, m_EffectDuration, m_Recover, {});
}

}  // namespace Vorlek::RunnerGenerator
