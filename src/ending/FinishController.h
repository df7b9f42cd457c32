#pragma once
#include "interactables/Interactable.h"

/// The finish line across the road at the start of the ending. When the army's trigger first
/// crosses it, it raises "OnFinish" (no payload): the runner enters its finish state, the army
/// narrows for the run over the platforms and the movement modules stop. An army that arrives
/// with no stickman and no minion left completes the level there and then.
class FinishController : public Vorlek::RunnerGenerator::Interactable {
    RS_CLASS(FinishController, Vorlek::RunnerGenerator::Interactable)
public:
    /// The first contact: the base interaction (own colliders off), "OnFinish", then the army's
    /// check for being used up.
    void OnInteraction(engine::Collider& other) override;
};
