/*
 * Changes the follower's speed through the shared Motion routines, within this component's own
 * limits and acceleration. The typed StartModify and the two button methods all end in DOModify,
 * whose routine runs on this component until it ends or CancelSpeedChanges stops it.
 */
#include "runner/Modifiers/SpeedModifier.h"

#include "core/Utilities/FieldRange.h"
#include "engine/core/Register.h"
#include "runner/Systems/RunnerMotion.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(SpeedModifier, "SpeedModifier") {
    b.Field<&SpeedModifier::m_Recover>("m_Recover");
    b.Field<&SpeedModifier::m_AccelerationSpeed>("m_AccelerationSpeed");
    b.Field<&SpeedModifier::m_MaxSpeed>("m_MaxSpeed");
    b.Field<&SpeedModifier::m_MinSpeed>("m_MinSpeed");
    b.Method<&SpeedModifier::SpeedUp>("SpeedUp");
    b.Method<&SpeedModifier::SpeedDown>("SpeedDown");
}

void SpeedModifier::Awake() { Core::Utilities::FieldRange::AtLeast(m_MaxSpeed, m_MinSpeed, *this, "m_MaxSpeed"); }

void SpeedModifier::SpeedUp() { StartModify(10, 2, {}); }
void SpeedModifier::SpeedDown() { StartModify(1, 2, {}); }

void SpeedModifier::StartModify(float speed, float duration, std::function<void()> callback) {
    ModifierParameters params;
    params.Set("Speed", speed).Set("Duration", duration);
    StartModify(params, std::move(callback));
}

// Recovery comes from the m_Recover field, not from the parameters, so a "Recover" entry has no
// effect here.
engine::Routine SpeedModifier::DOModify(ModifierParameters params, std::function<void()> callback) {
    return Motion::ChangeSpeed(m_SplineController, params.GetFloat("Speed"), params.GetFloat("Duration"), m_Recover, std::move(callback),
                               m_AccelerationSpeed, m_MinSpeed, m_MaxSpeed);
}

// Passes neither m_MinSpeed nor m_MaxSpeed to the ramp, and has no duration or recovery.
engine::Routine SpeedModifier::DOModifySpeed(float targetSpeed) { return Motion::RampSpeed(m_SplineController, targetSpeed, m_AccelerationSpeed); }

}  // namespace Vorlek::RunnerGenerator
