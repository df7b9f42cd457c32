#pragma once
#include "core/LevelLoop/State.h"
#include "core/LevelLoop/StateAction.h"

namespace Vorlek::LevelLoop {

/// Waits for the tap-to-play button. Unless it waits in every loop, it then links "LevelSetup" straight
/// to "WaitPlayerAct", so later levels skip it.
class ActionWaitTapToPlay : public Core::LevelLoop::StateAction {
    RS_CLASS(ActionWaitTapToPlay, Core::LevelLoop::StateAction)
public:
    bool m_IsActiveEveryLoop = false;  // wait in every loop, not only the first of the run
    bool m_IsTapToPlayPassed = false;  // run time: the tap has happened
    engine::Routine Action() override;
    /// Clears the tap and links "LevelSetup" to "WaitTapToPlay" again (start-up calls it).
    void Reset() override;
};

}  // namespace Vorlek::LevelLoop
