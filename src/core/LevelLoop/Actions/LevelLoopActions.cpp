// The nine actions of the level loop.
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

State* FindState(const char* name) {
    LevelLoopStateDB* states = LevelLoopStateDB::Instance();
    State* state = states ? states->GetItem(name) : nullptr;
    if (!state) Core::Logger::LogError("LevelLoop", std::string("there is no level-loop state named ") + name);
    return state;
}

int LevelNumber(const GameManager& gm) { return gm.m_CurrentLevelIndex() + 1; }

}  // namespace

engine::Routine ActionLevelClear::Action() {
    engine::Ref<GameManager> gm = Manager("LevelClear");
    if (!gm) co_return;
    gm->m_State = GameState::ClearingLevel;
    gm->m_LevelLoadProgression = 0;
    engine::SceneManager& scenes = engine::World::Current().GetScenes();
    if (scenes.GetCount() < 3) {
        co_await engine::Wait::NextFrame();
        co_return;
    }
    const bool useDebug = gm->m_IsDebug() && !gm->m_DebugSceneName.empty();
    const std::string name = useDebug ? gm->m_DebugSceneName : scenes.GetAt(2)->GetName();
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
    gm->m_LevelLoadFailed = false;
    std::string name = gm->GetLevel(gm->m_CurrentLevelIndex());
    if (gm->m_IsDebug() && !gm->m_DebugSceneName.empty()) name = gm->m_DebugSceneName;
    engine::SceneManager& scenes = engine::World::Current().GetScenes();
    if (name.empty() || !scenes.IsRegistered(name)) {
        Core::Logger::LogError("LevelSetup", name.empty() ? std::string("there is no level scene to load for level ") + std::to_string(LevelNumber(*gm))
                                                          : "the level scene \"" + name + "\" does not exist; the level cannot be played");
        gm->m_LevelLoadFailed = true;
        co_return;
    }
    engine::AsyncOperation load = scenes.LoadAsync(name, engine::LoadSceneMode::Additive);
    while (!load.IsDone()) {
        if (gm) gm->m_LevelLoadProgression = load.GetProgress();
        co_await engine::Wait::NextFrame();
    }
    if (!gm) co_return;
    if (load.Failed()) {
        Core::Logger::LogError("LevelSetup", "the level scene \"" + name + "\" could not be loaded; the level cannot be played");
        gm->m_LevelLoadFailed = true;
        co_return;
    }
    // The scene just loaded is the last one of that name.
    engine::Scene* loaded = nullptr;
    for (int i = 0; i < scenes.GetCount(); ++i)
        if (scenes.GetAt(i)->GetName() == name) loaded = scenes.GetAt(i);
    scenes.SetActive(loaded);
}

engine::Routine ActionWaitTapToPlay::Action() {
    engine::Ref<GameManager> gm = Manager("WaitTapToPlay");
    if (!gm) co_return;
    gm->m_State = GameState::WaitingTapToPlay;
    while (!m_IsTapToPlayPassed) co_await engine::Wait::NextFrame();
    if (m_IsActiveEveryLoop) {
        Reset();
    } else {
        State* setup = FindState("LevelSetup");
        State* waitPlayer = FindState("WaitPlayerAct");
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
    if (!m_IsActive) co_return;
    engine::Ref<GameManager> gm = Manager("WaitPlayerAct");
    if (!gm) co_return;
    gm->m_State = GameState::WaitingPlayerAct;
    for (;;) {
        if (!gm) co_return;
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
    if (gm->m_LevelLoadFailed) {
        Core::Logger::LogError("Play", "no level scene is loaded; the level ends as failed so that the player can retry");
        gm->m_State = GameState::Failed;
        co_return;
    }
    engine::Services::GetAnalytics().LevelStarted(LevelNumber(*gm));
    gm->m_State = GameState::Playing;
    while (gm && gm->m_State == GameState::Playing) co_await engine::Wait::NextFrame();
}

engine::Routine ActionLevelFinish::Action() {
    engine::Ref<GameManager> gm = Manager("Finish");
    if (!gm) co_return;
    while (gm && gm->m_State == GameState::Finishing) co_await engine::Wait::NextFrame();
    if (!gm) co_return;
    if (State* running = gm->m_CurrentLevelState.Get())
        running->m_NextState = gm->m_State == GameState::Completed ? m_CompleteState : m_FailState;
    co_await engine::Wait::NextFrame();
    if (gm) gm->m_LastLevelIndex = gm->m_CurrentLevelIndex();
}

void ActionLevelFinish::Reset() {
    if (State* finish = FindState("Finish")) finish->m_NextState = nullptr;
}

engine::Routine ActionLevelComplete::Action() {
    engine::Ref<GameManager> gm = Manager("LevelComplete");
    if (!gm) co_return;
    gm->m_State = GameState::Completed;
    while (gm && gm->m_State == GameState::Completed) co_await engine::Wait::NextFrame();
}

engine::Routine ActionLevelFail::Action() {
    engine::Ref<GameManager> gm = Manager("LevelFail");
    if (!gm) co_return;
    gm->m_State = GameState::Failed;
    engine::Services::GetAnalytics().LevelFailed(LevelNumber(*gm));
    while (gm && gm->m_State == GameState::Failed) co_await engine::Wait::NextFrame();
}

engine::Routine ActionNextLevel::Action() {
    engine::Ref<GameManager> gm = Manager("NextLevel");
    if (!gm) co_return;
    engine::Services::GetAnalytics().LevelCompleted(LevelNumber(*gm));
    const std::int32_t index = gm->m_CurrentLevelIndex() + 1;
    gm->m_CurrentLevelIndex(index);
    const std::int32_t every = GameManager::GetParameters().m_EnterLevelLoop;
    Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    if (player && every != 0 && index % every == 0) ++player->m_Data.m_LevelLoopCount;
    co_await engine::Wait::NextFrame();
    if (Data::Local::PlayerData* p = Data::Local::PlayerData::Instance()) p->SaveInGameCurrencies();
}

}  // namespace Vorlek::LevelLoop
