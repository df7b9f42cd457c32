#pragma once
#include "core/LevelLoop/State.h"
#include "core/LevelLoop/StateAction.h"

namespace Vorlek::LevelLoop {

/// Loads this level's scene beside the others and makes it the active scene; the load progress reaches 1
/// when it is done. A level whose scene does not exist or fails to load is skipped with one error: the
/// level index moves on to the next level and that one is loaded. Only when no level of the order can be
/// loaded (or the debug scene cannot) does the level end as failed when play starts, so the player
/// reaches the failed screen instead of waiting for ever; such a level is reported neither as started
/// nor as failed.
class ActionLevelSetup : public Core::LevelLoop::StateAction {
    RS_CLASS(ActionLevelSetup, Core::LevelLoop::StateAction)
public:
    engine::Routine Action() override;
};

}  // namespace Vorlek::LevelLoop
