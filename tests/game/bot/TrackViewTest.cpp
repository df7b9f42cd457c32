// What the bot sees of the track keeps what it learnt between frames (the things of the level,
// their extents): that must never show it something other than a fresh look would. Things that
// are spawned, destroyed, switched on for the first time or moved are seen at once, exactly as a
// new view sees them, and in the order a walk of the world finds them (the planner adds up their
// costs in that order).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bot/TrackView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/Objects.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/spline/SplinePath.h"
#include "game/runner/RunnerKit.h"
#include "interactables/Collectibles/Collectible.h"
#include "interactables/Interactable.h"
#include "interactables/Obstacles/Obstacle.h"
#include "runner/Runner.h"
#include "runner/Track/TrackFrame.h"

using namespace Vorlek;
using Vorlek::Bot::LaneSituation;
using Vorlek::Bot::LaneThing;
using Vorlek::Bot::TrackView;
using Vorlek::RunnerGenerator::TrackFrame;
using Vorlek::RunnerGenerator::TrackPoint;

namespace {

class TrackViewTest : public runnertest::RunnerTestWorld {
protected:
    void SetUp() override {
        RunnerTestWorld::SetUp();
        m_Path = runnertest::MakeCurvedPath();
        m_Rig = runnertest::MakeRunner(m_Path, 5);
        ASSERT_TRUE(m_Rig.runner);
        Step(1);
    }

    /// A piece of track content standing at a place on the track.
    engine::GameObject* Place(const std::string& templ, float distance, float offset, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::InstantiateByName(templ, parent);
        EXPECT_NE(go, nullptr) << templ;
        const TrackFrame track(m_Path);
        go->GetTransform().SetPosition(track.ToWorld({distance, offset, 0}));
        go->GetTransform().SetRotation(track.RotationAt(distance));
        return go;
    }

    std::vector<LaneThing> Look(TrackView& view) {
        LaneSituation situation;
        std::vector<LaneThing> things;
        EXPECT_TRUE(view.Look(*m_Rig.runner, situation, things));
        return things;
    }

    /// The view kept from frame to frame sees what a new one sees, thing for thing (and, when
    /// every thing is in reach, all of them).
    void ExpectAsFresh(const char* when, bool allInReach = true) {
        const std::vector<LaneThing> kept = Look(m_Kept);
        TrackView fresh;
        const std::vector<LaneThing> seen = Look(fresh);
        ASSERT_EQ(kept.size(), seen.size()) << when;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].kind, seen[i].kind) << when << ", thing " << i;
            EXPECT_EQ(kept[i].ahead, seen[i].ahead) << when << ", thing " << i;
            EXPECT_EQ(kept[i].minOffset, seen[i].minOffset) << when << ", thing " << i;
            EXPECT_EQ(kept[i].maxOffset, seen[i].maxOffset) << when << ", thing " << i;
        }
        if (allInReach) ExpectInWalkOrder(kept, when);
    }

    /// The things come in the order a walk of the world finds their interactables: their
    /// distances along the track, taken in that order, rise with their `ahead` (they stand
    /// several units apart).
    void ExpectInWalkOrder(const std::vector<LaneThing>& things, const char* when) {
        std::vector<engine::Component*> walk;
        engine::World::Current().FindComponents(RunnerGenerator::Interactable::StaticClass(), false, walk);
        const TrackFrame track(m_Path);
        std::vector<float> distances;
        for (engine::Component* c : walk)
            if (c->IsA<RunnerGenerator::Obstacle>() || c->IsA<RunnerGenerator::CollectibleMoney>())
                distances.push_back(track.ToTrack(c->GetTransform().GetPosition()).distance);
        ASSERT_EQ(distances.size(), things.size()) << when;
        for (std::size_t i = 0; i < things.size(); ++i)
            EXPECT_NEAR(things[i].ahead - distances[i], things[0].ahead - distances[0], 1.5f) << when << ", thing " << i << " out of the walk's order";
    }

    engine::SplinePath* m_Path = nullptr;
    runnertest::RunnerRig m_Rig;
    TrackView m_Kept;
};

}  // namespace

TEST_F(TrackViewTest, WhatIsSpawnedDestroyedSwitchedOnOrMovedIsSeenAsByAFreshLook) {
    // Out of track order in the world, so a view that sorted them by distance would show it.
    engine::GameObject* far = Place("Barrier", 30, -1.5f);
    engine::GameObject* near = Place("Barrier", 14, 1.f);
    Place("Coin", 22, 0.5f);
    ExpectAsFresh("at the start");
    EXPECT_EQ(Look(m_Kept).size(), 3u);

    // A coin spawned below the far barrier comes right after it in a walk.
    Place("Coin", 26, 2.f, &far->GetTransform());
    ExpectAsFresh("after a spawn");
    EXPECT_EQ(Look(m_Kept).size(), 4u);

    // Switched on for the first time: it wakes, and is seen from then on.
    engine::GameObject* shelf = engine::GameObject::Create("Shelf");
    shelf->SetActive(false);
    Place("Barrier", 18, -2.f, &shelf->GetTransform());
    ExpectAsFresh("with a barrier on a switched-off shelf");
    EXPECT_EQ(Look(m_Kept).size(), 4u);
    shelf->SetActive(true);
    ExpectAsFresh("once the shelf is switched on");
    EXPECT_EQ(Look(m_Kept).size(), 5u);

    // Moved sideways: measured anew, not kept from before.
    const float before = Look(m_Kept)[2].minOffset;  // far, the coin below it, near, ...
    const TrackFrame track(m_Path);
    near->GetTransform().SetPosition(track.ToWorld({14, -1.f, 0}));
    ExpectAsFresh("after a move");
    EXPECT_NEAR(Look(m_Kept)[2].minOffset, before - 2.f, 0.05f);

    engine::DestroyNow(near);
    ExpectAsFresh("after a destroy");
    EXPECT_EQ(Look(m_Kept).size(), 4u);
}

// A thing that moves while behind the runner or beyond the look-ahead is passed over without
// being measured, so its kept extent is stale: once it moves back into reach it must be seen
// exactly where a fresh look sees it, and not before.
TEST_F(TrackViewTest, AThingMovingOutOfReachIsSeenAgainWhereItComesBack) {
    const TrackFrame track(m_Path);
    engine::GameObject* wall = Place("Barrier", 20, 0.5f);
    ExpectAsFresh("in reach");
    ASSERT_EQ(Look(m_Kept).size(), 1u);
    struct Leg {
        const char* where;
        float distance, offset;
        std::size_t seen;
    };
    const Leg legs[] = {
        {"moved behind the runner", 1.5f, 0.5f, 0}, {"further behind", 0.5f, -1.f, 0},    {"back beside the runner", 5.f, 0.f, 1},
        {"beyond the look-ahead", 75.f, 1.f, 0},    {"further beyond", 110.f, -2.f, 0},   {"back in reach", 30.f, 1.5f, 1},
        {"straight from beyond to behind", 120.f, 0.f, 0}, {"", 1.f, 0.f, 0},              {"and ahead again", 12.f, -0.5f, 1},
    };
    for (const Leg& leg : legs) {
        // Several frames of a thing on the move, measured (or passed over) each frame.
        for (int step = 0; step < 3; ++step) {
            wall->GetTransform().SetPosition(track.ToWorld({leg.distance + 0.3f * static_cast<float>(step), leg.offset, 0}));
            ExpectAsFresh(leg.where, leg.seen == 1);
        }
        EXPECT_EQ(Look(m_Kept).size(), leg.seen) << leg.where;
    }
}

// What is under the runner (a card or a freed figure taken along) is not ahead of it. The view
// keeps that answer until something is re-parented, so a thing taken under the runner and put
// back, or its group moved under it, must be seen as a fresh look sees it at each step.
TEST_F(TrackViewTest, AThingTakenUnderTheRunnerAndPutBackIsSeenAsByAFreshLook) {
    Place("Coin", 24, -1.f);  // first in a walk, wherever the group goes
    engine::GameObject* group = engine::GameObject::Create("Group");
    engine::GameObject* wall = Place("Barrier", 16, 0.5f, &group->GetTransform());
    engine::Transform& runnerRoot = m_Rig.runner->GetTransform().GetRoot();
    struct Step {
        const char* what;
        engine::Transform* wallParent;
        engine::Transform* groupParent;
        std::size_t seen;
    };
    const Step steps[] = {
        {"both on the track", &group->GetTransform(), nullptr, 2},
        {"the wall taken under the runner", &runnerRoot, nullptr, 1},
        {"the wall put back in its group", &group->GetTransform(), nullptr, 2},
        {"its group taken under the runner", &group->GetTransform(), &runnerRoot, 1},
        {"its group put back", &group->GetTransform(), nullptr, 2},
    };
    for (const Step& step : steps) {
        wall->GetTransform().SetParent(step.wallParent);
        group->GetTransform().SetParent(step.groupParent);
        ExpectAsFresh(step.what, false);
        ExpectAsFresh(step.what, false);  // the kept answer, a frame later
        EXPECT_EQ(Look(m_Kept).size(), step.seen) << step.what;
    }
}
