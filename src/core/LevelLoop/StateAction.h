#pragma once
#include "engine/core/DataAsset.h"
#include "engine/core/Routine.h"

namespace Vorlek::Core::LevelLoop {

/// What a level-loop state does while it is current: a routine that the loop runs to its end.
class StateAction : public engine::DataAsset {
    RS_CLASS(StateAction, engine::DataAsset)
public:
    /// The routine that performs the action (run nested inside the level loop).
    virtual engine::Routine Action() = 0;
    /// Restores the action's run-time state (nothing unless overridden).
    virtual void Reset() {}
};

}  // namespace Vorlek::Core::LevelLoop
