#pragma once
#include "core/LevelLoop/State.h"
#include "core/LevelLoop/StateAction.h"

namespace Vorlek::LevelLoop {

/// Unloads the previous level scene (the scene after the first scene and the UI scene, or the
/// remembered debug scene in debug mode).
class ActionLevelClear : public Core::LevelLoop::StateAction {
    RS_CLASS(ActionLevelClear, Core::LevelLoop::StateAction)
public:
    engine::Routine Action() override;
};

}  // namespace Vorlek::LevelLoop
