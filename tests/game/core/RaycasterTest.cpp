/*
 * Checks a component that casts a line, sphere or box forward from its object and publishes what
 * it hit. A cast in multiple mode fills a list sorted by distance and publishes its first entry,
 * while single mode publishes one hit and only if its tag is listed. Most tests call Cast
 * directly, and the schedule tests step frames and watch when a result appears. The walls are thin
 * boxes centred on their position, so distances are measured to a face 0.1 before the centre.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "TestWorld.h"
#include "core/Raycaster/Raycaster.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"

using Vorlek::Plugins::Raycaster::Raycaster;
using engine::vec3;

namespace {

class RaycasterTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        World().GetScenes().CreateScene("Test");
        m_Caster = MakeObject("Eye")->AddComponent<Raycaster>();  // at the origin, looking along +z
    }
    // The box is 0.2 deep and 1 wide. A wall at z = 3 is therefore hit at 3 - 0.1 = 2.9, and its
    // sides reach 0.5 from the centre.
    engine::GameObject* Wall(const std::string& name, const vec3& position, const std::string& tag = "Untagged") {
        engine::GameObject* go = MakeObject(name);
        go->GetTransform().SetPosition(position);
        go->SetTag(tag);
        go->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 0.2f});
        return go;
    }
    /// Runs `frames` frames and tells on which of them a cast published something (the published
    /// hit is taken away after each frame).
    std::vector<int> CastFrames(int frames, float dt) {
        std::vector<int> out;
        // Frames count from 1, so the returned numbers read as "on the n-th frame of this call".
        for (int f = 1; f <= frames; ++f) {
            Step(1, dt);
            if (m_Caster->m_HitObject) out.push_back(f);
            // Without this, a hit from an earlier frame would still be there and count as a new
            // cast.
            m_Caster->m_HitObject.reset();
        }
        return out;
    }
    Raycaster* m_Caster = nullptr;
};

TEST_F(RaycasterTest, MultipleModeKeepsEveryHitNearestFirstAndPublishesTheFirst) {
    engine::GameObject* near = Wall("Near", {0, 0, 3}, "Obstacle");
    engine::GameObject* far = Wall("Far", {0, 0, 6});
    // One wall lies behind the caster and one beyond the default reach, so two of the four walls
    // remain to be hit.
    Wall("Behind", {0, 0, -3});
    Wall("TooFar", {0, 0, 12});
    m_Caster->Cast();
    ASSERT_EQ(m_Caster->m_HitObjects.size(), 2u) << "tags are not checked in this mode";
    EXPECT_EQ(m_Caster->m_HitObjects[0].m_Transform.Get(), &near->GetTransform());
    EXPECT_EQ(m_Caster->m_HitObjects[1].m_Transform.Get(), &far->GetTransform());
    EXPECT_NEAR(m_Caster->m_HitObjects[0].m_Distance, 2.9f, 1e-3);
    EXPECT_NEAR(m_Caster->m_HitObjects[0].m_Point.z, 2.9f, 1e-3);
    ASSERT_TRUE(m_Caster->m_HitObject);
    EXPECT_EQ(m_Caster->m_HitObject->m_Transform.Get(), &near->GetTransform());

    // The object is gone from physics at once, so the next cast sees the far wall without a frame
    // in between.
    engine::DestroyNow(near);
    m_Caster->Cast();
    ASSERT_EQ(m_Caster->m_HitObjects.size(), 1u);
    EXPECT_EQ(m_Caster->m_HitObject->m_Transform.Get(), &far->GetTransform());
    engine::DestroyNow(far);
    m_Caster->Cast();
    // A cast that hits nothing clears both results, so readers do not see the hit of an earlier
    // cast.
    EXPECT_TRUE(m_Caster->m_HitObjects.empty());
    EXPECT_FALSE(m_Caster->m_HitObject);
}

TEST_F(RaycasterTest, SingleModePublishesTheFirstHitOnlyWhenItsTagIsListed) {
    m_Caster->m_CastMultiple = false;
    // The wall first carries a tag outside this list and is then retagged in place, so the tag
    // alone decides between the two outcomes.
    m_Caster->m_HitTags = {"Money", "Obstacle"};
    m_Caster->Cast();
    EXPECT_FALSE(m_Caster->m_HitObject) << "nothing hit";
    engine::GameObject* wall = Wall("Wall", {0, 0, 4}, "Gate");
    m_Caster->Cast();
    EXPECT_FALSE(m_Caster->m_HitObject) << "a tag that is not listed";
    wall->SetTag("Obstacle");
    m_Caster->Cast();
    ASSERT_TRUE(m_Caster->m_HitObject);
    EXPECT_EQ(m_Caster->m_HitObject->m_Transform.Get(), &wall->GetTransform());
    EXPECT_TRUE(m_Caster->m_HitObjects.empty()) << "the list belongs to multiple mode";
}

TEST_F(RaycasterTest, AKeptRecordOutlivesTheNextCastAndEmptiesWithItsObject) {
    engine::GameObject* wall = Wall("Wall", {0, 0, 4});
    m_Caster->Cast();
    // Copies the whole record. The distance in it stays as it was, but the transform is held
    // weakly and follows the life of the wall.
    const std::optional<Raycaster::HitObject> kept = m_Caster->m_HitObject;
    wall->GetTransform().SetPosition({0, 0, 8});
    Step();  // the caster casts again in its frame
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->m_Distance, 3.9f, 1e-3) << "a reader keeps what it took";
    EXPECT_NEAR(m_Caster->m_HitObject->m_Distance, 7.9f, 1e-3);
    engine::DestroyNow(wall);
    Step();  // the memory of the destroyed object goes at the end of the frame
    EXPECT_FALSE(kept->m_Transform) << "a weak handle, not a dangling pointer";
}

TEST_F(RaycasterTest, SpheresAndBoxesReachWhatALineMisses) {
    Wall("Aside", {1.2f, 0, 5});  // its edge at x = 0.7
    struct Case {
        Raycaster::Type type;
        bool hits;
    };
    // The wall's edge is 1.2 - 0.5 = 0.7 to the side. A line along x = 0 misses it, while a radius
    // or half width of 0.8 overlaps it by 0.1.
    m_Caster->m_SphereCastSettings.m_Radius = 0.8f;
    m_Caster->m_BoxCastSettings.m_Extens = {1.6f, 1, 1};  // half extents 0.8
    for (const Case c : {Case{Raycaster::Type::Line, false}, Case{Raycaster::Type::Sphere, true}, Case{Raycaster::Type::Box, true}}) {
        m_Caster->m_Type = c.type;
        m_Caster->Cast();
        EXPECT_EQ(m_Caster->m_HitObject.has_value(), c.hits) << static_cast<int>(c.type);
    }
    // The last pass of the loop left the box type set. Its half depth of 0.5 added to a reach of 4
    // gives 4.5, still short of the wall.
    m_Caster->m_MaxDistance = 4;  // the wall's face is at 4.9
    m_Caster->Cast();
    EXPECT_FALSE(m_Caster->m_HitObject);
}

TEST_F(RaycasterTest, CastsFollowTheChosenSchedule) {
    Wall("Wall", {0, 0, 4});
    m_Caster->m_UpdateMethod = Raycaster::UpdateMethod::Update;
    EXPECT_EQ(CastFrames(3, 0.01f), (std::vector<int>{1, 2, 3}));
    m_Caster->m_UpdateMethod = Raycaster::UpdateMethod::LateUpdate;
    EXPECT_EQ(CastFrames(3, 0.01f), (std::vector<int>{1, 2, 3}));
    m_Caster->m_UpdateMethod = Raycaster::UpdateMethod::FixedUpdate;
    const std::vector<int> fixed = CastFrames(6, 0.01f);  // a physics step every other frame
    // Six frames of 0.01 s hold three physics steps. Only the number is checked, not the frames
    // they fall on.
    EXPECT_EQ(fixed.size(), 3u);
    m_Caster->m_UpdateMethod = Raycaster::UpdateMethod::Manual;
    // 0.125 has an exact binary form, so the sums carry no rounding error: frames 2 to 5 add up to
    // 0.5 s, and so do frames 6 to 9.
    m_Caster->m_UpdateTimeStep = 0.5f;
    EXPECT_EQ(CastFrames(10, 0.125f), (std::vector<int>{5, 9})) << "none on the first frame, then every 0.5 s of summed frame time";
}

TEST_F(RaycasterTest, AManualStepOfZeroCastsEveryFrameFromTheFirst) {
    Wall("Wall", {0, 0, 4});
    // A second caster that keeps its default time step. CastFrames clears only the fixture's own
    // caster, so a single hit within the three frames is still there at the end.
    auto* caster = MakeObject("Eye2")->AddComponent<Raycaster>();
    caster->m_UpdateMethod = Raycaster::UpdateMethod::Manual;
    m_Caster->m_UpdateMethod = Raycaster::UpdateMethod::Manual;
    m_Caster->m_UpdateTimeStep = 0;
    EXPECT_EQ(CastFrames(3, 0.02f), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(caster->m_HitObject);
}

}  // namespace
