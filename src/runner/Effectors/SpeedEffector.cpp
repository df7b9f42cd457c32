/*
 * Works out a target speed from the follower's current speed and hands it to the runner's speed
 * system, which makes the change. Affect filters out a zero divisor first, then GetSpeed applies
 * the operator.
 */
#include "runner/Effectors/SpeedEffector.h"

#include "core/Logger.h"
#include "engine/core/Register.h"
#include "engine/spline/PathFollower.h"
#include "runner/Runner.h"
#include "runner/Systems/RunnerTuning.h"
#include "runner/Systems/SpeedSystem.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(SpeedEffector, "SpeedEffector") {
    b.Field<&SpeedEffector::m_Speed>("m_Speed");
    b.Field<&SpeedEffector::m_Continuous>("m_Continuous");
    b.Field<&SpeedEffector::m_Operator>("m_Operator");
}

float SpeedEffector::GetSpeed(Runner& runner) {
    const engine::PathFollower* follower = runner.m_SplineController.Get();
    // With no follower v is 0, so Add gives m_Speed and Multiply gives 0. For v = 6 and m_Speed =
    // 2: Add 8, Subtract 4, Multiply 12, Divide 3, Equality 2.
    const float v = follower ? follower->GetSpeed() : 0.f;
    switch (m_Operator) {
        case Operator::Add: return v + m_Speed;
        case Operator::Subtract: return v - m_Speed;
        case Operator::Multiply: return v * m_Speed;
        case Operator::Divide: return m_Speed != 0 ? v / m_Speed : v;  // Affect never asks for a division by 0
        case Operator::Equality: return m_Speed;
        case Operator::Original: return Tuning().m_RunnerSpeed;
    }
    // Reached only when m_Operator holds a number outside the six enumerators.
    return 0;
}

void SpeedEffector::Affect(Runner& runner) {
    if (m_Operator == Operator::Divide && m_Speed == 0) {
        Core::Logger::LogWarning("SpeedEffector", DebugPath() + ": divides the speed by m_Speed 0; the pad is ignored");
        return;
    }
    SpeedSystem* speed = runner.m_SpeedSystem.Get();
    if (!speed) return;
    speed->ChangeSpeed(GetSpeed(runner), m_EffectDuration, !m_Continuous, {});
}

}  // namespace Vorlek::RunnerGenerator
