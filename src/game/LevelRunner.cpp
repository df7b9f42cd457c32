/*
 * Finds the runner afresh through the level manager on each call and stores nothing, so callers
 * need no setup and hold no stale pointer.
 */
#include "game/LevelRunner.h"

#include "core/Managers/LevelManager.h"
#include "engine/spline/PathFollower.h"
#include "runner/Runner.h"

namespace Vorlek::Game {

RunnerGenerator::Runner* LevelRunner() {
    const Managers::LevelManager* level = Managers::LevelManager::Instance();
    return level ? level->m_Runner.Get() : nullptr;
}

bool RunnerIs(RunnerGenerator::RunnerState state) {
    const RunnerGenerator::Runner* runner = LevelRunner();
    // Without a runner the answer is false for every state, so a false result does not prove that
    // another state is active.
    return runner && runner->GetRunnerState() == state;
}

float RunnerDistance() {
    const RunnerGenerator::Runner* runner = LevelRunner();
    const engine::PathFollower* follower = runner ? runner->m_SplineController.Get() : nullptr;
    return follower ? follower->GetDistance() : 0.f;
}

}  // namespace Vorlek::Game
