#pragma once
#include <functional>

#include "engine/core/Routine.h"
#include "runner/Systems/BaseRunnerSystem.h"

namespace Vorlek::RunnerGenerator {

/// Timed changes of the runner's forward speed (speed pads): a ramp to a new speed kept within
/// the system's bounds and, when asked, a ramp back to the normal speed after a while. Several
/// changes may run at once; the last writer of a frame wins. Stopping the runner cancels them.
class SpeedSystem : public BaseRunnerSystem {
    RS_CLASS(SpeedSystem, BaseRunnerSystem)
public:
    float m_AccelerationSpeed = 1;  // ramp progress per second (a ramp takes about 1.1 / this)
    float m_MaxSpeed = 20;          // bounds of a requested speed
    float m_MinSpeed = 0;

    /// Load-time check: the bounds in order.
    void Awake() override;
    void ChangeSpeed(float speed, float duration, bool recover, std::function<void()> callback);
    virtual engine::Routine DChangeSpeed(float speed, float duration, bool recover, std::function<void()> callback);
    virtual engine::Routine DOModifySpeed(float targetSpeed);
    /// Stops every running change (the speed stays where it is).
    void CancelSpeedChanges() { StopAllRoutines(); }
};

}  // namespace Vorlek::RunnerGenerator
