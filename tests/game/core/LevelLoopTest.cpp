/*
 * Plays the level loop from start-up to the next level or a restart and checks it from outside: by
 * the traced events and their frames, the loaded scenes, the player record, the save file, the
 * logged errors and the analytics. Tests change states, remote values or the data file first, then
 * start the game, and then drive it by tapping, setting m_IsPlayerAct and calling methods such as
 * CompleteLevel or FailLevel. StepUntilEvent runs frames between those inputs, so each input has
 * to follow the event that shows the loop has reached its wait. A few tests start no game and run
 * a single action through ActionHost, or call RegisterLevels on a disabled GameManager.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/LevelLoop/Actions/ActionLevelFinish.h"
#include "core/LevelLoop/Actions/ActionNextLevel.h"
#include "core/LevelLoop/Actions/ActionWaitPlayerAct.h"
#include "core/LevelLoop/Actions/ActionWaitTapToPlay.h"
#include "core/LevelLoop/LevelLoopStateDB.h"
#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "data/RecordReader.h"
#include "data/LocalVariables.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/Files.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/GameTestWorld.h"

using namespace Vorlek;
using Managers::GameManager;
using GameState = GameManager::State;
using Core::LevelLoop::LevelLoopStateDB;
using Core::LevelLoop::State;
using engine::LogKind;

/// Runs level-loop actions outside the loop.
class ActionHost : public engine::Behaviour {
    RS_CLASS(ActionHost, engine::Behaviour)
public:
    int finished = 0;
    // The count rises only after the action's own routine has returned, so 0 means it is still
    // waiting and 1 that it ended.
    engine::Routine Run(Core::LevelLoop::StateAction* action) {
        co_await action->Action();
        ++finished;
    }
};
RS_REGISTER(ActionHost, "ActionHost") {}

namespace {

using Lines = std::vector<std::string>;

// Builds the trace line of a state event. The index counts from zero: Ev("PlayStart", 0) gives
// event PlayStart {"levelindex":0}, for the first level.
std::string Ev(const std::string& name, int index) { return "event " + name + " {\"levelindex\":" + std::to_string(index) + "}"; }

class LevelLoopTest : public gametest::GameTestWorld {
protected:
    // Gives the state object the running loop uses too, so a change made through it before
    // StartGame is what the loop then plays with.
    State* StateNamed(const char* name) { return LevelLoopStateDB::Instance()->GetItem(name); }
    // The state must have an action, since it is dereferenced here. Tests use the result to change
    // the action's settings in place.
    template <class T>
    T* ActionOf(const char* state) {
        return StateNamed(state)->m_Action->As<T>();
    }
    std::vector<std::string> SceneNames() {
        std::vector<std::string> out;
        for (int i = 0; i < World().GetScenes().GetCount(); ++i) out.push_back(World().GetScenes().GetAt(i)->GetName());
        return out;
    }
    /// Starts the game and plays up to the tap-to-play wait of the first level.
    void StartToTap(const std::vector<std::string>& extra = {}) {
        StartGame(extra);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on from there
        // and fails again at its own checks.
        ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    }
    /// Starts the game and plays the first level up to its play state, through both buttons.
    void StartToPlay() {
        StartToTap();
        TapToPlay();
        ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
        // Takes the place of the player's first act. The wait polls this flag and clears it when
        // it ends, so it must be set again for each level.
        Game().m_IsPlayerAct = true;
        ASSERT_TRUE(StepUntilEvent("PlayStart"));
    }
    /// The raises so far, without the gun's weapon changes (a level's gun picks its first weapon
    /// while the level is set up).
    std::vector<std::string> Seen() const {
        std::vector<std::string> lines;
        for (const std::string& line : EventLines())
            if (line.rfind("event OnChangeWeapon ", 0) != 0) lines.push_back(line);
        return lines;
    }
    // `from` must be a size taken from Seen, not from EventLines: the weapon changes are left out
    // here, and counting them would shift the start.
    std::vector<std::string> EventsSince(std::size_t from) const {
        const std::vector<std::string> lines = Seen();
        return std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end());
    }
};

}  // namespace

TEST_F(LevelLoopTest, AFirstStartLoadsTheUISceneAndTheFirstLevelAndWaitsForTheTap) {
    StartToTap();
    EXPECT_EQ(Seen(), (Lines{Ev("LevelClearStart", 0), Ev("LevelClearEnd", 0), Ev("LevelSetupStart", 0), Ev("LevelSetupEnd", 0),
                                   Ev("WaitTapToPlayStart", 0)}));
    // "Game" stays loaded throughout with the UI scene beside it; the level scene comes last and
    // is the one that gets swapped.
    EXPECT_EQ(SceneNames(), (Lines{"Game", "UIScene", "Level_1"}));
    EXPECT_EQ(World().GetScenes().GetActive()->GetName(), "Level_1");
    EXPECT_EQ(Game().m_State, GameState::WaitingTapToPlay);
    EXPECT_EQ(Game().m_DebugSceneName, "");
    EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, 0);
    // 200 frames of 0.02 s are 4 s of game time, enough to show that no timer ends the wait.
    Step(200);
    EXPECT_EQ(Seen().size(), 5u) << "it waits there";
}

TEST_F(LevelLoopTest, QuittingAfterAFirstStartWritesTheFreshRecordWithEveryUpgradeAtLevelZero) {
    StartToTap();
    World().BroadcastQuit();
    // The whole text is compared, so field order and number format count as well. A new field or
    // upgrade in the record changes this string.
    EXPECT_EQ(ReadDataFile("data.json"),
              R"({"m_CurrentLevelIndex":0,"m_FinishHighScore":-1,"m_LevelLoopCount":0,"m_CompletedLevelCount":0,)"
              R"("m_Settings":{"m_IsSoundOn":true,"m_IsHapticOn":true},"m_Currencies":{"m_Coin":{"m_Value":0,"m_MaxValue":0}},)"
              R"("m_InGameCurrencies":{"m_Coin":{"m_Value":0,"m_MaxValue":0}},"m_IncrementalData":{"m_Data":[)"
              R"({"m_Id":"Damage","m_LevelIndex":0},{"m_Id":"FireRate","m_LevelIndex":0},{"m_Id":"Range","m_LevelIndex":0},)"
              R"({"m_Id":"Muscle","m_LevelIndex":0},{"m_Id":"Income","m_LevelIndex":0},{"m_Id":"Money","m_LevelIndex":0}]}})");
}

TEST_F(LevelLoopTest, ADamagedSaveSurvivesAsideAndTheGameStarts) {
    // Cut off in the middle of a key, so it does not parse. The level 3 it still shows is not
    // rescued: the game starts from a fresh record at level 0.
    WriteDataFile("data.json", R"({"m_CurrentLevelIndex":3,"m_Curr)");
    StartToTap();
    const auto files = DataFiles();
    // Only the beginning of the name is compared; the rest of it is left open.
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& f) { return f.rfind("data.json.damaged-", 0) == 0; }));
    EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, 0);
}

TEST_F(LevelLoopTest, OneCompletedLevelRunsTheWholeChainAndTheNextLevelSkipsTheTap) {
    StartToTap();
    std::size_t mark = Seen().size();
    TapToPlay();
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
    Game().m_IsPlayerAct = true;
    ASSERT_TRUE(StepUntilEvent("PlayStart"));
    EXPECT_EQ(Game().m_State, GameState::Playing);
    Player().IncreaseInGameCoin(40, "", false, nullptr);
    Game().CompleteLevel();
    ASSERT_TRUE(StepUntilEvent("LevelCompleteStart"));
    Game().NextLevel();
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
    // The index changes inside the NextLevel state: its start event still carries 0 and its end
    // event 1, as do the events after it. The second round goes from LevelSetupEnd straight to
    // WaitPlayerActStart, without a tap.
    EXPECT_EQ(EventsSince(mark), (Lines{Ev("WaitTapToPlayEnd", 0), Ev("WaitPlayerActStart", 0), Ev("WaitPlayerActEnd", 0), Ev("PlayStart", 0),
                                        R"(event OnCollectMoney {"_amount":40,"_isUIEffectActive":false,"_uiEffectStartTransform":null})",
                                        Ev("PlayEnd", 0), Ev("FinishStart", 0), Ev("FinishEnd", 0), Ev("LevelCompleteStart", 0),
                                        Ev("LevelCompleteEnd", 0), Ev("NextLevelStart", 0), Ev("NextLevelEnd", 1), Ev("LevelClearStart", 1),
                                        Ev("LevelClearEnd", 1), Ev("LevelSetupStart", 1), Ev("LevelSetupEnd", 1), Ev("WaitPlayerActStart", 1)}));
    EXPECT_EQ(SceneNames(), (Lines{"Game", "UIScene", "Level_2"})) << "the next level of the order";
    EXPECT_EQ(Player().GetCoin(), 40) << "the level's coin is banked";
    EXPECT_EQ(Game().m_LastLevelIndex, 0);
    std::vector<std::string> kinds;
    for (const auto& e : m_Analytics->events) kinds.push_back(e.event + " " + std::to_string(e.level));
    // Analytics count levels from one. The coin is earned in level 1, but banking it is reported
    // with level 2, because the index has already moved on by then.
    EXPECT_EQ(kinds, (Lines{"level_started 1", "transaction 1", "level_completed 1", "transaction 2"}));
}

TEST_F(LevelLoopTest, AFailedLevelIsPlayedAgainWithoutBankingItsCoin) {
    StartToPlay();
    Player().IncreaseInGameCoin(40, "", false, nullptr);
    Game().FailLevel();
    ASSERT_TRUE(StepUntilEvent("LevelFailStart"));
    // Taken after LevelFailStart, so the list below begins with the end of the fail state. The
    // index stays 0 and no NextLevel event appears.
    std::size_t mark = Seen().size();
    Game().RestartLevel();
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
    EXPECT_EQ(EventsSince(mark), (Lines{Ev("LevelFailEnd", 0), Ev("LevelClearStart", 0), Ev("LevelClearEnd", 0), Ev("LevelSetupStart", 0),
                                        Ev("LevelSetupEnd", 0), Ev("WaitPlayerActStart", 0)}));
    EXPECT_EQ(SceneNames(), (Lines{"Game", "UIScene", "Level_1"}));
    EXPECT_EQ(Player().GetCoin(), 0);
    EXPECT_EQ(m_Analytics->events.back().event, "level_failed");
    Game().m_IsPlayerAct = true;
    ASSERT_TRUE(StepUntilEvent("PlayStart"));
    EXPECT_EQ(Player().GetInGameCoin(), 0) << "a fresh in-level coin";
}

TEST_F(LevelLoopTest, ZeroDelaysAndANonWaitingActionRaiseStartAndEndInOneFrame) {
    // Switched off, this action returns without waiting for m_IsPlayerAct, which is never set in
    // this test.
    ActionOf<LevelLoop::ActionWaitPlayerAct>("WaitPlayerAct")->m_IsActive = false;
    StartToTap();
    Game().m_State = GameState::WaitingTapToPlay;
    TapToPlay();
    ASSERT_TRUE(StepUntilEvent("PlayStart"));
    const auto names = EventNames();
    // Finds the frame of the first raise of a name. The name must have been raised already,
    // because a missing one would index past the end of the frames.
    const auto frameOf = [&](const std::string& n) { return EventFrames()[static_cast<std::size_t>(std::find(names.begin(), names.end(), n) - names.begin())]; };
    EXPECT_EQ(frameOf("WaitTapToPlayEnd"), frameOf("WaitPlayerActStart"));
    // The action that does not wait costs no frame between the start and end events of its state,
    // and the change to the next state costs none either.
    EXPECT_EQ(frameOf("WaitPlayerActStart"), frameOf("WaitPlayerActEnd"));
    EXPECT_EQ(frameOf("WaitPlayerActEnd"), frameOf("PlayStart"));
}

TEST_F(LevelLoopTest, StartAndEndDelaysWaitGameTime) {
    // Both delays are set on the state before the game starts, and start-up leaves them as they
    // are.
    StateNamed("LevelSetup")->m_StartDelay = 0.5f;
    StateNamed("LevelSetup")->m_EndDelay = 0.2f;
    StartToTap();
    const auto names = EventNames();
    const auto frameOf = [&](const std::string& n) {
        return static_cast<long>(EventFrames()[static_cast<std::size_t>(std::find(names.begin(), names.end(), n) - names.begin())]);
    };
    EXPECT_EQ(frameOf("LevelSetupStart") - frameOf("LevelClearEnd"), 25);  // 0.5 s of 0.02 s frames
    // The end delay of 0.2 s is 10 frames of 0.02 s, and loading the scene takes at least 2 more.
    // It is a lower bound because the load may take longer.
    EXPECT_GE(frameOf("LevelSetupEnd") - frameOf("LevelSetupStart"), 10 + 2) << "the load, then the end delay";
}

TEST_F(LevelLoopTest, TapToPlayEveryLoopWhenAskedTo) {
    // Without this setting the second level skips the tap, as the whole-chain test shows.
    ActionOf<LevelLoop::ActionWaitTapToPlay>("WaitTapToPlay")->m_IsActiveEveryLoop = true;
    StartToTap();
    TapToPlay();
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
    Game().m_IsPlayerAct = true;
    ASSERT_TRUE(StepUntilEvent("PlayStart"));
    Game().CompleteLevel();
    ASSERT_TRUE(StepUntilEvent("LevelCompleteStart"));
    Game().NextLevel();
    ASSERT_TRUE(StepUntilEvent("LevelSetupEnd"));
    // The tap state begins in the frame after LevelSetupEnd at the latest.
    Step(1);
    EXPECT_EQ(EventNames().back(), "WaitTapToPlayStart");
    // The tap of the first level must not count for the second one, or the wait would end by
    // itself.
    EXPECT_FALSE(ActionOf<LevelLoop::ActionWaitTapToPlay>("WaitTapToPlay")->m_IsTapToPlayPassed);
}

TEST_F(LevelLoopTest, APlayerActSetBeforeTheWaitEndsItAtOnceAndIsConsumed) {
    StartToTap();
    // Set while the loop still waits for the tap, one state too early. The flag is kept until the
    // player-act wait reads it.
    Game().m_IsPlayerAct = true;
    TapToPlay();
    ASSERT_TRUE(StepUntilEvent("PlayStart"));
    EXPECT_FALSE(Game().m_IsPlayerAct);
    const auto frames = EventFrames();
    EXPECT_EQ(frames[frames.size() - 1], frames[frames.size() - 3]) << "WaitPlayerActStart, End and PlayStart in one frame";
}

TEST_F(LevelLoopTest, StartUpResetsTheRunTimeLinksOfTheStates) {
    // These values are what an earlier run could leave behind, since the states are shared objects
    // that outlive a single run of the loop.
    ActionOf<LevelLoop::ActionWaitTapToPlay>("WaitTapToPlay")->m_IsTapToPlayPassed = true;
    StateNamed("LevelSetup")->m_NextState = StateNamed("WaitPlayerAct");
    StateNamed("Finish")->m_NextState = StateNamed("LevelFail");
    StartToTap();
    EXPECT_EQ(StateNamed("Finish")->m_NextState.Get(), nullptr);
    // With the passed flag still true, the loop would have gone by the tap and on to the next
    // state.
    EXPECT_EQ(Game().m_State, GameState::WaitingTapToPlay) << "the tap is waited for again";
}

TEST_F(LevelLoopTest, TheFinishStateRoutesEveryGameStateButCompletedToTheFailState) {
    World().GetScenes().CreateScene("Test");
    engine::GameObject* go = MakeObject("GameManager");
    auto* gm = go->AddComponent<GameManager>();
    gm->SetEnabled(false);  // no start-up here
    auto* host = MakeObject("Host")->AddComponent<ActionHost>();
    auto* finish = ActionOf<LevelLoop::ActionLevelFinish>("Finish");
    ASSERT_NE(finish, nullptr);
    State* running = StateNamed("Finish");
    // The finish action writes its choice into the next state of the manager's current state, so
    // that has to be set before the action runs.
    gm->m_CurrentLevelState = running;
    // Goes through the game states by number, from 0 up to and including RestartLevel.
    for (int v = 0; v <= static_cast<int>(GameState::RestartLevel); ++v) {
        SCOPED_TRACE(v);
        // Cleared for each value, so that the link chosen in the previous round cannot satisfy the
        // check.
        running->m_NextState = nullptr;
        gm->m_State = static_cast<GameState>(v);
        host->finished = 0;
        host->StartRoutine(host->Run(finish));
        // Finishing is the one value for which the action waits. The test then moves it to
        // Completed, so this round also has to lead to LevelComplete.
        if (gm->m_State == GameState::Finishing) {
            Step(3);
            EXPECT_EQ(running->m_NextState.Get(), nullptr) << "waits while finishing";
            gm->m_State = GameState::Completed;
        }
        Step(3);
        EXPECT_EQ(host->finished, 1);
        const bool completed = static_cast<GameState>(v) == GameState::Completed || static_cast<GameState>(v) == GameState::Finishing;
        EXPECT_EQ(running->m_NextState.Get(), completed ? StateNamed("LevelComplete") : StateNamed("LevelFail"));
    }
}

TEST_F(LevelLoopTest, TheLevelLoopCountGrowsOnMultiplesOfEnterLevelLoop) {
    World().GetScenes().CreateScene("Test");
    MakeObject("GameManager")->AddComponent<GameManager>()->SetEnabled(false);
    auto* host = MakeObject("Host")->AddComponent<ActionHost>();
    auto* next = ActionOf<LevelLoop::ActionNextLevel>("NextLevel");
    // Each pair is the setting and the loop count expected after 30 levels: 0 never counts, 1
    // counts at each level, and 10 counts at 10, 20 and 30, which makes 3.
    for (const auto& [every, expected] : std::vector<std::pair<int, int>>{{0, 0}, {1, 30}, {10, 3}}) {
        SCOPED_TRACE(every);
        Remote().m_Parameters.m_EnterLevelLoop = every;
        // A fresh record per case, so the index runs from 0 to 30 again and the loop count starts
        // at 0.
        Player().m_Data = Data::Local::GameData();
        for (int i = 0; i < 30; ++i) {
            host->StartRoutine(host->Run(next));
            Step(1);
        }
        EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, 30);
        EXPECT_EQ(Player().m_Data.m_LevelLoopCount, expected);
    }
}

TEST_F(LevelLoopTest, TheLevelListHasTheAuthoredLevelsThenTheLoopLevelsAHundredTimes) {
    // Both errors belong to the empty list at the end of the test, but they have to be announced
    // before they are logged.
    ExpectError("[GameManager] the level order is empty; no level can be played", 1);
    ExpectError("[GameManager] the level list is empty; there is no level 0", 1);
    World().GetScenes().CreateScene("Test");
    auto* gm = MakeObject("GameManager")->AddComponent<GameManager>();
    gm->SetEnabled(false);
    Remote().m_LevelOrderData.m_LevelList = {"A", "B", "C", "D", "E"};
    struct Case {
        int start;
        std::size_t size;
        Lines head;
    };
    // The size is the 5 authored levels plus 100 rounds of the loop levels. A start of 3 loops
    // over C, D and E, so 5 + 100 * 3 = 305; a start of 5 loops over E alone and gives 105.
    for (const Case& c : {Case{1, 505, {"A", "B", "C", "D", "E", "A", "B", "C", "D", "E", "A"}},
                          Case{3, 305, {"A", "B", "C", "D", "E", "C", "D", "E", "C", "D", "E"}},
                          Case{5, 105, {"A", "B", "C", "D", "E", "E", "E", "E", "E", "E", "E"}},
                          Case{0, 505, {"A", "B", "C", "D", "E", "A", "B", "C", "D", "E", "A"}},   // clamped to 1
                          Case{9, 105, {"A", "B", "C", "D", "E", "E", "E", "E", "E", "E", "E"}}}) {  // clamped to 5
        SCOPED_TRACE(c.start);
        Remote().m_Parameters.m_StartLoopLevel = c.start;
        gm->RegisterLevels();
        ASSERT_EQ(gm->m_Levels.size(), c.size);
        EXPECT_EQ(Lines(gm->m_Levels.begin(), gm->m_Levels.begin() + 11), c.head);
        // The last loop level is the last authored one whatever the start, so the list ends with
        // "E" in each case.
        EXPECT_EQ(gm->GetLevel(static_cast<int>(c.size) - 1), "E");
    }
    Remote().m_Parameters.m_StartLoopLevel = 3;
    gm->RegisterLevels();
    // The list ends at index 304. Beyond it the index is folded into the loop part: (305 - 5) % 3
    // = 0 is its first level, C, and 306 gives 1, which is D.
    EXPECT_EQ(gm->GetLevel(305), "C") << "past the end the loop levels keep cycling";
    EXPECT_EQ(gm->GetLevel(306), "D");
    // (100000 - 5) % 3 is 2, so this compares with index 7, the third loop level, E.
    EXPECT_EQ(gm->GetLevel(100000), gm->GetLevel(5 + (100000 - 5) % 3));
    // One warning each for the starts 0 and 9; the starts within 1 to 5 log none.
    EXPECT_EQ(LogLines(LogKind::Warning, "loop start level").size(), 2u);

    Remote().m_LevelOrderData.m_LevelList.clear();
    gm->RegisterLevels();
    EXPECT_TRUE(gm->m_Levels.empty());
    EXPECT_EQ(gm->GetLevel(0), "");
    EXPECT_FALSE(LogLines(LogKind::Error, "level list is empty").empty());
}

TEST_F(LevelLoopTest, WhenNoLevelOfTheOrderExistsTheLevelEndsAsFailedSoThePlayerIsNotStuck) {
    ExpectError("[LevelSetup] the level scene \"NoSuchLevel\" does not exist");  // at every try
    ExpectError("[LevelSetup] no level scene of the level order can be loaded");
    ExpectError("[Play] no level scene is loaded; the level ends as failed");
    Remote().m_LevelOrderData.m_LevelList = {"NoSuchLevel"};
    // With one authored level looped a hundred times, the list holds the same missing name 101
    // times.
    Remote().m_Parameters.m_StartLoopLevel = 1;
    StartToTap();
    // The setup tries the missing scene once and does not repeat the error for each copy of the
    // name in the list.
    EXPECT_EQ(LogLines(LogKind::Error, "the level scene \"NoSuchLevel\" does not exist").size(), 1u);
    EXPECT_EQ(LogLines(LogKind::Error, "no level scene of the level order can be loaded").size(), 1u);
    EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, 0) << "nothing was played: the level stays";
    TapToPlay();
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
    Game().m_IsPlayerAct = true;
    // Nothing calls FailLevel here: the play state ends the level as failed by itself because no
    // level scene is loaded.
    ASSERT_TRUE(StepUntilEvent("LevelFailStart"));
    EXPECT_EQ(SceneNames(), (Lines{"Game", "UIScene"}));
    EXPECT_TRUE(m_Analytics->events.empty()) << "a level that never started is reported neither as started nor as failed";
    Game().RestartLevel();
    // The next setup finds the same missing scene, and still the loop must come back to a wait
    // instead of stopping.
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart")) << "the loop goes round again";
}

TEST_F(LevelLoopTest, AMissingLevelSceneInTheOrderIsSkippedWithOneError) {
    ExpectError("[LevelSetup] the level scene \"NoSuchLevel\" does not exist; level 2 is skipped", 1);
    // A scene without objects is enough to be loaded and recognised as a level.
    World().GetScenes().RegisterSceneText("Level_2", R"({"objects": []})");  // a second level
    m_RemoteConfig->Set("LevelOrder", R"({"m_LevelList":["Level_1","NoSuchLevel","Level_2"]})");
    // Index 1 points at "NoSuchLevel", so the very first setup meets the gap. The error calls it
    // level 2, counting from one.
    WriteDataFile("data.json", R"({"m_CurrentLevelIndex":1})");
    StartToTap();
    const auto errors = LogLines(LogKind::Error);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], "[LevelSetup] the level scene \"NoSuchLevel\" does not exist; level 2 is skipped");
    EXPECT_EQ(SceneNames(), (Lines{"Game", "UIScene", "Level_2"}));
    // The skip is kept in the record: the index moves from 1 to 2.
    EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, 2);
    // After LevelClearStart, LevelClearEnd and LevelSetupStart, this is the fourth event. It
    // already carries the new index, because the skip happens during the setup.
    EXPECT_EQ(Seen()[3], Ev("LevelSetupEnd", 2));
    EXPECT_EQ(Game().m_LevelLoadProgression, 1.f) << "the splash bar fills";
    TapToPlay();
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
    Game().m_IsPlayerAct = true;
    ASSERT_TRUE(StepUntilEvent("PlayStart"));
    ASSERT_EQ(m_Analytics->events.size(), 1u);
    // Index 2 is reported as level 3, and the skipped level was never reported as started.
    EXPECT_EQ(m_Analytics->events[0].event + " " + std::to_string(m_Analytics->events[0].level), "level_started 3");
}

TEST_F(LevelLoopTest, TheDebugSceneNeedsNoLevelList) {
    ExpectError("[GameManager] the level order is empty; no level can be played", 1);  // and nothing else
    Remote().m_UseRemote = false;
    // The empty order is still reported once at start-up. In debug mode the open scene is played,
    // so no level is asked of the empty list and the second error stays away.
    Remote().m_LevelOrderData.m_LevelList.clear();
    Remote().m_Parameters.m_IsDebug = true;
    World().GetScenes().RegisterSceneText("Level_2", R"({"objects": []})");  // a level beside the level order
    StartToTap({"UIScene", "Level_2"});
    EXPECT_EQ(SceneNames(), (Lines{"Game", "UIScene", "Level_2"}));
    EXPECT_TRUE(LogLines(LogKind::Error, "level list is empty").empty());
}

TEST_F(LevelLoopTest, LosingTheFocusOrGoingToTheBackgroundSaves) {
    StartToTap();
    Player().m_Data.m_Currencies.m_Coin.m_Value = 11;
    World().BroadcastFocus(true);
    // The file not being there also shows that start-up and waiting for the tap wrote no save of
    // their own, so the text read below comes from losing the focus.
    EXPECT_EQ(ReadDataFile("data.json"), "<missing>") << "gaining the focus saves nothing";
    World().BroadcastFocus(false);
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_Coin":{"m_Value":11,)"), std::string::npos);
    // Changed between the two broadcasts, so that the second check cannot pass on the text of the
    // first save.
    Player().m_Data.m_Currencies.m_Coin.m_Value = 12;
    World().BroadcastPause(true);
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_Coin":{"m_Value":12,)"), std::string::npos);
}

TEST_F(LevelLoopTest, TheCompletedScreensRewardIsWhatIsBanked) {
    StartToPlay();
    Player().IncreaseInGameCoin(40, "", false, nullptr);
    Game().CompleteLevel();
    ASSERT_TRUE(StepUntilEvent("LevelCompleteStart"));
    // The given reward takes the place of the 40 collected in the level and is not added to it:
    // 120 is banked, not 160.
    Game().NextLevelWithReward(120);  // the claimed, multiplied reward
    ASSERT_TRUE(StepUntilEvent("NextLevelEnd"));
    EXPECT_EQ(Player().GetCoin(), 120);
    EXPECT_EQ(m_Analytics->events.back(), (engine::AnalyticsEvent{"transaction", 2, {}, "coin", 120, 120, "ingame_coin_save"}));
    // The loop is stopped at NextLevelEnd, before the next level is set up, so the save must have
    // been made by then.
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_Currencies":{"m_Coin":{"m_Value":120,)"), std::string::npos) << "saved at the level end";
}

namespace {

// Comparing both fields together catches a torn state: level 1 with 0 coins equals neither {0, 0}
// nor {1, 40}.
struct Progress {
    std::int32_t level = -1;
    std::int64_t coin = -1;
    bool operator==(const Progress&) const = default;
};

/// The level and banked coin a save text holds ({-1, -1} when there is none).
Progress ProgressIn(const std::optional<std::string>& text) {
    Data::Local::GameData data;
    // A text that does not parse gives {-1, -1} as well, so a half-written file matches neither
    // expected state.
    if (!text || !Data::ReadRecord(*text, data).parsed) return {};
    return {data.m_CurrentLevelIndex, data.m_Currencies.m_Coin.m_Value};
}

// Reuses the helpers of LevelLoopTest; the parameter is the number of frames run after the
// completed screen begins.
class LevelEndQuitTest : public LevelLoopTest, public ::testing::WithParamInterface<int> {};

}  // namespace

// The completed screen's button is pressed 3 frames after "LevelCompleteStart"; the game stops
// `GetParam()` frames after that event, by a kill (only the disk counts) and then a quit.
TEST_P(LevelEndQuitTest, AKillOrAQuitAtAnyFrameKeepsTheLevelAndItsCoinsTogether) {
    const Progress before{0, 0}, after{1, 40};
    StartToPlay();
    Player().SaveData();  // something on disk from before the level end
    // Waits until the write is done. Without it a stop at frame 0 could find no file, which reads
    // as {-1, -1}.
    FlushSaves();
    Player().IncreaseInGameCoin(40, "", false, nullptr);
    Game().CompleteLevel();
    ASSERT_TRUE(StepUntilEvent("LevelCompleteStart"));
    // The button comes before the fourth step. With a parameter of 3 the loop ends just before it;
    // with 4 it is pressed and one frame runs, hence the comparison with 3 below.
    for (int frame = 0; frame < GetParam(); ++frame) {
        if (frame == 3) Game().NextLevel();
        Step(1);
    }
    const auto names = EventNames();
    const bool ended = std::find(names.begin(), names.end(), "NextLevelStart") != names.end();
    EXPECT_EQ(ended, GetParam() > 3) << "the level ends in the frame of the button";
    EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, ended ? 1 : 0);
    EXPECT_EQ(Player().GetCoin(), ended ? 40 : 0) << "the index and the coins move in the same frame";

    // A kill: the disk holds the last save that landed, whole (a write under way may be lost).
    const Progress killed = ProgressIn(engine::Files::ReadAllText(SavePath()));
    // Read before the flush, so the old state is accepted even after the level has ended. A mix of
    // both is not.
    EXPECT_TRUE(killed == before || killed == after) << killed.level << " " << killed.coin;
    FlushSaves();
    // Once pending writes are done there is no choice left: the file must agree with the record in
    // memory.
    EXPECT_EQ(ProgressIn(engine::Files::ReadAllText(SavePath())), ended ? after : before) << "progress is on disk when a level ends";

    World().BroadcastQuit();
    // The save made on quitting must not take the progress back or count it twice.
    EXPECT_EQ(ProgressIn(engine::Files::ReadAllText(SavePath())), ended ? after : before);
}

// Range leaves out its end, so the parameter runs from 0 to 11: 0 to 3 stop before the level ends,
// 4 to 11 after it.
INSTANTIATE_TEST_SUITE_P(FramesAroundTheLevelEnd, LevelEndQuitTest, ::testing::Range(0, 12));

TEST_F(LevelLoopTest, AnEmptyRemoteLevelOrderIsAnErrorAndTheAuthoredOrderIsPlayed) {
    ExpectError("[RemoteVariables] the text for \"LevelOrder\" has an empty level list; playing the authored level order", 1);
    m_RemoteConfig->Set("LevelOrder", R"({"m_LevelList":[]})");
    StartToTap();
    // The empty remote list does not replace the authored order, which begins with "Level_1".
    EXPECT_EQ(Game().m_Levels.front(), "Level_1");
    EXPECT_EQ(SceneNames(), (Lines{"Game", "UIScene", "Level_1"}));
}

TEST_F(LevelLoopTest, AStateWithoutANextStateReturnsToTheFirstState) {
    ExpectError("[WaitTapToPlay] has no next state; the level loop returns to its first state", 1);
    // This link is not set up again by start-up, so the loop meets the gap when the tap state
    // ends.
    StateNamed("WaitTapToPlay")->m_NextState = nullptr;
    StartToTap();
    TapToPlay();
    // LevelClearStart was already raised once during start-up. This waits for a new raise, which
    // shows that the loop went back to its beginning.
    ASSERT_TRUE(StepUntilEvent("LevelClearStart"));
    EXPECT_EQ(LogLines(LogKind::Error, "[WaitTapToPlay] has no next state").size(), 1u);
}

TEST_F(LevelLoopTest, AStateWithoutAnActionIsLoggedAndSkippedAfterAFrame) {
    ExpectError("[LevelClear] Action Can Not Be Null", 1);
    StateNamed("LevelClear")->m_Action = nullptr;
    StartGame();
    ASSERT_TRUE(StepUntilEvent("LevelClearEnd"));
    EXPECT_EQ(LogLines(LogKind::Error, "[LevelClear] Action Can Not Be Null").size(), 1u);
    // The first two events are the start and end of LevelClear. The state without an action takes
    // exactly one frame, so a loop of such states could not spin within a single frame.
    EXPECT_EQ(EventFrames()[1], EventFrames()[0] + 1);
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
}

TEST_F(LevelLoopTest, ALevelOpenAtStartIsPlayedInDebugMode) {
    World().GetScenes().RegisterSceneText("Level_2", R"({"objects": []})");  // a level beside the level order
    Remote().m_Parameters.m_IsDebug = true;
    StartToTap({"UIScene", "Level_2"});
    // The name is remembered from the scenes open at start, leaving out the game and UI scenes.
    EXPECT_EQ(Game().m_DebugSceneName, "Level_2");
    EXPECT_EQ(SceneNames(), (Lines{"Game", "UIScene", "Level_2"}));
    TapToPlay();
    ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
    Game().m_IsPlayerAct = true;
    ASSERT_TRUE(StepUntilEvent("PlayStart"));
    Game().CompleteLevel();
    ASSERT_TRUE(StepUntilEvent("LevelCompleteStart"));
    Game().NextLevel();
    ASSERT_TRUE(StepUntilEvent("LevelSetupEnd"));
    // Debug mode fixes the scene but not the progress: the index goes from 0 to 1 as after any
    // completed level.
    EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, 1) << "the index still advances";
    EXPECT_EQ(SceneNames(), (Lines{"Game", "UIScene", "Level_2"})) << "the same scene again, unloaded and loaded";
}

TEST_F(LevelLoopTest, WithoutDebugModeALevelOpenAtStartIsOnlyRemembered) {
    World().GetScenes().RegisterSceneText("Level_2", R"({"objects": []})");  // a level beside the level order
    StartToTap({"UIScene", "Level_2"});
    EXPECT_EQ(Game().m_DebugSceneName, "Level_2");
    // Outside debug mode the open level is unloaded, and the level of the order takes its place.
    EXPECT_EQ(SceneNames(), (Lines{"Game", "UIScene", "Level_1"}));
}

namespace {
/// Runs `frames` frames, changing the record before each, and counts the frames after which the
/// save file holds a new text (each save is waited for, so every one lands).
int SavesOver(Data::Local::PlayerData& player, int frames, const std::function<void()>& step, const std::function<std::string()>& read) {
    int saves = 0;
    std::string last = read();
    for (int i = 0; i < frames; ++i) {
        // A new coin value each frame makes each save text differ from the last. Without it a save
        // of an unchanged record could not be seen by comparing texts. Several saves in one frame
        // would count as one.
        player.m_Data.m_Currencies.m_Coin.m_Value = 1000 + i;
        step();
        const std::string now = read();
        if (now != last) ++saves;
        last = now;
    }
    return saves;
}
}  // namespace

TEST_F(LevelLoopTest, TheRecordIsSavedEverySavePeriodAndOnQuit) {
    Remote().m_Parameters.m_SavePeriod = 1;
    StartGame();
    Step(1);  // start-up has read the record
    // With the frame stepped above, 175 frames of 0.02 s make 3.5 s, so saves fall due at about 1,
    // 2 and 3 s and the fourth is not reached.
    const int saves = SavesOver(Player(), 174, [&] { Step(1); }, [&] { return ReadDataFile("data.json"); });
    EXPECT_EQ(saves, 3) << "3.5 s of play";
    Player().m_Data.m_Currencies.m_Coin.m_Value = 77;
    World().BroadcastQuit();
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_Coin":{"m_Value":77,)"), std::string::npos) << "the quit waited for its save";
}

TEST_F(LevelLoopTest, ASavePeriodOfZeroSavesOnceASecondNotEveryFrame) {
    m_RemoteConfig->Set("Parameters", R"({"m_SavePeriod":0})");
    StartGame();
    Step(1);
    // The remote value 0 is raised to one second, with a warning. Taken as it is, it would make a
    // save due in each frame.
    EXPECT_EQ(Game().m_SavePeriod(), 1.f);
    EXPECT_EQ(LogLines(LogKind::Warning, "m_SavePeriod 0.0 is below one second").size(), 1u);
    const int saves = SavesOver(Player(), 174, [&] { Step(1); }, [&] { return ReadDataFile("data.json"); });
    EXPECT_EQ(saves, 3);
}

TEST_F(LevelLoopTest, AQuitBeforeStartUpDoesNotOverwriteTheSave) {
    WriteDataFile("data.json", R"({"m_CurrentLevelIndex":8})");
    StartGame();
    World().BroadcastQuit();  // no frame has run: nothing was loaded
    // The text is unchanged to the letter. A save at this point would have written the untouched
    // default record, with index 0, over the player's progress.
    EXPECT_EQ(ReadDataFile("data.json"), R"({"m_CurrentLevelIndex":8})");
}

TEST_F(LevelLoopTest, TheEconomyChartIsSampledAtStartUpAndThenEveryInterval) {
    Data::LocalVariables* local = Data::LocalVariables::Instance();
    ASSERT_NE(local, nullptr);
    // The interval in seconds, set before the game starts so that the sampling uses it from its
    // first round.
    local->m_EconomyChartUpdateFrequency = 2;
    StartGame();
    Step(1);
    // Earned in the level and not yet banked; the last check shows that the chart counts it all
    // the same.
    Player().IncreaseInGameCoin(30, "", false, nullptr);
    Step(225);  // 4.5 s
    const auto& keys = local->m_EarnedMoneyChart.GetKeys();
    // 226 frames are about 4.5 s, so the samples at 2 and 4 s are there and the one at 6 s is not.
    // The other two keys come from start-up.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].time, 0.f);
    EXPECT_EQ(keys[1].time, 0.5f);
    // A sample is taken on a frame, which can fall a little after the exact second. The tolerance
    // is larger for the later key, since the delays add up.
    EXPECT_NEAR(keys[2].time, 2.f, 0.03f);
    EXPECT_NEAR(keys[3].time, 4.f, 0.05f);
    EXPECT_EQ(keys[3].value, 30.f);
}
