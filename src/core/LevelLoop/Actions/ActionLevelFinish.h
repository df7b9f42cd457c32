#pragma once
#include "core/LevelLoop/State.h"
#include "core/LevelLoop/StateAction.h"

namespace Vorlek::LevelLoop {

/// Waits out the finishing moment, then links the running state to the complete state when the level
/// was completed and to the fail state otherwise.
class ActionLevelFinish : public Core::LevelLoop::StateAction {
    RS_CLASS(ActionLevelFinish, Core::LevelLoop::StateAction)
public:
    engine::Ref<Core::LevelLoop::State> m_CompleteState;
    engine::Ref<Core::LevelLoop::State> m_FailState;
    engine::Routine Action() override;
    /// Empties the next-state link of "Finish" (start-up calls it).
    void Reset() override;
};

}  // namespace Vorlek::LevelLoop
