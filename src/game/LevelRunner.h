#pragma once
// The level's runner as the army, its stickmen, minions and enemies ask for it
// (LevelManager's runner): its state and how far along the track it is.
#include "runner/RunnerState.h"

namespace Vorlek::RunnerGenerator {
class Runner;
}

namespace Vorlek::Game {

/// The level's runner, or null.
RunnerGenerator::Runner* LevelRunner();
/// Whether there is a runner and it is in `state`.
bool RunnerIs(RunnerGenerator::RunnerState state);
/// The runner's distance along the track (0 without a runner or a path).
float RunnerDistance();

}  // namespace Vorlek::Game
