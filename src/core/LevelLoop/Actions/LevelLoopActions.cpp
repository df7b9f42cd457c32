// The nine actions of the level loop.
#include <algorithm>

#include "core/LevelLoop/Actions/ActionLevelClear.h"
#include "core/LevelLoop/Actions/ActionLevelComplete.h"
#include "core/LevelLoop/Actions/ActionLevelFail.h"
#include "core/LevelLoop/Actions/ActionLevelFinish.h"
#include "core/LevelLoop/Actions/ActionLevelSetup.h"
#include "core/LevelLoop/Actions/ActionNextLevel.h"
#include "core/LevelLoop/Actions/ActionPlay.h"
#include "core/LevelLoop/Actions/ActionWaitPlayerAct.h"
#include "core/LevelLoop/Actions/ActionWaitTapToPlay.h"
#include "core/LevelLoop/LevelLoopStateDB.h"
#include "core/Logger.h"
#include "core/Managers/GameManager.h"
#include "core/Utilities/Saturating.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/Parameters.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"

namespace Vorlek::LevelLoop {

RS_REGISTER(ActionLevelClear, "ActionLevelClear") {}
RS_REGISTER(ActionLevelSetup, "ActionLevelSetup") {}
RS_REGISTER(ActionWaitTapToPlay, "ActionWaitTapToPlay") {
    b.Field<&ActionWaitTapToPlay::m_IsActiveEveryLoop>("m_IsActiveEveryLoop");
}
RS_REGISTER(ActionWaitPlayerAct, "ActionWaitPlayerAct") { b.Field<&ActionWaitPlayerAct::m_IsActive>("m_IsActive"); }
RS_REGISTER(ActionPlay, "ActionPlay") {}
RS_REGISTER(ActionLevelFinish, "ActionLevelFinish") {
    b.Field<&ActionLevelFinish::m_CompleteState>("m_CompleteState");
    b.Field<&ActionLevelFinish::m_FailState>("m_FailState");
}
RS_REGISTER(ActionLevelComplete, "ActionLevelComplete") {}
RS_REGISTER(ActionLevelFail, "ActionLevelFail") {}
RS_REGISTER(ActionNextLevel, "ActionNextLevel") {}

namespace {

using Managers::GameManager;
using GameState = GameManager::State;
using Core::LevelLoop::LevelLoopStateDB;
using Core::LevelLoop::State;

/// The game manager, or null with an error naming the action that needed it.
GameManager* Manager(const char* action) {
    GameManager* gm = GameManager::Instance();
    if (!gm) Core::Logger::LogError(action, "there is no GameManager in the loaded scenes");
    return gm;
}

// Finds a state by its exact object name. The result is null, after an error in the log, when the
// database or the state is missing.
State* FindState(const char* name) {
    LevelLoopStateDB* states = LevelLoopStateDB::Instance();
    State* state = states ? states->GetItem(name) : nullptr;
    if (!state) Core::Logger::LogError("LevelLoop", std::string("there is no level-loop state named ") + name);
    return state;
}

// Index 0 is level 1. The addition saturates, so the largest index cannot overflow.
int LevelNumber(const GameManager& gm) { return Core::Utilities::SaturatingAdd(gm.m_CurrentLevelIndex(), 1); }

}  // namespace

engine::Routine ActionLevelClear::Action() {
    // Held as a Ref because the manager may be gone after a wait; the actions test it again where
    // they go on using it.
    engine::Ref<GameManager> gm = Manager("LevelClear");
    if (!gm) co_return;
    gm->m_State = GameState::ClearingLevel;
    gm->m_LevelLoadProgression = 0;
    engine::SceneManager& scenes = engine::World::Current().GetScenes();
    // The level scene sits at index 2, so with fewer than three scenes there is nothing to unload.
    // The action still takes one frame.
    if (scenes.GetCount() < 3) {
        co_await engine::Wait::NextFrame();
        co_return;
    }
    const bool useDebug = gm->m_IsDebug() && !gm->m_DebugSceneName.empty();
    const std::string name = useDebug ? gm->m_DebugSceneName : scenes.GetAt(2)->GetName();
    // The debug scene is found by name and may not be loaded, in which case the unload is skipped.
    if (scenes.GetByName(name)) {
        engine::AsyncOperation unload = scenes.UnloadAsync(name);
        while (!unload.IsDone()) co_await engine::Wait::NextFrame();
    }
    co_await engine::Wait::NextFrame();
}

engine::Routine ActionLevelSetup::Action() {
    engine::Ref<GameManager> gm = Manager("LevelSetup");
    if (!gm) co_return;
    gm->m_State = GameState::LevelSetingUp;
    // Cleared on each setup so that a failure from an earlier loop does not carry over. ActionPlay
    // and ActionLevelFail read it later.
    gm->m_LevelLoadFailed = false;
    const bool useDebug = gm->m_IsDebug() && !gm->m_DebugSceneName.empty();
    engine::SceneManager& scenes = engine::World::Current().GetScenes();
    // A level that cannot be loaded is skipped; once every level of the order has failed in a
    // row there is nothing left to try.
    const int attempts = useDebug ? 1 : std::max(1, static_cast<int>(gm->m_OriginLevels().size()));
    // The loop below moves the stored index on as it skips levels, so the starting one is kept to
    // be put back when every attempt fails.
    const std::int32_t firstIndex = gm->m_CurrentLevelIndex();
    // With three levels in the order and index 4, the indexes tried are 4, 5 and 6.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::string name = useDebug ? gm->m_DebugSceneName : gm->GetLevel(gm->m_CurrentLevelIndex());
        std::string problem;
        if (name.empty()) {
            problem = "there is no level scene to load for level " + std::to_string(LevelNumber(*gm));
        } else if (!scenes.IsRegistered(name)) {
            problem = "the level scene \"" + name + "\" does not exist";
        } else {
            engine::AsyncOperation load = scenes.LoadAsync(name, engine::LoadSceneMode::Additive);
            while (!load.IsDone()) {
                if (gm) gm->m_LevelLoadProgression = load.GetProgress();
                co_await engine::Wait::NextFrame();
            }
            if (!gm) co_return;
            if (!load.Failed()) {
                // The loop above ends without storing the final progress, so it is set here.
                gm->m_LevelLoadProgression = 1;
                // The scene just loaded is the last one of that name.
                engine::Scene* loaded = nullptr;
                for (int i = 0; i < scenes.GetCount(); ++i)
                    if (scenes.GetAt(i)->GetName() == name) loaded = scenes.GetAt(i);
                scenes.SetActive(loaded);
                co_return;
            }
            problem = "the level scene \"" + name + "\" could not be loaded";
        }
        // These two cases end the setup at once: a debug scene has no next level to fall back on,
        // and without a name there is no scene to skip past.
        if (useDebug || name.empty()) {
            Core::Logger::LogError("LevelSetup", problem + "; the level cannot be played");
            gm->m_LevelLoadFailed = true;
            co_return;
        }
        Core::Logger::LogError("LevelSetup", problem + "; level " + std::to_string(LevelNumber(*gm)) + " is skipped");
        gm->m_CurrentLevelIndex(Core::Utilities::SaturatingAdd(gm->m_CurrentLevelIndex(), 1));
    }
    // Nothing was played: the player's level stays where it was.
    gm->m_CurrentLevelIndex(firstIndex);
    Core::Logger::LogError("LevelSetup", "no level scene of the level order can be loaded; the level cannot be played");
    gm->m_LevelLoadFailed = true;
}

engine::Routine ActionWaitTapToPlay::Action() {
    engine::Ref<GameManager> gm = Manager("WaitTapToPlay");
    if (!gm) co_return;
    gm->m_State = GameState::WaitingTapToPlay;
    while (!m_IsTapToPlayPassed) co_await engine::Wait::NextFrame();
    // When the wait is repeated, the tap must be cleared, or the next loop would pass straight
    // through. Otherwise the flag stays set and the link is changed instead.
    if (m_IsActiveEveryLoop) {
        Reset();
    } else {
        State* setup = FindState("LevelSetup");
        State* waitPlayer = FindState("WaitPlayerAct");
        // The link is stored in the state itself, so it holds for later loops until Reset points
        // it back at "WaitTapToPlay".
        if (setup) setup->m_NextState = waitPlayer;
    }
}

void ActionWaitTapToPlay::Reset() {
    m_IsTapToPlayPassed = false;
    State* setup = FindState("LevelSetup");
    State* tap = FindState("WaitTapToPlay");
    if (setup) setup->m_NextState = tap;
}

engine::Routine ActionWaitPlayerAct::Action() {
    // Returns before touching the game state, so a switched-off wait never shows as
    // WaitingPlayerAct.
    if (!m_IsActive) co_return;
    engine::Ref<GameManager> gm = Manager("WaitPlayerAct");
    if (!gm) co_return;
    gm->m_State = GameState::WaitingPlayerAct;
    for (;;) {
        if (!gm) co_return;
        // Tested before the first wait, so a flag that is already set ends the action without
        // losing a frame. Clearing it makes one press count for one wait.
        if (gm->m_IsPlayerAct) {
            gm->m_IsPlayerAct = false;
            co_return;
        }
        co_await engine::Wait::NextFrame();
    }
}

engine::Routine ActionPlay::Action() {
    engine::Ref<GameManager> gm = Manager("Play");
    if (!gm) co_return;
    if (Data::Local::PlayerData* player = Data::Local::PlayerData::Instance()) player->CreateInGameCurrencies();
    // Runs before the load check, so a level that could not be loaded does not keep a reward from
    // the one before.
    gm->ClearLevelReward();
    if (gm->m_LevelLoadFailed) {
        // Not started, so not reported as started (nor as failed, see ActionLevelFail).
        Core::Logger::LogError("Play", "no level scene is loaded; the level ends as failed so that the player can retry");
        // Playing and Finishing are both passed over. If the state is still Failed when
        // ActionLevelFinish runs, its wait ends at once and it picks m_FailState.
        gm->m_State = GameState::Failed;
        co_return;
    }
    engine::Services::GetAnalytics().LevelStarted(LevelNumber(*gm));
    // From here the action only watches: play ends when other code changes m_State.
    gm->m_State = GameState::Playing;
    while (gm && gm->m_State == GameState::Playing) co_await engine::Wait::NextFrame();
}

// Other code decides the result by moving m_State away from Finishing. Completed selects
// m_CompleteState, and any other value selects m_FailState. The link is written to the state now
// running, so it must be in place before this action ends and the loop follows it.
engine::Routine ActionLevelFinish::Action() {
    engine::Ref<GameManager> gm = Manager("Finish");
    if (!gm) co_return;
    while (gm && gm->m_State == GameState::Finishing) co_await engine::Wait::NextFrame();
    if (!gm) co_return;
    if (State* running = gm->m_CurrentLevelState.Get())
        running->m_NextState = gm->m_State == GameState::Completed ? m_CompleteState : m_FailState;
    co_await engine::Wait::NextFrame();
    // Records which level was just finished, before ActionNextLevel moves the current index on.
    if (gm) gm->m_LastLevelIndex = gm->m_CurrentLevelIndex();
}

void ActionLevelFinish::Reset() {
    // Drops the complete or fail choice left in the state by an earlier run.
    if (State* finish = FindState("Finish")) finish->m_NextState = nullptr;
}

engine::Routine ActionLevelComplete::Action() {
    engine::Ref<GameManager> gm = Manager("LevelComplete");
    if (!gm) co_return;
    // The wait below lasts while m_State keeps this value, so it has to be set first; otherwise
    // the action would end at once.
    gm->m_State = GameState::Completed;
    while (gm && gm->m_State == GameState::Completed) co_await engine::Wait::NextFrame();
}

engine::Routine ActionLevelFail::Action() {
    engine::Ref<GameManager> gm = Manager("LevelFail");
    if (!gm) co_return;
    gm->m_State = GameState::Failed;
    // A level that never loaded was not reported as started, so no failure is reported for it
    // either.
    if (!gm->m_LevelLoadFailed) engine::Services::GetAnalytics().LevelFailed(LevelNumber(*gm));
    while (gm && gm->m_State == GameState::Failed) co_await engine::Wait::NextFrame();
}

engine::Routine ActionNextLevel::Action() {
    engine::Ref<GameManager> gm = Manager("NextLevel");
    if (!gm) co_return;
    // Must come before the index is advanced, because LevelNumber reads the current one: at index
    // 4 this reports level 5, and after the advance it would report the following level.
    engine::Services::GetAnalytics().LevelCompleted(LevelNumber(*gm));
    // The index, the level loop count and the banked coin change together and are saved at
    // once: a quit or a kill at any moment keeps all of them or none.
    if (Data::Local::PlayerData* player = Data::Local::PlayerData::Instance()) player->AdvanceLevelAndBank(gm->TakeLevelReward());
    else Core::Logger::LogError("NextLevel", "there is no player record; the level's progress cannot be kept");
    co_await engine::Wait::NextFrame();
}

}  // namespace Vorlek::LevelLoop
