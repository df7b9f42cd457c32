#pragma once
#include "core/LevelLoop/State.h"
#include "core/LevelLoop/StateAction.h"

namespace Vorlek::LevelLoop {

/// Reports the failure and holds the failed state until the failed screen restarts the level.
class ActionLevelFail : public Core::LevelLoop::StateAction {
    RS_CLASS(ActionLevelFail, Core::LevelLoop::StateAction)
public:
    engine::Routine Action() override;
};

}  // namespace Vorlek::LevelLoop
