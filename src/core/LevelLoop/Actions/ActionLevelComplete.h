#pragma once
#include "core/LevelLoop/State.h"
#include "core/LevelLoop/StateAction.h"

namespace Vorlek::LevelLoop {

/// Holds the completed state until the completed screen moves the game on.
class ActionLevelComplete : public Core::LevelLoop::StateAction {
    RS_CLASS(ActionLevelComplete, Core::LevelLoop::StateAction)
public:
    engine::Routine Action() override;
};

}  // namespace Vorlek::LevelLoop
