#pragma once
// Builders for the ending tests: a level with a runner, a game manager that is playing, rows of
// the real platform template laid along the track, and stickmen of the army.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/runner/RunnerKit.h"

class EndingGroundController;
class StickmanController;
namespace engine {
class SplinePath;
class Transform;
}  // namespace engine
namespace Vorlek::Managers {
class GameManager;
}

namespace endingtest {

class EndingTestWorld : public runnertest::RunnerTestWorld {
protected:
    /// The runner on `path` at `distance` (with the event bus and the level manager) and a game
    /// manager whose state is Playing.
    void MakeLevel(engine::SplinePath* path, float distance = 0);
    /// `count` platforms of the "EndingPlatform" template under one holder, `spacing` apart along
    /// the level's track from `start`, built inactive and switched on whole as a loading scene is.
    engine::Transform* MakeRow(int count, float start = 20, float spacing = 4);
    EndingGroundController* Platform(int index) const;
    /// A stickman as the army holds them: tag and layer "Stickman", a small trigger box; a member
    /// of the army when `member`.
    StickmanController* MakeStickman(const engine::vec3& position, bool member = true);
    /// The trace lines of "TriggerFinishPlatform", in order.
    std::vector<std::string> PlatformEvents() const;

    runnertest::RunnerRig rig;
    Vorlek::Managers::GameManager* game = nullptr;
    engine::Transform* row = nullptr;
};

}  // namespace endingtest
