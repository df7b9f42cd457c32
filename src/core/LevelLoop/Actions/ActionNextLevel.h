#pragma once
#include "core/LevelLoop/State.h"
#include "core/LevelLoop/StateAction.h"

namespace Vorlek::LevelLoop {

/// Reports the completion, then in one step advances the level index (counting level loops), banks
/// the level's coin (or the reward the completed screen gave, GameManager::NextLevelWithReward) and
/// saves the record (PlayerData::AdvanceLevelAndBank).
class ActionNextLevel : public Core::LevelLoop::StateAction {
    RS_CLASS(ActionNextLevel, Core::LevelLoop::StateAction)
public:
    engine::Routine Action() override;
};

}  // namespace Vorlek::LevelLoop
