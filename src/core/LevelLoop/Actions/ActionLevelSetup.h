#pragma once
#include "core/LevelLoop/State.h"
#include "core/LevelLoop/StateAction.h"

namespace Vorlek::LevelLoop {

/// Loads this level's scene beside the others and makes it the active scene. A level name that is empty
/// or names no scene, or a scene that fails to load, is logged as an error; the level then ends as
/// failed when play starts, so the player reaches the failed screen (and can retry) instead of waiting
/// for ever.
class ActionLevelSetup : public Core::LevelLoop::StateAction {
    RS_CLASS(ActionLevelSetup, Core::LevelLoop::StateAction)
public:
    engine::Routine Action() override;
};

}  // namespace Vorlek::LevelLoop
