/*
 * Checks the shared helper functions against a small test world: delayed calls, shuffling, list
 * lookups, clamps, movement routines, asset copies, cameras and materials. Helpers that take time
 * start a routine on a host object, so a test makes the call, runs frames with Step and then looks
 * at the result. One frame is 0.02 s of game time, which the frame counts below rely on. Errors a
 * test provokes on purpose are announced with ExpectError before the call that logs them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Utilities/Utilities.h"
#include "core/LevelLoop/State.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/serialize/AssetDatabase.h"
#include "core/Utilities/NoFogForCamera.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/GameTestWorld.h"

using Vorlek::Core::Utilities::Utilities;
using engine::vec3;

namespace {

class UtilitiesTest : public gametest::GameTestWorld {
protected:
    // The base world is set up first, then given one scene, so that objects made by a test have a
    // scene to live in.
    void SetUp() override {
        GameTestWorld::SetUp();
        World().GetScenes().CreateScene("Test");
    }
};

}  // namespace

// Zero and negative delays still wait for the next frame, so a caller can finish its own work
// before the callback runs. The callbacks capture locals by reference, which holds because the
// frames run before the test returns.
TEST_F(UtilitiesTest, ADelayedCallNeverRunsInsideTheCallAndWaitsGameTime) {
    int zero = 0, later = 0;
    Utilities::DelayedCall(0, [&] { ++zero; });
    Utilities::DelayedCall(-1, [&] { ++zero; });
    Utilities::DelayedCall(0.5f, [&] { ++later; });
    EXPECT_EQ(zero, 0);
    Step(1);
    EXPECT_EQ(zero, 2);
    Step(23);  // 0.48 s
    EXPECT_EQ(later, 0);
    // 1 + 23 + 2 = 26 frames are 0.52 s, the first check past the 0.5 s delay.
    Step(2);
    EXPECT_EQ(later, 1);
    Step(50);
    EXPECT_EQ(later, 1) << "once";
}

TEST_F(UtilitiesTest, ADelayedCallThatThrowsLeavesNoHostBehind) {
    // Counts the routine's host objects by their exact name; each comparison adds 0 or 1. Renaming
    // the host in the helper makes the count 0 and fails the first check below.
    auto hosts = [&] {
        int n = 0;
        World().ForEachObject([&](engine::GameObject& go) { n += go.GetName() == "Delayed Call_routine"; });
        return n;
    };
    ExpectError("bad call", 1);  // the routine's exception line
    Utilities::DelayedCall(0, [] { throw std::runtime_error("bad call"); });
    // The host exists as soon as the call is made, before a frame has run, so the later count of 0
    // shows a removal and not a host that was never there.
    EXPECT_EQ(hosts(), 1);
    Step(3);
    EXPECT_EQ(hosts(), 0);
}

TEST_F(UtilitiesTest, ADelayedCallWhoseOwnerIsGoneIsDropped) {
    int calls = 0;
    engine::GameObject* owner = MakeObject("Owner");
    Utilities::DelayedCall(0, [&] { ++calls; }, owner);
    // The owner goes before the first frame, while the call is still waiting. Even a delay of 0
    // must therefore look at the owner when it is due, not only when it is scheduled.
    engine::DestroyNow(owner);
    Step(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(UtilitiesTest, ShuffleDrawsOnePickPerPositionButTheLast) {
    std::vector<int> one{7};
    // A copy of the generator taken before the shuffle. If the next numbers of the copy and of the
    // world's generator agree, the shuffle drew nothing in between.
    engine::RandomGenerator before = World().GetRandom();
    Utilities::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    EXPECT_EQ(World().GetRandom().NextU32(), before.NextU32()) << "a one-item shuffle draws nothing";

    std::vector<int> two{1, 2};
    engine::RandomGenerator replay = World().GetRandom();
    // The copy predicts the shuffle's single draw, so it must be taken before Shuffle runs. A pick
    // of 0 leaves {1, 2} as it is and a pick of 1 swaps the two. A change in the number or range
    // of draws would alter seeded results elsewhere.
    const int j = replay.Range(0, 2);
    Utilities::Shuffle(two);
    EXPECT_EQ(two, j == 0 ? std::vector<int>({1, 2}) : std::vector<int>({2, 1}));

    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
    Utilities::Shuffle(many);
    // Sorting a copy shows that the shuffle only reorders: no item is lost or doubled.
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(UtilitiesTest, ListHelpers) {
    const std::vector<int> list{4, 5, 6};
    ASSERT_NE(Utilities::GetNext(list, 4), nullptr);
    EXPECT_EQ(*Utilities::GetNext(list, 4), 5);
    // The neighbour lookups do not wrap round: the last item has no next, the first has no
    // previous, and a value that is not in the list gives null as well.
    EXPECT_EQ(Utilities::GetNext(list, 6), nullptr);
    EXPECT_EQ(Utilities::GetPrevious(list, 4), nullptr);
    EXPECT_EQ(*Utilities::GetPrevious(list, 6), 5);
    EXPECT_EQ(Utilities::GetNext(list, 9), nullptr);
    std::vector<int> grow{1};
    Utilities::AddIfNotExists(grow, 1);
    Utilities::AddIfNotExists(grow, 2);
    EXPECT_EQ(grow, (std::vector<int>{1, 2}));
    // The second argument is the value to leave out. Twenty draws make it very unlikely that a
    // picker ignoring it would pass: with three items it would miss the 5 each time with a chance
    // of (2/3)^20, about 0.0003.
    for (int i = 0; i < 20; ++i) EXPECT_NE(*Utilities::GetRandomItemFromList(list, 5), 5);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(*Utilities::GetRandomItemFromArray(list, std::vector<int>{4, 6}), 5);
    EXPECT_EQ(Utilities::GetRandomItemFromList(std::vector<int>{5, 5}, 5), nullptr) << "nothing allowed: no endless draw";
    EXPECT_EQ(Utilities::GetRandomItemFromList(std::vector<int>{}), nullptr);
}

TEST_F(UtilitiesTest, ClampsAndAxes) {
    EXPECT_EQ(Utilities::EditAxis({1, 2, 3}, Utilities::Axis::y, 9), vec3(1, 9, 3));
    // An axis value outside the enum changes no component.
    EXPECT_EQ(Utilities::EditAxis({1, 2, 3}, static_cast<Utilities::Axis>(7), 9), vec3(1, 2, 3));
    EXPECT_EQ(Utilities::Vector3Clamp({-5, 0.5f, 9}, {0, 0, 0}, {1, 1, 1}), vec3(0, 0.5f, 1));
    const vec3 min(-20, -20, -20), max(20, 20, 20);
    // With limits of -20 and 20, large angles are held between -20 + 360 = 340 and 361: 350 stays,
    // 300 rises to 340 and 370 falls to 361.
    EXPECT_EQ(Utilities::EulerAngleClamp({350, 300, 370}, min, max), vec3(350, 340, 361));
    // Small angles are held between -1 and the maximum, so -5 becomes -1 and 90 becomes 20. The
    // one degree of slack on each side of the turn matches the 361 above.
    EXPECT_EQ(Utilities::EulerAngleClamp({-5, 10, 90}, min, max), vec3(-1, 10, 20));
    // A minimum above 1 starts the wrapped range past its top of 361: below min + 360 gives
    // min + 360 (the low end is tested first), never an undefined clamp.
    EXPECT_EQ(Utilities::EulerAngleClamp({200, 362, 370}, vec3(5, 5, 30), max), vec3(365, 365, 390));
    EXPECT_EQ(Utilities::GetPercent(1, 4), 25.f);
    EXPECT_TRUE(std::isinf(Utilities::GetPercent(1, 0)));
}

TEST_F(UtilitiesTest, MoveRoutinesInterpolateAndCompleteWithoutWritingTheTarget) {
    engine::Transform& t = MakeObject("Box")->GetTransform();
    bool done = false;
    Utilities::DOMove(t, {10, 0, 0}, 0.1f, [&] { done = true; });
    EXPECT_EQ(t.GetPosition(), vec3(0)) << "the first step writes the start (elapsed 0)";
    Step(1);  // elapsed grew by this frame's time (none had passed at the first step)
    EXPECT_EQ(t.GetPosition(), vec3(0));
    Step(1);
    // 0.02 s of 0.1 s is a fifth of the way, so x is 2.
    EXPECT_NEAR(t.GetPosition().x, 2.f, 1e-4f);
    Step(10);
    EXPECT_TRUE(done);
    // The last write below the duration is at 0.08 s, which gives 8, or a little under 0.1 s if
    // the summed frame times round down. The check therefore accepts a range from 8 up to, but not
    // including, 10.
    EXPECT_GE(t.GetPosition().x, 8.f);
    EXPECT_LT(t.GetPosition().x, 10.f) << "the last write is for the last time below the duration, not the target";

    engine::Transform& s = MakeObject("Scaled")->GetTransform();
    bool instant = false;
    Utilities::DOLocalScale(s, {3, 3, 3}, {5, 5, 5}, 0, [&] { instant = true; });
    EXPECT_TRUE(instant) << "duration 0 completes on the first step";
    EXPECT_EQ(s.GetLocalScale(), vec3(1)) << "and never writes";
    bool hostSeen = false;
    Utilities::DOLocalMove(s, {1, 1, 1}, 1);
    World().ForEachObject([&](engine::GameObject& go) { hostSeen = hostSeen || go.GetName() == "Local Move_routine"; });
    EXPECT_TRUE(hostSeen);
}

TEST_F(UtilitiesTest, SetGlobalSpaceGivesTheWantedWorldScale) {
    engine::Transform& parent = MakeObject("Parent")->GetTransform();
    parent.SetLocalScale({2, 4, 0.5f});
    engine::Transform& child = MakeObject("Child", &parent)->GetTransform();
    // The parent's scale of (2, 4, 0.5) has to be divided out, so the child's local scale becomes
    // (0.5, 0.25, 2) for a world scale of 1 on each axis.
    Utilities::SetGlobalSpace(child, {1, 1, 1});
    EXPECT_NEAR(child.GetLossyScale().x, 1.f, 1e-5f);
    EXPECT_NEAR(child.GetLossyScale().y, 1.f, 1e-5f);
    EXPECT_NEAR(child.GetLossyScale().z, 1.f, 1e-5f);
}

TEST_F(UtilitiesTest, AssetCopiesAreNamedAfterTheirSource) {
    ExpectError("DataAsset was null. Returning default Vorlek::Core::LevelLoop::State object.", 1);
    auto* state = World().GetAssets().Load<Vorlek::Core::LevelLoop::State>("Play");
    ASSERT_NE(state, nullptr);
    // Clone marks the copy's name while Save keeps the source's name. The copy still refers to the
    // same next state as the source, so the states it links to are not copied along.
    auto clone = Utilities::Clone(state);
    EXPECT_EQ(clone->GetName(), "Play(Clone)");
    EXPECT_EQ(clone->m_NextState.Get(), state->m_NextState.Get());
    EXPECT_EQ(Utilities::Save(state)->GetName(), "Play");
    const Vorlek::Core::LevelLoop::State* none = nullptr;
    // A null source is reported as an error and gives a default object, so callers receive
    // something they can use. The pointer is typed because the error text names the asset's type.
    auto blank = Utilities::Clone(none);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(LogLines(engine::LogKind::Error, "DataAsset was null. Returning default Vorlek::Core::LevelLoop::State object.").size(), 1u);
}

TEST_F(UtilitiesTest, ACameraWithoutFogRendersWithoutItAndPutsTheSwitchBack) {
    MakeObject("Settings")->AddComponent<engine::RenderSettings>()->m_Fog = true;
    auto* camera = MakeObject("UI Camera")->AddComponent<engine::Camera>();
    auto* noFog = camera->GetGameObject().AddComponent<Vorlek::Core::Utilities::NoFogForCamera>();
    ASSERT_TRUE(engine::RenderSettings::IsFogEnabled());
    bool fogWhileRendering = true;
    // The two render callbacks are called by hand, without drawing a frame. The fog switch is
    // global, so the second call has to restore it or later cameras would lose their fog too.
    noFog->OnPreRender();
    fogWhileRendering = engine::RenderSettings::IsFogEnabled();
    noFog->OnPostRender();
    EXPECT_FALSE(fogWhileRendering);
    EXPECT_TRUE(engine::RenderSettings::IsFogEnabled());
}

TEST_F(UtilitiesTest, WorldSizeFollowsTheMainOrthographicCamera) {
    // Without a main camera the size is 0 instead of a failure.
    EXPECT_EQ(Utilities::WorldHeight(), 0.f);
    engine::GameObject* go = MakeObject("Main Camera");
    go->SetTag("MainCamera");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->m_Orthographic = true;
    camera->m_OrthographicSize = 5;
    // The orthographic size is half the visible height, so 5 gives 10, and the width is that
    // height times the aspect ratio.
    EXPECT_EQ(Utilities::WorldHeight(), 10.f);
    EXPECT_FLOAT_EQ(Utilities::WorldWidth(), 10.f * camera->GetAspect());
}

TEST_F(UtilitiesTest, ChangeMaterialFillsTheRenderersOnlySlot) {
    ExpectError("ChangeMaterial: Box has one material slot, not slot 2", 1);
    auto* renderer = MakeObject("Box")->AddComponent<engine::MeshRenderer>();
    auto material = std::make_unique<engine::Material>();
    // The helper returns the renderer it was given, so calls can be chained. The pointer
    // comparison proves it is the same object.
    EXPECT_EQ(&Utilities::ChangeMaterial(*renderer, material.get(), 0), renderer);
    EXPECT_EQ(renderer->GetSharedMaterial(), material.get());
    // A slot other than 0 is refused with an error and the material already set stays, although
    // null was passed.
    Utilities::ChangeMaterial(*renderer, nullptr, 2);
    EXPECT_EQ(renderer->GetSharedMaterial(), material.get());
    EXPECT_EQ(LogLines(engine::LogKind::Error, "one material slot").size(), 1u);
}
