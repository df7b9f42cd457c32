#pragma once
#include "runner/Effectors/BaseEffector.h"

namespace Vorlek::RunnerGenerator {

/// A fly pad (a launch pad): the runner rises to m_JumpHeight and stays there, or, with
/// m_Recover, lands after the effect's duration.
class FlyEffector : public BaseEffector {
    RS_CLASS(FlyEffector, BaseEffector)
public:
    float m_JumpHeight = 4;
    bool m_Recover = false;

protected:
    void Affect(Runner& runner) override;
};

}  // namespace Vorlek::RunnerGenerator
