// A scene's roots stay in hierarchy order through any mix of additions, removals, reparenting
// and sibling moves (they are kept with holes that close up, so large scenes load and unload in
// linear time).
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {

class SceneRootsTest : public testkit::TestWorld {
protected:
    std::vector<std::string> RootNames() const {
        std::vector<std::string> names;
        for (GameObject* go : m_World->GetScenes().GetActive()->GetRootObjects()) names.push_back(go->GetName());
        return names;
    }
};

}  // namespace

TEST_F(SceneRootsTest, RootsKeepTheirOrderThroughRemovalsReparentingAndMoves) {
    std::vector<GameObject*> roots;
    for (int i = 0; i < 100; ++i) roots.push_back(MakeObject(std::to_string(i)));
    Scene& scene = *World().GetScenes().GetActive();
    // Every third destroyed, every fifth made a child of root 1 (holes, then closed up on reading).
    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i) {
        if (i % 3 == 0) World().DestroyNow(roots[static_cast<std::size_t>(i)]);
        else if (i % 5 == 0) roots[static_cast<std::size_t>(i)]->GetTransform().SetParent(&roots[1]->GetTransform());
        else expected.push_back(std::to_string(i));
    }
    EXPECT_EQ(RootNames(), expected);
    EXPECT_EQ(scene.GetRootCount(), expected.size());

    // Back to the root level at the end; a move to the front; sibling indices follow.
    roots[10]->GetTransform().SetParent(nullptr);
    expected.push_back("10");
    roots[98]->GetTransform().SetSiblingIndex(0);
    expected.erase(std::find(expected.begin(), expected.end(), "98"));
    expected.insert(expected.begin(), "98");
    EXPECT_EQ(RootNames(), expected);
    EXPECT_EQ(roots[98]->GetTransform().GetSiblingIndex(), 0);
    EXPECT_EQ(roots[10]->GetTransform().GetSiblingIndex(), static_cast<int>(expected.size()) - 1);
    EXPECT_EQ(roots[2]->GetTransform().GetSiblingIndex(), 2);  // after 98 and 1

    // Attaching a root again changes nothing.
    World().AttachRoot(*roots[2], &scene);
    EXPECT_EQ(RootNames(), expected);

    const Ref<GameObject> first(roots[1]), child(roots[5]);
    World().GetScenes().UnloadAllNow();
    EXPECT_FALSE(first);
    EXPECT_FALSE(child);
}
