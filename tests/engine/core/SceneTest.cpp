/*
 * Drives a test world's scene manager through immediate and frame-by-frame loads and unloads of
 * scenes registered as JSON text. The fixture registers three small scenes before each test; a
 * test then requests work, advances frames with Step, and checks the AsyncOperation and the scene
 * list. Recorder components write their hook calls to the Journal, so a test that judges hooks
 * first empties it with Take and reads it again after the step it measures. Errors a test provokes
 * are announced with ExpectError before they happen.
 */
#include <gtest/gtest.h>

#include "Journal.h"
#include "TestWorld.h"
#include "engine/core/SceneManager.h"

using namespace engine;
using testkit::Journal;

namespace {

class SceneTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        auto& scenes = World().GetScenes();
        // The label becomes the prefix of this object's journal lines, so its destruction reads
        // "1.OnDestroy".
        scenes.RegisterSceneText("First", R"({"objects": [{"name": "Manager", "components": [{"type": "Recorder", "label": "1"}]}]})");
        scenes.RegisterSceneText("Level", R"({"objects": [{"name": "Road"}, {"name": "Runner", "children": [{"name": "Body"}]}]})");
        scenes.RegisterSceneText("Other", R"({"objects": [{"name": "Thing"}]})");
    }
};

TEST_F(SceneTest, AsyncLoadReportsProgressAndTurnsDoneOnALaterFrame) {
    auto& scenes = World().GetScenes();
    ASSERT_NE(scenes.LoadNow("Other", LoadSceneMode::Single), nullptr);
    AsyncOperation op = scenes.LoadAsync("Level", LoadSceneMode::Additive);
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(op.GetProgress(), 0.f);
    // The first frame brings the operation to 0.5 but publishes nothing, so a lookup by name still
    // fails. The second frame commits the scene, and only then do the done flag and the scene
    // count change.
    Step();
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(op.GetProgress(), 0.5f);
    EXPECT_EQ(scenes.GetByName("Level"), nullptr);
    Step();
    EXPECT_TRUE(op.IsDone());
    EXPECT_EQ(op.GetProgress(), 1.f);
    ASSERT_EQ(scenes.GetCount(), 2);
    EXPECT_EQ(scenes.GetAt(1)->GetName(), "Level");
    EXPECT_EQ(scenes.GetAt(1)->GetRootCount(), 2u);
    EXPECT_EQ(scenes.GetActive()->GetName(), "Other");  // loading additively does not change the active scene
    EXPECT_TRUE(scenes.SetActive(scenes.GetAt(1)));
    // New objects go into the active scene, so the switch just above decides where Create puts
    // this one.
    EXPECT_EQ(GameObject::Create("New")->GetScene()->GetName(), "Level");
}

TEST_F(SceneTest, UnloadDestroysTheScenesObjectsOnTheNextFrame) {
    auto& scenes = World().GetScenes();
    scenes.LoadNow("Other", LoadSceneMode::Single);
    Scene* level = scenes.LoadNow("Level", LoadSceneMode::Additive);
    // Roots follow the order of the JSON: Road is 0, Runner is 1. Both objects are held by Ref
    // because they are tested after their destruction, when a Ref reads as false and a raw pointer
    // would dangle.
    Ref<GameObject> runner(level->GetRootObjects()[1]);
    Ref<Transform> body(runner->GetTransform().GetChild(0));
    AsyncOperation op = scenes.UnloadAsync(level);
    // The request alone destroys nothing; the objects live until the next frame carries it out.
    EXPECT_TRUE(runner);
    Step();
    EXPECT_TRUE(op.IsDone());
    EXPECT_FALSE(runner);
    EXPECT_FALSE(body);
    EXPECT_EQ(scenes.GetCount(), 1);
    EXPECT_EQ(scenes.GetByName("Level"), nullptr);
}

TEST_F(SceneTest, OperationsRunOneAtATimeInRequestOrder) {
    auto& scenes = World().GetScenes();
    scenes.LoadNow("Other", LoadSceneMode::Single);
    AsyncOperation a = scenes.LoadAsync("Level");
    AsyncOperation b = scenes.UnloadAsync("Other");  // the name is looked up now: "Other" is loaded
    // The load needs two frames, so the unload queued behind it is still waiting here and gets a
    // frame of its own below. If operations overlapped, b would already be done.
    Step(2);
    EXPECT_TRUE(a.IsDone());
    EXPECT_FALSE(b.IsDone());
    Step();
    EXPECT_TRUE(b.IsDone());
    EXPECT_FALSE(b.Failed());
    ASSERT_EQ(scenes.GetCount(), 1);
    EXPECT_EQ(scenes.GetActive()->GetName(), "Level");  // the active scene moved to what is left
}

TEST_F(SceneTest, SingleModeReplacesEveryLoadedScene) {
    auto& scenes = World().GetScenes();
    scenes.LoadNow("First", LoadSceneMode::Single);
    scenes.LoadNow("Level", LoadSceneMode::Additive);
    // Drops the lines written while the scenes were set up, so the later Take covers the
    // replacement alone.
    Journal::Take();
    AsyncOperation op = scenes.LoadAsync("Other", LoadSceneMode::Single);
    Step(2);
    EXPECT_TRUE(op.IsDone());
    ASSERT_EQ(scenes.GetCount(), 1);
    EXPECT_EQ(scenes.GetAt(0)->GetName(), "Other");
    const auto lines = Journal::Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1.OnDestroy"), lines.end());
}

// A load commits only when it is whole: a broken scene (here an unknown component type after a
// good object) leaves the loaded scenes, their objects and the active scene as they were, runs no
// hook of the new objects, and tells the caller.
TEST_F(SceneTest, ABrokenSceneLeavesTheLoadedScenesAsTheyWereAndReportsFailure) {
    // One round for each mix of mode and call style; the text in what names the round in failure
    // output.
    struct Case {
        const char* what;
        LoadSceneMode mode;
        bool async;
    };
    for (const Case& c : {Case{"Single, at once", LoadSceneMode::Single, false}, Case{"Additive, at once", LoadSceneMode::Additive, false},
                          Case{"Single, async", LoadSceneMode::Single, true}, Case{"Additive, async", LoadSceneMode::Additive, true}}) {
        SCOPED_TRACE(c.what);
        auto& scenes = World().GetScenes();
        ExpectError("Broken.scene.json: Bad: components[0]: unknown component type \"Nonesuch\"", 1);
        // The label "new" lets the check at the end tell hooks of this scene's object from those
        // of First, whose lines start with "1.".
        scenes.RegisterSceneText("Broken", R"({"objects": [{"name": "Fine", "components": [{"type": "Recorder", "label": "new"}]},
                                                           {"name": "Bad", "components": [{"type": "Nonesuch"}]}]})");
        // Loading First in Single mode gives each round the same two scenes, whatever the round
        // before left loaded.
        ASSERT_NE(scenes.LoadNow("First", LoadSceneMode::Single), nullptr);
        ASSERT_NE(scenes.LoadNow("Level", LoadSceneMode::Additive), nullptr);
        Ref<GameObject> manager(scenes.GetAt(0)->GetRootObjects()[0]);
        const std::size_t objects = World().GetObjectCount();
        // Lets the freshly loaded objects run a frame and then drops their lines, so the journal
        // read at the end belongs to the failed load and the frames after it.
        Step();
        Journal::Take();

        std::string error;
        if (c.async) {
            AsyncOperation op = scenes.LoadAsync("Broken", c.mode);
            Step(2);
            EXPECT_TRUE(op.IsDone());
            EXPECT_TRUE(op.Failed());
            error = op.GetError();
        } else {
            EXPECT_EQ(scenes.LoadNow("Broken", c.mode, &error), nullptr);
        }
        EXPECT_NE(error.find("unknown component type \"Nonesuch\""), std::string::npos) << error;
        ASSERT_EQ(scenes.GetCount(), 2);
        EXPECT_EQ(scenes.GetAt(0)->GetName(), "First");
        EXPECT_EQ(scenes.GetAt(1)->GetName(), "Level");
        EXPECT_EQ(scenes.GetActive()->GetName(), "First");
        EXPECT_TRUE(manager && manager->IsActiveInHierarchy());
        // One more frame gives delayed destruction or late hooks the chance to show before the
        // object count and the journal are compared.
        Step();
        EXPECT_EQ(World().GetObjectCount(), objects) << "nothing of the broken scene is left";
        for (const std::string& line : Journal::Take()) {
            // With position 0, rfind can match only at the start, so this is a prefix test:
            // "new.Awake" would give 0 and fail, while "1.OnEnable" gives npos.
            EXPECT_EQ(line.rfind("new.", 0), std::string::npos) << "a hook ran on the broken scene's object: " << line;
            EXPECT_NE(line, "1.OnDestroy") << "a loaded scene was unloaded";
        }
    }
}

// A whole Single load unloads the old scenes before the new one's objects wake.
TEST_F(SceneTest, AWholeSingleLoadUnloadsTheOldScenesBeforeTheNewObjectsWake) {
    auto& scenes = World().GetScenes();
    scenes.RegisterSceneText("Next", R"({"objects": [{"name": "M", "components": [{"type": "Recorder", "label": "2"}]}]})");
    scenes.LoadNow("First", LoadSceneMode::Single);
    Journal::Take();
    ASSERT_NE(scenes.LoadNow("Next", LoadSceneMode::Single), nullptr);
    // The whole list is compared, so a missing hook, an extra one or another order would fail.
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"1.OnDisable", "1.OnDestroy", "2.Awake", "2.OnEnable"}));
    ASSERT_EQ(scenes.GetCount(), 1);
    EXPECT_EQ(scenes.GetActive()->GetName(), "Next");
}

TEST_F(SceneTest, LoadingAMissingSceneFailsOnALaterFrameWithItsName) {
    // One error is due for the load and one for the unload; both are declared before either
    // request is made.
    ExpectError("scene \"Nowhere\" does not exist", 1);
    ExpectError("cannot unload scene \"Nowhere\": it is not loaded", 1);
    AsyncOperation op = World().GetScenes().LoadAsync("Nowhere");
    Step();
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(op.Failed());
    EXPECT_NE(op.GetError().find("Nowhere"), std::string::npos);
    AsyncOperation unload = World().GetScenes().UnloadAsync("Nowhere");
    Step();
    EXPECT_TRUE(unload.Failed());
}

}  // namespace
