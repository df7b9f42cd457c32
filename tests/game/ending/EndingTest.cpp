// The ending ground and its end: the platforms' places in the row and the end object on the
// last, the saved high score rising platform by platform until the end resets it, the colour
// sweep, the finish line, and a level that completes once whichever ending comes first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "ending/EndingGroundController.h"
#include "ending/EndingObject.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/spline/PathFollower.h"
#include "game/FriendStickmanArmy.h"
#include "game/StickmanController.h"
#include "game/ending/EndingKit.h"
#include "runner/Runner.h"
#include "runner/Systems/BaseMovementSystem.h"

using namespace Vorlek;
using Game::EndingObject;
using GameState = Managers::GameManager::State;
using Managers::EventManager;
using Managers::EventPayload;
using RunnerGenerator::RunnerState;
namespace GameEvents = Managers::GameEvents;

namespace {

// Tests compare whole recorded lines, so the event's name, the payload's key and its value must
// all match these two strings.
const std::string kNotLast = R"(event TriggerFinishPlatform {"_isLast":false})";
const std::string kLast = R"(event TriggerFinishPlatform {"_isLast":true})";

// The channels are compared with a small tolerance because a sweep's colours are interpolated
// floats. Alpha is not compared, and `what` names the moment in a failure.
void ExpectColour(const engine::Color& actual, const engine::Color& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
}

// Every test here starts from a straight level and builds its own row of platforms. A contact is
// made in one of three ways: by moving a real collider through the triggers, by calling the
// contact method with `toucher`, or by raising the platform event alone. Choose the narrowest one
// that reaches the rule under test.
class EndingTest : public endingtest::EndingTestWorld {
protected:
    void SetUp() override {
        EndingTestWorld::SetUp();
        MakeLevel(runnertest::MakeStraightPath(), 5);
        // Parked at z -50, well behind the rows, so it meets no platform through physics. Passing
        // false keeps it out of the army's list, which some tests empty or count on.
        toucher = MakeStickman({0, 0.6f, -50}, false)->GetComponent<engine::BoxCollider>();
    }
    // Null both for a missing platform and for one that carries no end object, so a test can check
    // absence as easily as presence.
    EndingObject* EndOf(EndingGroundController* platform) const {
        engine::GameObject* end = platform ? platform->GetEndingObject() : nullptr;
        return end ? end->GetComponent<EndingObject>() : nullptr;
    }
    static engine::GameObject* Part(EndingObject* end, const char* name) {
        engine::Transform* t = end ? end->GetTransform().Find(name) : nullptr;
        return t ? &t->GetGameObject() : nullptr;
    }
    // Raises only the event: no platform is touched, so none changes its state, its colour or the
    // score. Whatever follows is the work of the event's listeners.
    static void RaisePlatform(bool last) { EventManager::TriggerEvent(GameEvents::TriggerFinishPlatform, EventPayload(GameEvents::Keys::_isLast, last)); }
    // Returned by reference, so a test can store a score as well as read it. The value -1 stands
    // for no best platform.
    int& HighScore() { return Player().m_Data.m_FinishHighScore; }
    int Completed() { return Player().m_Data.m_CompletedLevelCount; }
    /// A stickman that stands in the end object's trigger volume from now on.
    void StickmanAtTheEnd(EndingObject* end) { MakeStickman(end->GetTransform().GetPosition() + engine::vec3(0, 0.6f, -1), false); }

    engine::BoxCollider* toucher = nullptr;  // a stickman's collider, for direct contacts
};

}  // namespace

TEST_F(EndingTest, EachPlatformKnowsItsPlaceInTheRowAndOnlyTheLastPlacesTheEndObject) {
    // In a row of one the same platform is first and last, so index 0 must still get the end
    // object.
    for (int count : {5, 1}) {
        SCOPED_TRACE(count);
        MakeRow(count);
        for (int i = 0; i < count; ++i) {
            EndingGroundController* platform = Platform(i);
            ASSERT_NE(platform, nullptr);
            const bool last = i == count - 1;
            EXPECT_EQ(platform->m_ChildIndex, i);
            EXPECT_EQ(platform->m_isLast, last);
            ASSERT_EQ(EndOf(platform) != nullptr, last) << "platform " << i;
            if (last) {
                EXPECT_EQ(EndOf(platform)->GetTransform().GetParent(), platform->m_EndingObjectContainer.Get());
            }
        }
        // Enabled again, the last platform keeps its one end object.
        engine::GameObject* end = Platform(count - 1)->GetEndingObject();
        // Switching off and on runs the enabling code a second time. The same pointer and a single
        // child in the container show that it neither replaces nor duplicates the end object.
        Platform(count - 1)->SetEnabled(false);
        Platform(count - 1)->SetEnabled(true);
        EXPECT_EQ(Platform(count - 1)->GetEndingObject(), end);
        EXPECT_EQ(Platform(count - 1)->m_EndingObjectContainer->GetChildCount(), 1u);
        // Destroyed at once rather than at the end of a frame, so the next count starts without
        // the platforms of this row.
        engine::DestroyNow(&row->GetGameObject());
    }
}

// A touch stores the platform's index only if it beats the saved one. With 2 saved, platforms 0, 1
// and 2 change nothing, platform 3 stores 3, and platform 4, the last, puts back -1 instead of
// storing 4.
TEST_F(EndingTest, TheSavedHighScoreOnlyRisesUntilTheLastPlatformResetsIt) {
    struct Case {
        int saved;
        std::vector<int> afterEachTouch;  // platforms 0 to 4, in order
    } cases[] = {
        {-1, {0, 1, 2, 3, -1}},
        {2, {2, 2, 2, 3, -1}},  // platforms 0 to 2 leave a better score where it is
        {9, {9, 9, 9, 9, -1}},  // the end resets even a score from a longer row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // The list of platform events is compared as a whole for each case, so lines left from the
        // previous case would break it.
        ClearEvents();
        MakeRow(5);
        HighScore() = c.saved;
        for (int i = 0; i < 5; ++i) {
            // Called directly and in row order, without running a frame, so the score can be read
            // between two touches.
            Platform(i)->OnInteraction(*toucher);
            EXPECT_EQ(HighScore(), c.afterEachTouch[static_cast<std::size_t>(i)]) << "after platform " << i;
        }
        EXPECT_EQ(PlatformEvents(), (std::vector<std::string>{kNotLast, kNotLast, kNotLast, kNotLast, kLast}));
        engine::DestroyNow(&row->GetGameObject());
    }
}

// The platforms stand at 20, 24 and 28, so a crossing between 14 and 34 passes the whole row and
// ends clear of it on both sides.
TEST_F(EndingTest, OnlyAStickmansFirstTouchOfEachPlatformCounts) {
    MakeRow(3, 20, 4);
    Step(1);
    // The army's own trigger crosses first: the platforms listen to stickmen only.
    engine::GameObject* armyBox = MakeObject("ArmyBox");
    armyBox->SetTag("StickmanArmy");
    armyBox->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    StickmanController* stickman = MakeStickman({0, 0.6f, 14});
    // The condition does the moving: each time it is asked, it shifts the object by 0.25 and then
    // reports whether the far end is reached. Steps that small cannot jump over a platform, as the
    // platforms are 4 apart. The sign of the step follows from the two ends, so the same lambda
    // also walks back.
    const auto cross = [&](engine::GameObject& go, float from, float to) {
        float z = from;
        const float step = from < to ? 0.25f : -0.25f;
        StepUntil([&] {
            z += step;
            go.GetTransform().SetPosition({0, 0.6f, z});
            return from < to ? z >= to : z <= to;
        });
    };
    cross(*armyBox, 14, 34);
    EXPECT_TRUE(PlatformEvents().empty());
    cross(stickman->GetGameObject(), 14, 34);
    EXPECT_EQ(PlatformEvents(), (std::vector<std::string>{kNotLast, kNotLast, kLast})) << "in track order, the last one last";
    // The way back meets each trigger again, and the direct call then skips physics altogether.
    // The count stays at 3 both times, so the platform itself must remember that it was touched.
    cross(stickman->GetGameObject(), 34, 14);
    Platform(0)->OnInteraction(*toucher);
    EXPECT_EQ(PlatformEvents().size(), 3u) << "a platform is touched once";
    EXPECT_EQ(Platform(0)->m_State, RunnerGenerator::Interactable::State::Interacted);
}

TEST_F(EndingTest, APlatformRestsInItsColourAndItsSweepEndsOnTheGradientsEndColour) {
    MakeRow(2);
    EndingGroundController* platform = Platform(0);
    const engine::Color resting = *engine::Color::FromHex("#3DDC84");
    // The number becomes the label, 3 giving "X3", and the colour goes into the shared material.
    // SetColor below is what the renderer's own colour is checked after.
    platform->ChangeColor(resting, 3);
    EXPECT_EQ(platform->MultiplyText->GetText(), "X3");
    ExpectColour(platform->GraphicsRenderer->GetSharedMaterial()->GetColor("_BaseColor"), resting, "the shared material too");
    platform->SetColor();
    const auto shown = [&] { return platform->GraphicsRenderer->GetRenderColor("_BaseColor", engine::Color::Black()); };
    ExpectColour(shown(), resting, "resting");

    platform->OnInteraction(*toucher);
    // The sweep lasts one second, and a step is 0.02 s. After 25 steps it is at 0.5 of the
    // gradient; after 55 steps, 1.1 s, it is past the end and must hold the last colour.
    const engine::Gradient& sweep = platform->SelectionColorGradient;
    ExpectColour(shown(), sweep.Evaluate(0), "the gradient's start, at once (no frame has run yet)");
    Step(25);  // half a second of physics steps
    ExpectColour(shown(), sweep.Evaluate(0.5f), "half way");
    Step(30);
    ExpectColour(shown(), sweep.Evaluate(1), "the end colour");
    Step(10);
    ExpectColour(shown(), sweep.Evaluate(1), "and it stays");
    // The neighbour still draws its own resting colour, so a sweep must stay with the renderer of
    // the touched platform.
    ExpectColour(Platform(1)->GraphicsRenderer->GetRenderColor("_BaseColor", engine::Color::Black()), Platform(1)->RuntimeColor, "untouched");
}

TEST_F(EndingTest, TheEndObjectShowsItselfOnlyWhenTheLastPlatformIsReached) {
    MakeRow(3);
    EndingObject* end = EndOf(Platform(2));
    ASSERT_NE(end, nullptr);
    Step(2);  // the level's cameras are collected, the start camera selected
    // The runner has to be moving first, or the speed of 0 at the end would prove nothing. The
    // score of 1 serves the same purpose for the reset to -1.
    rig.runner->StartMove();
    HighScore() = 1;

    // The same event with false must leave everything alone: the end object's listener has to read
    // the payload, not just react to the event.
    RaisePlatform(false);
    Step(2);
    EXPECT_FALSE(Part(end, "Content")->IsActiveSelf());
    EXPECT_EQ(end->m_Vcam->GetPriority(), 0);
    EXPECT_GT(rig.follower->GetSpeed(), 0);
    EXPECT_EQ(HighScore(), 1);

    RaisePlatform(true);
    Step(2);
    EXPECT_TRUE(Part(end, "Content")->IsActiveSelf()) << "revealed";
    EXPECT_EQ(end->m_Vcam->GetPriority(), 1) << "its camera is the level's camera now";
    EXPECT_EQ(rig.runner->m_VCamStart->GetPriority(), 0);
    EXPECT_EQ(rig.follower->GetSpeed(), 0) << "the runner stops";
    EXPECT_FALSE(rig.runner->m_MovementSystem->m_Active);
    // No platform was touched here, so the reset to -1 hangs on the event and not on the contact
    // with the last platform.
    EXPECT_EQ(HighScore(), -1);
}

TEST_F(EndingTest, TheFirstStickmanAtTheShownEndObjectCompletesTheLevelAndLaterOnesDoNothing) {
    MakeRow(1);
    EndingObject* end = EndOf(Platform(0));
    ASSERT_NE(end, nullptr);
    // This stickman is in place before the reveal and never moves. It must complete the level once
    // the end object can be touched, without entering again from outside.
    StickmanAtTheEnd(end);
    Step(5);
    EXPECT_EQ(game->m_State, GameState::Playing) << "nothing touches the end object before it is shown";

    RaisePlatform(true);
    // 20 steps are 0.4 s, still inside the one-second reveal. The wait below allows another 1.2 s,
    // enough to pass its end.
    Step(20);
    EXPECT_EQ(game->m_State, GameState::Playing) << "the reveal takes its second";
    ASSERT_TRUE(StepUntil([&] { return game->m_State == GameState::Completed; }, 60));
    EXPECT_TRUE(end->m_IsFinished);
    EXPECT_EQ(Completed(), 1);

    StickmanAtTheEnd(end);
    Step(5);
    // Besides the second stickman standing there, the contact method is called directly, so the
    // count must hold even when physics reports nothing new.
    end->OnTriggerEnter(*toucher);
    EXPECT_EQ(Completed(), 1) << "a second stickman does nothing";
    EXPECT_EQ(game->m_State, GameState::Completed);
}

// Two routes lead to the same completion, and both can happen in one level. The count goes from 4
// to 5 on the first route and must stay 5 on the second, in either order.
TEST_F(EndingTest, ALevelCompletesOnceWhicheverEndingComesFirst) {
    enum class Path { EndObject, UsedUpArmy };
    struct Case {
        const char* name;
        std::vector<Path> order;
    } cases[] = {
        {"the end object, then the army used up", {Path::EndObject, Path::UsedUpArmy}},
        {"the army used up, then the end object", {Path::UsedUpArmy, Path::EndObject}},
        {"the army used up twice", {Path::UsedUpArmy, Path::UsedUpArmy}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The game and the player's data outlive each case, so state and count are set back by
        // hand.
        game->m_State = GameState::Playing;
        Player().m_Data.m_CompletedLevelCount = 4;
        MakeRow(1);
        EndingObject* end = EndOf(Platform(0));
        // An army found empty completes the level in the Finish state, so the runner is put there
        // before either route is tried.
        rig.runner->SetState(RunnerState::Finish);
        for (Path path : c.order) {
            if (path == Path::EndObject) {
                end->OnTriggerEnter(*toucher);
            } else {
                // Emptying the list is not enough by itself; the army notices that nobody is left
                // when CheckForStickman runs.
                rig.army->m_AllyStickmanList.clear();
                rig.army->CheckForStickman();
            }
            EXPECT_EQ(game->m_State, GameState::Completed);
            EXPECT_EQ(Completed(), 5) << "counted once";
        }
        // The loop has moved on; nothing completes the level again.
        game->m_State = GameState::NextLevel;
        rig.army->CheckForStickman();
        game->CompleteLevel();
        EXPECT_EQ(game->m_State, GameState::NextLevel);
        EXPECT_EQ(Completed(), 5);
        engine::DestroyNow(&row->GetGameObject());
    }
    // Completion must not overwrite a failure either, so CompleteLevel has to look at the current
    // state before changing it.
    game->m_State = GameState::Failed;
    game->CompleteLevel();
    EXPECT_EQ(game->m_State, GameState::Failed) << "a failed level stays failed";
}

TEST_F(EndingTest, TheFinishLineRaisesOnFinishOnceAndAnArmyArrivingEmptyCompletesThere) {
    for (bool withMember : {true, false}) {
        SCOPED_TRACE(withMember ? "a member left" : "nobody left");
        ClearEvents();
        game->m_State = GameState::Playing;
        Player().m_Data.m_CompletedLevelCount = 0;
        rig.army->m_AllyStickmanList.clear();
        // The member waits at z -100, far from the line at 15, so it counts as a survivor without
        // taking part in the crossing.
        if (withMember) MakeStickman({0, 0, -100});
        // Starting in Shooter makes the change to Finish visible. The runner sets off at 5, meets
        // the line at 15 and is followed to 25, which leaves room for a wrong second event to show
        // up.
        rig.runner->SetState(RunnerState::Shooter);
        rig.follower->SetDistance(5);
        engine::GameObject* line = engine::InstantiateByName("FinishLine");
        ASSERT_NE(line, nullptr);
        line->GetTransform().SetPosition({0, 0, 15});
        rig.runner->StartMove();
        ASSERT_TRUE(StepUntil([&] { return rig.follower->GetDistance() > 25; }, 300));

        std::vector<std::string> finishes;
        // The space after the name keeps out other events whose names merely begin with OnFinish.
        for (const std::string& e : EventLines())
            if (e.rfind("event OnFinish ", 0) == 0) finishes.push_back(e);
        EXPECT_EQ(finishes, std::vector<std::string>{"event OnFinish null"}) << "once, without a payload";
        EXPECT_EQ(rig.runner->GetRunnerState(), RunnerState::Finish);
        EXPECT_EQ(game->m_State, withMember ? GameState::Playing : GameState::Completed);
        EXPECT_EQ(Completed(), withMember ? 0 : 1);
        // The next pass places its own line, and a leftover one would raise the event a second
        // time.
        engine::DestroyNow(line);
    }
}
