#pragma once
// The component that drives the game: start-up (player record, remote variables, UI scene),
// the level list, and the level loop, an endless walk over the states of LevelLoopStateDB that
// raises name + "Start" and name + "End" around each state's action on the event bus.
//
// Choices made where the game's rules leave them open, all made so a player is never stuck and
// nothing crashes:
// - A level index past the end of the level list keeps cycling the repeated loop levels.
// - A loop-start level outside 1..N is clamped into it (with a warning).
// - A level scene that does not exist or fails to load gives one clear error and is skipped:
//   the loop moves on to the next level (see ActionLevelSetup). Only when no level of the order
//   can be loaded does the level end as failed at play start, so the player is never left
//   waiting. An empty remote level order falls back to the authored one (RemoteVariables).
// - A state whose next state is empty is logged and the loop returns to the first state.
//
// Saving: the record is saved when a level is completed (PlayerData::AdvanceLevelAndBank),
// every m_SavePeriod seconds, when the window loses focus or the app goes to the background
// (a phone may end it there without a quit), and on quit, which waits until the file is written.
// - A state graph that never waits would spin inside one frame: the loop yields a frame after
//   more than a hundred states in the same frame.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Utilities/SingletonComponent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
}
namespace Vorlek::Core::LevelLoop {
class LevelLoopStateDB;
class State;
}  // namespace Vorlek::Core::LevelLoop
namespace Vorlek::Data {
class LocalVariables;
}
namespace Vorlek::Data::Local {
class PlayerData;
}
namespace Vorlek::Data::Remote {
class RemoteVariables;
class Parameters;
}  // namespace Vorlek::Data::Remote

namespace Vorlek::Managers {

class GameManager : public Core::Utilities::SingletonComponent<GameManager> {
    RS_CLASS(GameManager, engine::Behaviour)
public:
    /// Where the level stands; the actions, screens and gameplay read and write it.
    enum class State : std::int32_t {
        Initializing = 0,
        Awaiting = 1,
        ClearingLevel = 2,
        LevelSetingUp = 3,
        WaitingTapToPlay = 4,
        WaitingPlayerAct = 5,
        Playing = 6,
        Finishing = 7,
        Completed = 8,
        Failed = 9,
        NextLevel = 10,
        RestartLevel = 11,
    };

    // Editor references (the shared instances are what the code uses).
    engine::Ref<Core::LevelLoop::LevelLoopStateDB> m_LevelLoopStates;
    engine::Ref<Data::LocalVariables> LocalVariables;
    engine::Ref<Data::Remote::RemoteVariables> m_RemoteVariables;
    engine::Ref<Data::Local::PlayerData> m_PlayerData;
    engine::Ref<engine::Camera> m_MainCam;   // nothing reads the two cameras
    engine::Ref<engine::Camera> m_UICamera;

    State m_State = State::Initializing;
    bool m_IsPlayerAct = false;  // set by the wait-for-player screen, consumed by ActionWaitPlayerAct
    engine::Ref<Core::LevelLoop::State> m_CurrentLevelState;
    std::int32_t m_LastLevelIndex = 0;
    float m_LevelLoadProgression = 0;  // 0..1 while a level scene loads
    std::string m_DebugSceneName;      // a level scene that was open at start, or empty
    std::vector<std::string> m_Levels;
    bool m_IsGameReady = true;         // the loop stops at its next step when false
    /// Run time: this level's scene could not be loaded (ActionLevelSetup sets it).
    bool m_LevelLoadFailed = false;

    // Properties that read through to the remote variables and the player record.
    std::int32_t m_TargetFrameRate() const;
    bool m_IsDebug() const;
    bool m_IsRemoteReady() const;
    /// The authored level order (remote variables); empty without them.
    std::vector<std::string>& m_OriginLevels() const;
    std::int32_t m_CurrentLevelIndex() const;
    void m_CurrentLevelIndex(std::int32_t index);
    float m_SavePeriod() const;
    void m_SavePeriod(float seconds);

    void FinishLevel() { m_State = State::Finishing; }
    /// Gameplay completes the level being played (the end object, or an army used up at the
    /// finish): the state becomes Completed and the saved m_CompletedLevelCount grows by one. A
    /// level completes once: in any state but Playing or Finishing (completed already, failed,
    /// or moved on) the call changes nothing.
    void CompleteLevel();
    void FailLevel() { m_State = State::Failed; }
    void NextLevel() { m_State = State::NextLevel; }
    void RestartLevel() { m_State = State::RestartLevel; }
    /// NextLevel(), banking `reward` coins for the level instead of the coin collected in it
    /// (the completed screen's claimed reward: what the screen shows is what is credited).
    void NextLevelWithReward(std::int64_t reward) {
        m_LevelReward = reward;
        m_State = State::NextLevel;
    }
    /// The coins the completed level banks: the reward given to NextLevelWithReward, else the
    /// coin collected in the level. Cleared once taken, and when a level starts.
    std::int64_t TakeLevelReward();
    void ClearLevelReward() { m_LevelReward.reset(); }

    /// The level scene at a 0-based index of the play order (see the choices above); "" with an
    /// error line when the list is empty.
    std::string GetLevel(int index) const;
    std::string GetCurrentLevel() const { return GetLevel(m_CurrentLevelIndex()); }

    /// The authored levels once, then the levels from the loop start to the end, 100 times.
    void RegisterLevels();
    void Setup();
    void Initialization();

    /// The remote parameters, or built-in defaults when there are no remote variables.
    static const Data::Remote::Parameters& GetParameters();

    void Start() override;
    void Update() override;
    /// Saves the record and waits until it is written.
    void OnApplicationQuit() override;
    /// Losing the focus saves the record.
    void OnApplicationFocus(bool hasFocus) override;
    /// Going to the background saves the record.
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine InitializationRoutine();
    engine::Routine RemoteLoadingRoutine();
    engine::Routine UILoadingRoutine();
    engine::Routine LevelLoopRoutine();
    void RaiseStateEvent(const std::string& name) const;
    /// Saves the player record, once this start-up has read it (before that a save would write
    /// a blank record over the player's file).
    void SaveLoadedRecord() const;

    bool m_HasLoadedData = false;  // the player record was read by this start-up
    std::optional<std::int64_t> m_LevelReward;
    float m_SaveTime = 0;
    float m_CurrentTime = 0;
    float m_EconomyChartUpdateTime = 0;
    int m_LoopStartIndex = 0;  // where the repeated part of m_Levels begins
    int m_LoopLength = 0;      // levels in one repetition
};

}  // namespace Vorlek::Managers

RS_ENUM(Vorlek::Managers::GameManager::State, Initializing, Awaiting, ClearingLevel, LevelSetingUp, WaitingTapToPlay, WaitingPlayerAct, Playing,
        Finishing, Completed, Failed, NextLevel, RestartLevel)
