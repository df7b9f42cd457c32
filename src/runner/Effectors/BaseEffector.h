#pragma once
#include "interactables/Interactable.h"

namespace Vorlek::RunnerGenerator {

class Runner;

/// A pad on the road that changes how the runner moves for a while when the runner's body
/// touches it (speed, jump and fly pads).
class BaseEffector : public Interactable {
    RS_CLASS(BaseEffector, Interactable)
public:
    float m_EffectDuration = 0;  // seconds

    /// The contact (Interactable::OnInteraction), then the effect on the runner that touched
    /// the pad: the Runner on the other collider's object or its closest ancestor. Nothing more
    /// when there is none.
    void OnInteraction(engine::Collider& other) override;

protected:
    virtual void Affect(Runner& runner) = 0;
};

}  // namespace Vorlek::RunnerGenerator
