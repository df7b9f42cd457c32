#pragma once
#include "runner/Modifiers/BaseModifier.h"

namespace Vorlek::RunnerGenerator {

/// A speed change from parameters "Speed" and "Duration", as the speed system does it, with
/// recovery when m_Recover. SpeedUp and SpeedDown are there for buttons.
class SpeedModifier : public BaseModifier {
    RS_CLASS(SpeedModifier, BaseModifier)
public:
    bool m_Recover = true;
    float m_AccelerationSpeed = 1;
    float m_MaxSpeed = 20;
    float m_MinSpeed = 0;

    void Awake() override;
    /// Speed 10 for 2 seconds.
    void SpeedUp();
    /// Speed 1 for 2 seconds.
    void SpeedDown();
    void StartModify(float speed, float duration, std::function<void()> callback);
    using BaseModifier::StartModify;
    engine::Routine DOModify(ModifierParameters params, std::function<void()> callback) override;
    virtual engine::Routine DOModifySpeed(float targetSpeed);
    void CancelSpeedChanges() { StopAllRoutines(); }
};

}  // namespace Vorlek::RunnerGenerator
