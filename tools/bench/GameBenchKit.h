#pragma once
// What the game's benchmarks share: a data folder of their own, frames until a condition, and the
// first scene played up to the moment the runner sets off.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

#include "core/LevelLoop/Actions/ActionWaitTapToPlay.h"
#include "core/LevelLoop/LevelLoopStateDB.h"
#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "engine/spline/PathFollower.h"
#include "game/Bullet.h"
#include "runner/Runner.h"

namespace bench {

inline constexpr float kFrame = 1.f / 60.f;

/// A temporary data folder for the benchmark program `name` (one per process).
inline std::string TempDataDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("runshot-" + name + "-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

/// Runs frames of 1/60 s until `done` (at most `limit`); returns how many ran.
inline int FramesUntil(engine::World& world, const std::function<bool()>& done, int limit = 20000) {
    int frames = 0;
    while (!done() && frames < limit) {
        world.RunFrame(kFrame);
        ++frames;
    }
    return frames;
}

/// The first scene up to the tap-to-play wait, then the tap and the player's go: the level is
/// playing when it returns, with its runner (null when the level has none).
inline Vorlek::RunnerGenerator::Runner* StartPlaying(engine::World& world) {
    using namespace Vorlek;
    using GameState = Managers::GameManager::State;
    engine::Services::UseMemoryRemoteConfig();
    engine::Services::UseRecordingAnalytics();
    world.GetScenes().LoadNow("Game", engine::LoadSceneMode::Single);
    FramesUntil(world, [] {
        const auto* game = Managers::GameManager::Instance();
        return game && game->m_State == GameState::WaitingTapToPlay;
    });
    auto* state = Core::LevelLoop::LevelLoopStateDB::Instance()->GetItem("WaitTapToPlay");
    state->m_Action->As<LevelLoop::ActionWaitTapToPlay>()->m_IsTapToPlayPassed = true;
    FramesUntil(world, [] { return Managers::GameManager::Instance()->m_State == GameState::WaitingPlayerAct; });
    Managers::GameManager::Instance()->m_IsPlayerAct = true;
    FramesUntil(world, [] { return Managers::GameManager::Instance()->m_State == GameState::Playing; });
    const auto* level = Managers::LevelManager::Instance();
    return level ? level->m_Runner.Get() : nullptr;
}

/// Keeps the runner on the first stretch of the level (before the pads): past 40 units it goes
/// back to 10. The bullets still in flight are taken back with it: they are beyond the range
/// wall, which went back with the runner, and would fly on for ever.
inline void KeepBeforePads(engine::World& world, Vorlek::RunnerGenerator::Runner& runner) {
    engine::PathFollower* follower = runner.m_SplineController.Get();
    if (!follower || follower->GetDistance() <= 40) return;
    follower->SetDistance(10);
    std::vector<engine::Component*> bullets;
    world.FindComponents(Bullet::StaticClass(), false, bullets);
    for (engine::Component* c : bullets) static_cast<Bullet*>(c)->Deactive();
}

}  // namespace bench
