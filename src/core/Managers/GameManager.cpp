/*
 * Runs start-up and the level loop as routines spread over frames. Start launches
 * InitializationRoutine, which reads the player record, waits for the remote variables, builds
 * m_Levels from them, unloads the extra scenes, brings in UIScene and ends in Setup. Setup picks
 * the first state and starts LevelLoopRoutine, which then moves m_CurrentLevelState from state to
 * state. Update runs beside both from the beginning and saves on a timer, so the saves made here
 * are held back by m_HasLoadedData until the record has been read.
 */
#include "core/Managers/GameManager.h"

#include <algorithm>
#include <utility>

#include "core/LevelLoop/LevelLoopStateDB.h"
#include "core/Logger.h"
#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Managers/PerformanceManager.h"
#include "core/Utilities/Saturating.h"
#include "data/Local/PlayerData.h"
#include "data/LocalVariables.h"
#include "data/Remote/RemoteVariables.h"
#include "economy/IncrementalManager.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace Vorlek::Managers {

RS_REGISTER(GameManager, "GameManager") {
    b.Field<&GameManager::m_LevelLoopStates>("m_LevelLoopStates");
    b.Field<&GameManager::LocalVariables>("LocalVariables");
    b.Field<&GameManager::m_RemoteVariables>("m_RemoteVariables");
    b.Field<&GameManager::m_PlayerData>("m_PlayerData");
    b.Field<&GameManager::m_MainCam>("m_MainCam");
    b.Field<&GameManager::m_UICamera>("m_UICamera");
    b.Field<&GameManager::m_IsGameReady>("m_IsGameReady");
    b.Field<&GameManager::m_State>("m_State");  // read by tools (--watch); start-up sets it
    b.Method<&GameManager::FinishLevel>("FinishLevel");
    b.Method<&GameManager::CompleteLevel>("CompleteLevel");
    b.Method<&GameManager::FailLevel>("FailLevel");
    b.Method<&GameManager::NextLevel>("NextLevel");
    b.Method<&GameManager::RestartLevel>("RestartLevel");
    b.Method<&GameManager::NextLevelWithReward>("NextLevelWithReward");
}

namespace {

constexpr const char* kTag = "GameManager";
constexpr int kLevelRepeats = 100;
constexpr int kStatesPerFrameLimit = 100;

using Core::LevelLoop::LevelLoopStateDB;
using Data::Local::PlayerData;
using Data::Remote::RemoteVariables;

}  // namespace

// --- properties --------------------------------------------------------------------------------

const Data::Remote::Parameters& GameManager::GetParameters() {
    if (RemoteVariables* remote = RemoteVariables::Instance()) return remote->m_Parameters;
    // Static, so the returned reference stays valid after the call.
    static const Data::Remote::Parameters defaults;
    return defaults;
}

std::int32_t GameManager::m_TargetFrameRate() const { return GetParameters().m_TargetFrame; }
bool GameManager::m_IsDebug() const { return GetParameters().m_IsDebug; }

bool GameManager::m_IsRemoteReady() const {
    RemoteVariables* remote = RemoteVariables::Instance();
    return !remote || remote->m_IsReady;  // nothing to wait for without remote variables
}

std::vector<std::string>& GameManager::m_OriginLevels() const {
    if (RemoteVariables* remote = RemoteVariables::Instance()) return remote->m_LevelOrderData.m_LevelList;
    static std::vector<std::string> none;
    // Callers get a reference they can change, so the shared fallback is emptied on each call and
    // nothing added through an earlier one survives.
    none.clear();
    return none;
}

std::int32_t GameManager::m_CurrentLevelIndex() const {
    PlayerData* player = PlayerData::Instance();
    return player ? player->m_Data.m_CurrentLevelIndex : 0;
}

// Changes the record in memory only. Without a player record the index is dropped and the getter
// goes on returning 0.
void GameManager::m_CurrentLevelIndex(std::int32_t index) {
    if (PlayerData* player = PlayerData::Instance()) player->m_Data.m_CurrentLevelIndex = index;
}

float GameManager::m_SavePeriod() const { return GetParameters().m_SavePeriod; }

void GameManager::m_SavePeriod(float seconds) {
    if (RemoteVariables* remote = RemoteVariables::Instance()) remote->m_Parameters.m_SavePeriod = seconds;
}

// --- the level list -----------------------------------------------------------------------------

void GameManager::RegisterLevels() {
    const std::vector<std::string> origin = m_OriginLevels();
    m_Levels = origin;
    const int n = static_cast<int>(origin.size());
    // The repeats begin right after the authored levels. These two values are set before the empty
    // check, so an empty order also clears what an earlier call left.
    m_LoopStartIndex = n;
    m_LoopLength = 0;
    if (n == 0) {
        Core::Logger::LogError(kTag, "the level order is empty; no level can be played");
        return;
    }
    int start = GetParameters().m_StartLoopLevel;
    if (start < 1 || start > n) {
        // std::clamp needs its lower bound to be no greater than its upper one; the return for an
        // empty order above guarantees n is at least 1 here.
        const int clamped = std::clamp(start, 1, n);
        Core::Logger::LogWarning(kTag, "loop start level " + std::to_string(start) + " is outside 1.." + std::to_string(n) + "; using " +
                                           std::to_string(clamped));
        start = clamped;
    }
    // The start level is 1-based and included in the loop. With 5 levels and start 3, the length
    // is 3 and the list grows to 5 + 100 * 3 = 305 entries: levels 1 to 5, then 3, 4, 5 over and
    // over.
    m_LoopLength = n - start + 1;
    m_Levels.reserve(static_cast<std::size_t>(n + kLevelRepeats * m_LoopLength));
    for (int r = 0; r < kLevelRepeats; ++r)
        for (int i = start - 1; i < n; ++i) m_Levels.push_back(origin[static_cast<std::size_t>(i)]);
}

std::string GameManager::GetLevel(int index) const {
    if (m_Levels.empty()) {
        Core::Logger::LogError(kTag, "the level list is empty; there is no level " + std::to_string(index));
        return "";
    }
    const int size = static_cast<int>(m_Levels.size());
    if (index < 0) index = 0;
    // With 5 levels looping from level 3 (305 entries), index 306 becomes 5 + (306 - 5) % 3 = 6,
    // which is level 4. A plain 306 % 305 would give 1, level 2, which lies outside the loop. The
    // plain remainder serves only a list whose loop values do not fit it, such as one filled
    // without RegisterLevels.
    if (index >= size) {
        // Past the end: keep cycling the repeated loop levels.
        if (m_LoopLength > 0 && m_LoopStartIndex + m_LoopLength <= size) index = m_LoopStartIndex + (index - m_LoopStartIndex) % m_LoopLength;
        else index %= size;
    }
    return m_Levels[static_cast<std::size_t>(index)];
}

// --- start-up -----------------------------------------------------------------------------------

void GameManager::Start() { Initialization(); }

void GameManager::Initialization() {
    StartRoutine(InitializationRoutine());
    // Does not wait for the routine above to finish, so the chart may be set up before the remote
    // variables are ready.
    if (Data::LocalVariables* local = Data::LocalVariables::Instance()) local->InitEconomyChart();
}

engine::Routine GameManager::InitializationRoutine() {
    m_State = State::Initializing;
    // Limits the warning to one line, however many frames the wait takes.
    bool warned = false;
    while (!PlayerData::Instance()) {
        if (!warned) Core::Logger::LogWarning(kTag, "waiting for the PlayerData asset (none in assets/data)");
        warned = true;
        co_await engine::Wait::NextFrame();
    }
    PlayerData::Instance()->LoadData();
    // From here on SaveLoadedRecord lets saves through, so this must stay after LoadData.
    m_HasLoadedData = true;
    if (LevelLoopStateDB* states = LevelLoopStateDB::Instance()) {
        if (Core::LevelLoop::State* s = states->GetItem("WaitTapToPlay")) s->Reset();
        if (Core::LevelLoop::State* s = states->GetItem("Finish")) s->Reset();
    }
    // RegisterLevels reads the level order and the loop start from the remote variables, so it has
    // to follow this wait.
    co_await RemoteLoadingRoutine();
    RegisterLevels();
    co_await engine::Wait::NextFrame();
    co_await UILoadingRoutine();
    Setup();
}

engine::Routine GameManager::RemoteLoadingRoutine() {
    if (RemoteVariables* remote = RemoteVariables::Instance()) remote->Initialize();
    else Core::Logger::LogError(kTag, "there is no RemoteVariables asset; the built-in parameters are used and there are no levels");
    while (!m_IsRemoteReady()) co_await engine::Wait::NextFrame();
    // Setup reads the debug console switch from the remote parameters, so it is called only once
    // they are ready.
    if (PerformanceManager* performance = PerformanceManager::Instance()) performance->Setup();
}

engine::Routine GameManager::UILoadingRoutine() {
    engine::SceneManager& scenes = engine::World::Current().GetScenes();
    // Taken before the unloading below, which removes this scene.
    m_DebugSceneName = scenes.GetCount() >= 3 ? scenes.GetAt(2)->GetName() : std::string();
    if (scenes.GetCount() < 2) {
        co_await engine::Wait::EndOfFrame();
    } else {
        // The names are copied first because the scene count and indices change as scenes are
        // unloaded. The second loop starts at 1, so the scene at index 0 stays.
        std::vector<std::string> names;
        for (int i = 0; i < scenes.GetCount(); ++i) names.push_back(scenes.GetAt(i)->GetName());
        for (std::size_t i = 1; i < names.size(); ++i) {
            engine::AsyncOperation unload = scenes.UnloadAsync(names[i]);
            while (!unload.IsDone()) co_await engine::Wait::NextFrame();
        }
        co_await engine::Wait::EndOfFrame();
    }
    // A UIScene that is still loaded is kept; loading it additively again would add a second copy.
    if (scenes.GetByName("UIScene")) {
        co_await engine::Wait::NextFrame();
        co_return;
    }
    engine::AsyncOperation load = scenes.LoadAsync("UIScene", engine::LoadSceneMode::Additive);
    while (!load.IsDone()) co_await engine::Wait::NextFrame();
    co_await engine::Wait::NextFrame();
}

// Comes last in start-up: IncrementalManager is looked up among the loaded scenes, and
// LevelLoopRoutine stops at once if m_CurrentLevelState is not set before it starts.
void GameManager::Setup() {
    if (IncrementalIdle::IncrementalManager* upgrades = IncrementalIdle::IncrementalManager::Instance()) upgrades->Init();
    else Core::Logger::LogWarning(kTag, "there is no IncrementalManager in the loaded scenes; upgrades keep their table rows");
    LevelLoopStateDB* states = LevelLoopStateDB::Instance();
    m_CurrentLevelState = states ? states->GetFirstItem() : nullptr;
    if (!m_CurrentLevelState) {
        Core::Logger::LogError(kTag, "the level-loop state database is missing or empty; the level loop cannot start");
        return;
    }
    StartRoutine(LevelLoopRoutine());
}

// --- the level loop -----------------------------------------------------------------------------

void GameManager::RaiseStateEvent(const std::string& name) const {
    // The index is read when the event is raised, so a state whose action changes it sends a
    // different index with its End event than with its Start event.
    const EventPayload payload(GameEvents::Keys::levelindex, m_CurrentLevelIndex());
    EventManager::TriggerEvent(name, payload);
}

engine::Routine GameManager::LevelLoopRoutine() {
    std::uint64_t frame = 0;
    int statesThisFrame = 0;
    for (;;) {
        // Tested once per state: clearing the flag lets the running action and its End event
        // finish first. Setting it again after the loop has ended does not restart it; only Setup
        // starts the loop.
        if (!m_IsGameReady) co_return;
        // This local reference keeps the End event and the next state tied to the state that was
        // started, even if m_CurrentLevelState is changed during the waits below.
        engine::Ref<Core::LevelLoop::State> state = m_CurrentLevelState;
        if (!state) {
            Core::Logger::LogError(kTag, "the level loop has no current state; it stops");
            co_return;
        }
        if (engine::Time::FrameCount() != frame) {
            frame = engine::Time::FrameCount();
            statesThisFrame = 0;
        }
        // The 101st state in one frame is not run yet: the loop waits and then tries the same
        // state again, with the count starting over in the new frame. Without this, a cycle of
        // states that never wait would hold the frame forever.
        if (++statesThisFrame > kStatesPerFrameLimit) {
            Core::Logger::LogError(kTag, "the level-loop states ran " + std::to_string(kStatesPerFrameLimit) +
                                             " times in one frame without waiting; the loop waits a frame");
            co_await engine::Wait::NextFrame();
            continue;
        }
        const std::string name = state->GetName();
        if (state->m_StartDelay > 0) co_await engine::Wait::Seconds(state->m_StartDelay);
        // Raised after the start delay, just before the action, while the End event follows the
        // end delay. With both delays 0 and an action that does not wait, both events come in the
        // same frame.
        RaiseStateEvent(name + "Start");
        co_await state->DoAction();
        if (state->m_EndDelay > 0) co_await engine::Wait::Seconds(state->m_EndDelay);
        RaiseStateEvent(name + "End");
        // Moves on only after the End event, so its handlers still find the ended state in
        // m_CurrentLevelState. Anything they assign to it is overwritten here.
        m_CurrentLevelState = state->m_NextState;
        // If the database is gone too, the state stays null and the next pass logs that and stops
        // the loop.
        if (!m_CurrentLevelState) {
            LevelLoopStateDB* states = LevelLoopStateDB::Instance();
            m_CurrentLevelState = states ? states->GetFirstItem() : nullptr;
            Core::Logger::LogError(name, "has no next state; the level loop returns to its first state");
        }
    }
}

// --- the end of a level's play ------------------------------------------------------------------

void GameManager::CompleteLevel() {
    if (m_State != State::Playing && m_State != State::Finishing) return;
    // Without a player record the level still becomes Completed, but nothing is counted.
    m_State = State::Completed;
    if (PlayerData* player = PlayerData::Instance())
        player->m_Data.m_CompletedLevelCount = Core::Utilities::SaturatingAdd(player->m_Data.m_CompletedLevelCount, std::int32_t{1});
}

std::int64_t GameManager::TakeLevelReward() {
    // The exchange empties the reward as it hands it out. After NextLevelWithReward(300) with 100
    // coins collected, the first call returns 300 and a second one 100. A reward of 0 still counts
    // as given, because the test is for presence, not for the amount.
    if (m_LevelReward) return *std::exchange(m_LevelReward, std::nullopt);
    PlayerData* player = PlayerData::Instance();
    return player ? player->GetInGameCoin() : 0;
}

// --- every frame and quit -----------------------------------------------------------------------

void GameManager::SaveLoadedRecord() const {
    if (PlayerData* player = PlayerData::Instance(); player && m_HasLoadedData) player->SaveData();
}

void GameManager::Update() {
    const float dt = engine::Time::DeltaTime();
    m_SaveTime += dt;
    m_CurrentTime += dt;
    m_EconomyChartUpdateTime += dt;
    // The period is read every frame, so a new value takes effect at once. If the time runs out
    // before the record is loaded, the timer restarts without a save and the next try comes a full
    // period later.
    if (m_SaveTime >= m_SavePeriod()) {
        m_SaveTime = 0;
        SaveLoadedRecord();
    }
    // Called every frame rather than only when saving, since a save may finish in a later frame.
    if (PlayerData* player = PlayerData::Instance()) player->ReportFinishedSaves();
    Data::LocalVariables* local = Data::LocalVariables::Instance();
    if (local && m_EconomyChartUpdateTime >= local->m_EconomyChartUpdateFrequency) {
        // m_CurrentTime is never reset, so the chart gets the total time, not the time since its
        // last update.
        local->UpdateEconomyChart(m_CurrentTime);
        m_EconomyChartUpdateTime = 0;
    }
}

void GameManager::OnApplicationQuit() {
    // The save comes before the flush, so that the wait covers this last record too.
    SaveLoadedRecord();
    if (PlayerData* player = PlayerData::Instance()) player->FlushSaves();
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) SaveLoadedRecord();
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) SaveLoadedRecord();
}

}  // namespace Vorlek::Managers
