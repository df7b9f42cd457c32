#pragma once
#include "runner/Effectors/BaseEffector.h"

namespace Vorlek::RunnerGenerator {

/// A jump pad (a ramp on the road): the runner jumps to m_JumpHeight and lands after the
/// effect's duration.
class JumpEffector : public BaseEffector {
    RS_CLASS(JumpEffector, BaseEffector)
public:
    float m_JumpHeight = 2;

protected:
    void Affect(Runner& runner) override;
};

}  // namespace Vorlek::RunnerGenerator
