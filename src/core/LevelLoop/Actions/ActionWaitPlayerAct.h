#pragma once
#include "core/LevelLoop/State.h"
#include "core/LevelLoop/StateAction.h"

namespace Vorlek::LevelLoop {

/// Waits for the wait-for-player screen's play button (GameManager.m_IsPlayerAct), which it consumes.
class ActionWaitPlayerAct : public Core::LevelLoop::StateAction {
    RS_CLASS(ActionWaitPlayerAct, Core::LevelLoop::StateAction)
public:
    bool m_IsActive = true;  // the wait is performed at all
    engine::Routine Action() override;
};

}  // namespace Vorlek::LevelLoop
