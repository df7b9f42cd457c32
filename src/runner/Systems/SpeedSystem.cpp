/*
 * Starts speed changes for the path follower as routines on this component, passing its
 * acceleration and bounds to the shared ramps in Motion.
 */
#include "runner/Systems/SpeedSystem.h"

#include "core/Utilities/FieldRange.h"
#include "engine/core/Register.h"
#include "engine/spline/PathFollower.h"
#include "runner/Systems/RunnerMotion.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(SpeedSystem, "SpeedSystem") {
    b.Field<&SpeedSystem::m_AccelerationSpeed>("m_AccelerationSpeed");
    b.Field<&SpeedSystem::m_MaxSpeed>("m_MaxSpeed");
    b.Field<&SpeedSystem::m_MinSpeed>("m_MinSpeed");
}

// The bounds are checked against each other at load, before a requested speed is clamped between
// them.
void SpeedSystem::Awake() { Core::Utilities::FieldRange::AtLeast(m_MaxSpeed, m_MinSpeed, *this, "m_MaxSpeed"); }

void SpeedSystem::ChangeSpeed(float speed, float duration, bool recover, std::function<void()> callback) {
    EnsureSetup();
    StartRoutine(DChangeSpeed(speed, duration, recover, std::move(callback)));
}

engine::Routine SpeedSystem::DChangeSpeed(float speed, float duration, bool recover, std::function<void()> callback) {
    // Acceleration and bounds are copied here, so editing the fields later does not affect a
    // change already made.
    return Motion::ChangeSpeed(m_SplineController, speed, duration, recover, std::move(callback), m_AccelerationSpeed, m_MinSpeed, m_MaxSpeed);
}

// A bare ramp: the target is not clamped to the bounds, nothing recovers afterwards, and the
// routine goes back to the caller instead of being started here.
engine::Routine SpeedSystem::DOModifySpeed(float targetSpeed) { return Motion::RampSpeed(m_SplineController, targetSpeed, m_AccelerationSpeed); }

}  // namespace Vorlek::RunnerGenerator
