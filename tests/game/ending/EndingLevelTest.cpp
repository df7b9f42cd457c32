// The shipped level's ending, played from the first scene: it lies on the road beyond the clash,
// laid out as its preset says; an army that crosses the finish narrows, lights the platforms one
// by one and is completed by the end object; an army used up on the platforms completes the
// level there, and the next level's marker shows how far it got.
//
// Until stickmen join the army on the track, the tests give the army a squad and put the runner
// down past the clash, shortly before the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "data/Local/PlayerData.h"
#include "ending/EndingGroundController.h"
#include "ending/EndingObject.h"
#include "ending/GeneratorPreset.h"
#include "ending/HighScoreController.h"
#include "ending/RunnerEndingGenerator.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/TextLabel.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/SplinePath.h"
#include "game/FriendStickmanArmy.h"
#include "game/GameTestWorld.h"
#include "game/StickmanController.h"
#include "interactables/Interactable.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "runner/Runner.h"
#include "runner/Track/RunnerCollisionController.h"
#include "runner/Track/TrackFrame.h"

using namespace Vorlek;
using GameState = Managers::GameManager::State;
using RunnerGenerator::Runner;
using RunnerGenerator::RunnerState;
using RunnerGenerator::TrackFrame;
using RunnerGenerator::Ending::RunnerEndingGenerator;

namespace {

// Plays the shipped level as a player would, following its events. PlayLevel runs up to the start
// of play and finds the runner and the ending; the squad and the jump past the clash come after
// it, because both need the loaded level. From there the tests step until platforms light up or
// the level completes, then compare the event trace, the player data and the saved file. NextLevel
// leads on to a second PlayLevel, which looks up its objects again. One test loads the scene
// without playing and measures the layout.
class EndingLevelTest : public gametest::GameTestWorld {
protected:
    /// From the first scene to "PlayStart" of the next level (tap to play on the first one).
    void PlayLevel(bool first = true) {
        // After NextLevel the game is already running, so the first scene and the tap are skipped.
        if (first) {
            StartGame();
            ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
            TapToPlay();
        }
        ASSERT_TRUE(StepUntilEvent("WaitPlayerActStart"));
        // Stands in for the player's own act; it is set once the game has said that it waits for
        // it.
        Game().m_IsPlayerAct = true;
        ASSERT_TRUE(StepUntilEvent("PlayStart"));
        runner = Managers::LevelManager::Instance()->m_Runner.Get();
        ASSERT_NE(runner, nullptr);
        ending = engine::FindObjectOfType<RunnerEndingGenerator>();
        ASSERT_NE(ending, nullptr);
    }
    /// `count` stickmen in the army's formation, members from now on.
    void GiveTheArmyASquad(int count) {
        FriendStickmanArmy* army = FriendStickmanArmy::Instance();
        ASSERT_NE(army, nullptr);
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = MakeObject("Squad_" + std::to_string(i), &army->GetTransform());
            go->SetTag("Stickman");
            go->SetLayer(engine::Layers::NameToLayer("Stickman"));
            // Rows of three, 0.6 apart and 0.5 behind one another: i % 3 - 1 gives -1, 0 or 1, and
            // the whole-number i / 3 gives the row. Stickman 4 stands at x 0, z -0.5.
            go->GetTransform().SetLocalPosition({0.6f * static_cast<float>(i % 3 - 1), 0.6f, -0.5f * static_cast<float>(i / 3)});
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->SetTrigger(true);
            box->SetSize({0.5f, 1.2f, 0.5f});
            squad.push_back(go->AddComponent<StickmanController>());
            army->m_AllyStickmanList.emplace_back(squad.back());
        }
    }
    /// The runner a little past the clash trigger, running on towards the finish.
    void PastTheClash() {
        auto* clash = engine::FindObjectOfType<RunnerCollisionController>();
        ASSERT_NE(clash, nullptr);
        // The trigger's place is turned into a distance along the track, so the jump of 15 follows
        // the road however it bends.
        runner->m_SplineController->SetDistance(Track().ToTrack(clash->GetTransform().GetPosition()).distance + 15);
    }
    TrackFrame Track() const { return TrackFrame::OfLevel(); }
    std::vector<EndingGroundController*> Platforms() const {
        std::vector<EndingGroundController*> out;
        // Child order is taken as track order; a child without the component leaves a null that
        // the layout test checks for.
        for (engine::Transform* child : ending->PlatformHolder->GetChildren()) out.push_back(child->GetGameObject().GetComponent<EndingGroundController>());
        return out;
    }
    /// On to the next level once the completed screen has shown its reward, as a player would.
    void NextLevel() {
        Step(100);
        Game().NextLevel();
        ASSERT_TRUE(StepUntilEvent("NextLevelEnd"));
    }
    std::vector<std::string> PlatformEvents() const {
        std::vector<std::string> out;
        for (const std::string& line : EventLines())
            if (line.rfind("event TriggerFinishPlatform ", 0) == 0) out.push_back(line);
        return out;
    }

    Runner* runner = nullptr;
    RunnerEndingGenerator* ending = nullptr;
    std::vector<StickmanController*> squad;
};

}  // namespace

TEST_F(EndingLevelTest, TheEndingLiesOnTheRoadBeyondTheClashLaidOutAsItsPresetSays) {
    ASSERT_NE(World().GetScenes().LoadNow("Level_1", engine::LoadSceneMode::Single), nullptr);
    ending = engine::FindObjectOfType<RunnerEndingGenerator>();
    ASSERT_NE(ending, nullptr);
    const auto* preset = ending->GeneratorPreset.Get();
    ASSERT_NE(preset, nullptr);
    // Nothing is being played here, so the track is built from the path of the runner found in the
    // scene.
    const TrackFrame track(engine::FindObjectOfType<Runner>()->m_SplineController->GetPath());
    ASSERT_TRUE(track.HasPath());
    const float clash = track.ToTrack(engine::FindObjectOfType<RunnerCollisionController>()->GetTransform().GetPosition()).distance;
    const float finish = track.ToTrack(ending->GetTransform().Find("FinishLine")->GetPosition()).distance;
    EXPECT_GT(finish, clash + 20) << "room for the enemy area between the clash and the finish";

    const std::vector<EndingGroundController*> platforms = Platforms();
    ASSERT_EQ(static_cast<int>(platforms.size()), preset->ObjectRowCount);
    ASSERT_GE(platforms.size(), 10u);
    // Starting at the finish makes the first gap below the preset's starting distance; the later
    // ones are its spacing between platforms.
    float previous = finish;
    for (std::size_t i = 0; i < platforms.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(platforms[i], nullptr);
        const engine::Transform& t = platforms[i]->GetTransform();
        const RunnerGenerator::TrackPoint at = track.ToTrack(t.GetPosition());
        EXPECT_NEAR(at.offset, 0, 0.3f) << "on the centre line";
        EXPECT_NEAR(at.height, 0, 0.01f);
        // For unit vectors a dot product of 0.999 is an angle of about 2.6 degrees.
        EXPECT_GT(glm::dot(t.Forward(), track.SampleAt(at.distance).tangent), 0.999f) << "across the road";
        EXPECT_NEAR(at.distance - previous, i == 0 ? preset->EndingStartingPoint.z : preset->DistanceBetweenPlatforms, 0.05f);
        // Measured from the platform actually found, so small errors do not add up along the row.
        previous = at.distance;
        // Runs from 0 on the first platform to 1 on the last: of eleven platforms, number 5
        // counted from 0 takes the colour at 0.5. The check for at least ten above keeps the
        // divisor from being zero.
        const engine::Color expected = preset->ColorGradient.Evaluate(static_cast<float>(i) / static_cast<float>(platforms.size() - 1));
        EXPECT_NEAR(platforms[i]->RuntimeColor.r, expected.r, 1e-3f);
        EXPECT_NEAR(platforms[i]->RuntimeColor.g, expected.g, 1e-3f);
        EXPECT_NEAR(platforms[i]->RuntimeColor.b, expected.b, 1e-3f);
        EXPECT_EQ(platforms[i]->MultiplyText->GetText(), "X" + std::to_string(i + 1));
    }
    ASSERT_NE(platforms.back()->GetEndingObject(), nullptr);
    const float end = track.ToTrack(platforms.back()->GetEndingObject()->GetTransform().GetPosition()).distance;
    EXPECT_LT(end + 15, track.GetPath()->GetLength()) << "the road runs on past the end object";

    // The hexagon lines: all blocks of a line as strong, each line stronger than the one before.
    float lastHealth = 0;
    // Counts from 0, so the first line has just the start health and the third has it plus twice
    // the added health.
    int lines = 0;
    for (engine::Transform* line : ending->ObstacleHolder->GetChildren()) {
        SCOPED_TRACE(line->GetGameObject().GetName());
        std::vector<Game::ModuleDamageable*> blocks;
        line->GetGameObject().GetComponentsInChildren(blocks);
        ASSERT_FALSE(blocks.empty());
        for (Game::ModuleDamageable* block : blocks) {
            EXPECT_EQ(block->GetGameObject().GetTag(), "FinishObstacle");
            EXPECT_TRUE(block->m_UseModule);
            EXPECT_EQ(block->m_HealhType, Game::ModuleDamageable::HealthType::Health);
            EXPECT_EQ(block->m_Health, blocks.front()->m_Health);
        }
        EXPECT_FLOAT_EQ(blocks.front()->m_Health, preset->m_StartHealth + static_cast<float>(lines) * preset->m_AddHealthPerRow);
        // With lastHealth at 0 this asks of the first line that its health is above zero, and of
        // the rest that the preset's addition is positive.
        EXPECT_GT(blocks.front()->m_Health, lastHealth);
        lastHealth = blocks.front()->m_Health;
        ++lines;
    }
    EXPECT_GE(lines, 3);
}

TEST_F(EndingLevelTest, AnArmyThatCrossesTheFinishLightsEveryPlatformAndTheEndObjectCompletesTheLevel) {
    PlayLevel();
    GiveTheArmyASquad(3);
    PastTheClash();
    // Cleared after the jump, so the trace compared below begins with the finish.
    ClearEvents();
    ASSERT_TRUE(StepUntilEvent("LevelCompleteStart", 1500));

    std::vector<std::string> names = EventNames();
    // unique merges neighbours that are equal, so the run of platform events counts as one name. A
    // platform event coming after PlayEnd would still stand apart and fail the comparison.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"OnFinish", "TriggerFinishPlatform", "PlayEnd", "FinishStart", "FinishEnd", "LevelCompleteStart"}));
    // With N platforms this is N - 1 lines saying false; the single true comes from the platform
    // at the end of the row.
    std::vector<std::string> expected(Platforms().size() - 1, R"(event TriggerFinishPlatform {"_isLast":false})");
    expected.push_back(R"(event TriggerFinishPlatform {"_isLast":true})");
    EXPECT_EQ(PlatformEvents(), expected) << "each platform once, in track order";
    EXPECT_EQ(runner->GetRunnerState(), RunnerState::Finish);
    auto* end = Platforms().back()->GetEndingObject()->GetComponent<Game::EndingObject>();
    EXPECT_TRUE(end->m_IsFinished);
    EXPECT_EQ(end->m_Vcam->GetPriority(), 1) << "the end object's camera";
    EXPECT_EQ(runner->m_SplineController->GetSpeed(), 0);
    EXPECT_EQ(Player().m_Data.m_FinishHighScore, -1) << "the end starts the marker afresh";
    EXPECT_EQ(Player().m_Data.m_CompletedLevelCount, 1);

    NextLevel();
    // The saved text is searched as it stands, so the test depends on the order of these fields as
    // well as on their values.
    const std::string save = ReadDataFile("data.json");
    EXPECT_NE(save.find(R"("m_CurrentLevelIndex":1,"m_FinishHighScore":-1,"m_LevelLoopCount":0,"m_CompletedLevelCount":1,)"), std::string::npos)
        << save;
}

TEST_F(EndingLevelTest, AnArmyUsedUpOnThePlatformsCompletesThereAndTheNextLevelsMarkerShowsHowFarItGot) {
    PlayLevel();
    GiveTheArmyASquad(2);
    PastTheClash();
    // Platforms count from 0, so the sixth event means that platform 5 is lit, and 5 is the score
    // expected later.
    ASSERT_TRUE(StepUntil([&] { return PlatformEvents().size() == 6; }, 1500)) << "platform 5 reached";
    // The last stickmen break on a line of blocks: the army checks itself as its last one goes.
    for (StickmanController* stickman : squad) engine::DestroyNow(&stickman->GetGameObject());
    // No block broke these stickmen, so the check that follows a loss is called by hand. The
    // pointers in squad are dead from here on.
    FriendStickmanArmy::Instance()->CheckForStickman();
    ASSERT_TRUE(StepUntilEvent("LevelCompleteStart"));
    EXPECT_EQ(Player().m_Data.m_FinishHighScore, 5);
    EXPECT_EQ(Player().m_Data.m_CompletedLevelCount, 1);
    EXPECT_EQ(PlatformEvents().size(), 6u);

    NextLevel();
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_FinishHighScore":5,"m_LevelLoopCount":0,"m_CompletedLevelCount":1,)"), std::string::npos);

    // runner and ending now belong to the new level, so Platforms below gives its row, not the old
    // one.
    PlayLevel(false);
    auto* marker = engine::FindObjectOfType<HighScoreController>();
    ASSERT_NE(marker, nullptr);
    const float best = Track().ToTrack(Platforms()[5]->GetTransform().GetPosition()).distance;
    // The place is measured anew on each frame, since the marker moves; 300 frames allow it 6 s.
    ASSERT_TRUE(StepUntil([&] { return std::abs(Track().ToTrack(marker->GetTransform().GetPosition()).distance - best) < 0.01f; }, 300))
        << "the marker glides to the best platform";
    EXPECT_TRUE(marker->m_Container->IsActiveSelf());
    EXPECT_EQ(marker->HighScoreText->GetText(), "50.0M");
}
