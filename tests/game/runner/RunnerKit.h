#pragma once
// Builders for the runner tests: a track, the real runner template on it, the managers the
// runner talks to, and upgrade values.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Math.h"
#include "game/GameTestWorld.h"

namespace engine {
class BoxCollider;
class PathFollower;
class SplinePath;
}  // namespace engine
namespace Vorlek::Game {
class RunnerShooterController;
}
namespace Vorlek::Managers {
class GameManager;
class LevelManager;
}  // namespace Vorlek::Managers
namespace Vorlek::RunnerGenerator {
class Runner;
class HorizontalMovementSystem;
class SpeedSystem;
class JumpSystem;
class FlySystem;
}  // namespace Vorlek::RunnerGenerator
class FriendStickmanArmy;

namespace runnertest {

/// The game fixture with an empty active scene to build in.
class RunnerTestWorld : public gametest::GameTestWorld {
protected:
    void SetUp() override;
};

/// A path through `points` (world positions).
engine::SplinePath* MakePath(const std::vector<engine::vec3>& points);
/// The straight track: +z from z = 0 to z = 500.
engine::SplinePath* MakeStraightPath();
/// A track that bends right, then left.
engine::SplinePath* MakeCurvedPath();

/// The parts of a runner made from the "Runner" template.
struct RunnerRig {
    engine::GameObject* root = nullptr;
    Vorlek::RunnerGenerator::Runner* runner = nullptr;
    engine::PathFollower* follower = nullptr;
    engine::GameObject* movement = nullptr;  // the movement container
    engine::GameObject* rotation = nullptr;  // the rotation container
    Vorlek::RunnerGenerator::HorizontalMovementSystem* steering = nullptr;
    Vorlek::RunnerGenerator::SpeedSystem* speed = nullptr;
    Vorlek::RunnerGenerator::JumpSystem* jump = nullptr;
    Vorlek::RunnerGenerator::FlySystem* fly = nullptr;
    Vorlek::Game::RunnerShooterController* gun = nullptr;
    FriendStickmanArmy* army = nullptr;
    engine::BoxCollider* body = nullptr;  // the army's trigger, what pads and the clash trigger hear
};

/// The runner template on `path`, standing at `distance` along it. With `withLevel`, a level
/// manager that knows the runner (cameras, the track frame) and an event bus come first.
RunnerRig MakeRunner(engine::SplinePath* path, float distance = 0, bool withLevel = true);

/// A game manager that only holds a state (its start-up never runs).
Vorlek::Managers::GameManager* MakeGameState(int state);

/// The current value of an upgrade becomes `value` (its table reduced to one row), and an
/// upgrade manager exists to read it.
void SetUpgrade(const std::string& id, float value);

/// The runner's sideways offset and height in the track's frame.
float Offset(const RunnerRig& rig);
float Height(const RunnerRig& rig);

}  // namespace runnertest
