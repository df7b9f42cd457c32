#pragma once
#include "core/LevelLoop/State.h"
#include "core/LevelLoop/StateAction.h"

namespace Vorlek::LevelLoop {

/// Starts the level's play (a fresh in-level coin, the level-started report) and waits while the game
/// state stays Playing.
class ActionPlay : public Core::LevelLoop::StateAction {
    RS_CLASS(ActionPlay, Core::LevelLoop::StateAction)
public:
    engine::Routine Action() override;
};

}  // namespace Vorlek::LevelLoop
