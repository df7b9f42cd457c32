#pragma once
#include "core/LevelLoop/State.h"
#include "core/LevelLoop/StateAction.h"

namespace Vorlek::LevelLoop {

/// Reports the completion, advances the level index (counting level loops) and banks the level's coin.
class ActionNextLevel : public Core::LevelLoop::StateAction {
    RS_CLASS(ActionNextLevel, Core::LevelLoop::StateAction)
public:
    engine::Routine Action() override;
};

}  // namespace Vorlek::LevelLoop
