// Meshes along a path and drag steering.
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/FollowerDragSteering.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplinePath.h"

using namespace engine;

namespace {

// All tests share one flat track that shifts 6 units to the right between two straight ends; each
// adds its own mesh or runner to it.
class SplineMeshTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        path = MakeObject("Track")->AddComponent<SplinePath>();
        path->m_Points = {{0, 0, 0}, {0, 0, 10}, {6, 0, 22}, {6, 0, 30}};
    }
    // `from` and `to` are fractions of the path's length, so 0.5 to 1 is its second half. Waking
    // the object already builds the mesh, so a caller can use it without calling Rebuild.
    SplineMesh* MakeMesh(const std::string& name, SplineMeshShape shape, vec2 offset, float from = 0, float to = 1) {
        GameObject* go = MakeObject(name);
        go->SetActive(false);  // fields first; the mesh is built when it wakes
        auto* m = go->AddComponent<SplineMesh>();
        m->m_Path = path;
        m->m_Shape = shape;
        m->m_Offset = offset;
        m->m_From = from;
        m->m_To = to;
        go->SetActive(true);
        return m;
    }
    SplinePath* path = nullptr;
};

TEST_F(SplineMeshTest, TheRoadRibbonFollowsThePathAtItsWidth) {
    struct Case {
        const char* name;
        vec2 offset;
        float from, to;
    };
    const Case cases[] = {
        {"whole road", {0, 0}, 0, 1},
        {"conveyor beside it, second half", {3.5f, 0.1f}, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SplineMesh* road = MakeMesh(c.name, SplineMeshShape::Ribbon, c.offset, c.from, c.to);
        // The mesh was built before this move, so it has to be rebuilt: its vertices must shift
        // the other way in local space for the ribbon to stay on the path.
        road->GetTransform().SetPosition({10, 0, 0});  // the mesh is in its object's space
        road->Rebuild();
        ASSERT_NE(road->GetMesh(), nullptr) << c.name;
        const auto& pos = road->GetMesh()->GetData().positions;
        ASSERT_GE(pos.size(), 8u) << c.name;
        // The test adds no renderer itself; the one on the object must show the very mesh that was
        // built.
        EXPECT_EQ(road->GetComponent<MeshRenderer>()->GetMesh(), road->GetMesh());
        // Vertices come in pairs, left edge then right edge, one pair for each cross-section.
        for (std::size_t i = 0; i + 1 < pos.size(); i += 2) {
            const vec3 left = road->GetTransform().TransformPoint(pos[i]);
            const vec3 right = road->GetTransform().TransformPoint(pos[i + 1]);
            EXPECT_NEAR(glm::distance(left, right), road->m_Width, 1e-3f) << c.name;
            const vec3 mid = 0.5f * (left + right);
            // The middle of a pair lies on the offset line, not on the path. Taking the offset
            // away first gives a point close to the centre line, whose projection is the sample
            // this pair belongs to; adding the offset back to that sample must give the middle
            // again.
            const SplineSample on = path->Project(mid - c.offset.x * path->Project(mid).Right() - vec3(0, c.offset.y, 0));
            EXPECT_NEAR(glm::distance(on.position + c.offset.x * on.Right() + c.offset.y * on.up, mid), 0, 2e-2f) << c.name << " pair " << i / 2;
            EXPECT_GE(on.percent, c.from - 1e-3f) << c.name;
        }
        const vec3 first = road->GetTransform().TransformPoint(0.5f * (pos[0] + pos[1]));
        EXPECT_NEAR(path->Project(first).distance, c.from * path->GetLength(), 0.1f) << c.name;
    }
}

TEST_F(SplineMeshTest, SideBarTubesRunBesideTheRoadAndFollowARebuild) {
    SplineMesh* bar = MakeMesh("Bar", SplineMeshShape::Tube, {2.6f, 0.3f});
    ASSERT_NE(bar->GetMesh(), nullptr);
    const std::size_t before = bar->GetMesh()->GetVertexCount();
    EXPECT_GT(before, 0u);
    std::vector<vec3> centres, ups;
    bar->Sample(centres, ups);
    for (const vec3& v : bar->GetMesh()->GetData().positions) {
        float nearest = 1e9f;
        for (const vec3& c : centres) nearest = std::min(nearest, glm::distance(v, c));
        EXPECT_LE(nearest, bar->m_Radius + 0.3f);  // on the ring around its sample (or a cap)
    }
    // The track now runs on from z = 30 to z = 60, so the rebuilt tube needs more rings and
    // therefore more vertices.
    path->m_Points.push_back({6, 0, 60});
    bar->Rebuild();
    EXPECT_GT(bar->GetMesh()->GetVertexCount(), before);
}

TEST_F(SplineMeshTest, WithoutAPathNothingIsBuilt) {
    auto* lone = MakeObject("Lone")->AddComponent<SplineMesh>();
    // Rebuild reports failure by its return value and leaves the mesh null instead of making an
    // empty one.
    EXPECT_FALSE(lone->Rebuild());
    EXPECT_EQ(lone->GetMesh(), nullptr);
    EXPECT_TRUE(m_Log.Contains("has no path"));
}

TEST_F(SplineMeshTest, DraggingSteersTheFollowerSidewaysWithinItsLimits) {
    GameObject* runner = MakeObject("Runner");
    auto* follower = runner->AddComponent<PathFollower>();
    follower->SetPath(path);
    auto* steer = runner->AddComponent<FollowerDragSteering>();
    steer->m_Limits = {-2, 2};
    steer->m_UnitsPerPixel = 0.01f;
    steer->m_Height = 0.5f;
    // Drags are measured in reference pixels, so the expected target depends on the screen: 50
    // pixels at 0.01 units each give 0.5 times this scale.
    const float scale = Input::System().GetScaleToReference();
    Input::Script().Down(0, {270, 300}).Wait().Move(0, {320, 300}).Wait().Wait(30);
    // The script waits 1 + 1 + 30 frames, and stepping 32 plays it to its end.
    Step(32);
    EXPECT_NEAR(steer->GetTarget(), 50 * scale * 0.01f, 1e-4f);
    EXPECT_NEAR(follower->GetOffset().x, steer->GetTarget(), 1e-3f);  // eased all the way in 30 frames
    EXPECT_NEAR(follower->GetOffset().y, 0.5f, 1e-4f);
    // A drag of 320 pixels to the left asks for more than the limit allows, so the target is held
    // at -2. It stays there after the finger is lifted, and the remaining frames let the offset
    // catch up.
    Input::Script().Move(0, {0, 300}).Wait().Up(0).Wait();
    Step(40);
    EXPECT_FLOAT_EQ(steer->GetTarget(), -2);
    EXPECT_NEAR(follower->GetOffset().x, -2, 1e-3f);
}

}  // namespace
