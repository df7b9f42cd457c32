#pragma once
#include <cstdint>

#include "engine/core/ClassInfo.h"
#include "runner/Effectors/BaseEffector.h"

namespace Vorlek::RunnerGenerator {

/// A speed pad: a new forward speed from the runner's current one by an operator, ramped in by
/// the runner's speed system; unless continuous, the normal speed returns after the effect's
/// duration. A Divide pad whose m_Speed is 0 does nothing (with a warning).
class SpeedEffector : public BaseEffector {
    RS_CLASS(SpeedEffector, BaseEffector)
public:
    enum class Operator : std::int32_t { Add = 0, Subtract = 1, Multiply = 2, Divide = 3, Equality = 4, Original = 5 };

    float m_Speed = 0;
    bool m_Continuous = false;
    Operator m_Operator = Operator::Add;

    /// The requested speed for this runner (v = its follower's current speed): v + m_Speed,
    /// v - m_Speed, v * m_Speed, v / m_Speed, m_Speed, or the remote normal speed.
    virtual float GetSpeed(Runner& runner);

protected:
    void Affect(Runner& runner) override;
};

}  // namespace Vorlek::RunnerGenerator

RS_ENUM(Vorlek::RunnerGenerator::SpeedEffector::Operator, Add, Subtract, Multiply, Divide, Equality, Original)
