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
    EXPECT_EQ(GameObject::Create("New")->GetScene()->GetName(), "Level");
}

TEST_F(SceneTest, UnloadDestroysTheScenesObjectsOnTheNextFrame) {
    auto& scenes = World().GetScenes();
    scenes.LoadNow("Other", LoadSceneMode::Single);
    Scene* level = scenes.LoadNow("Level", LoadSceneMode::Additive);
    Ref<GameObject> runner(level->GetRootObjects()[1]);
    Ref<Transform> body(runner->GetTransform().GetChild(0));
    AsyncOperation op = scenes.UnloadAsync(level);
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
    Journal::Take();
    AsyncOperation op = scenes.LoadAsync("Other", LoadSceneMode::Single);
    Step(2);
    EXPECT_TRUE(op.IsDone());
    ASSERT_EQ(scenes.GetCount(), 1);
    EXPECT_EQ(scenes.GetAt(0)->GetName(), "Other");
    const auto lines = Journal::Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1.OnDestroy"), lines.end());
}

TEST_F(SceneTest, LoadingAMissingSceneFailsOnALaterFrameWithItsName) {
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
