// Physics components in content files, and the physics demo scene run headless.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestKit.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/DelayedImpulse.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Checks that physics components written as JSON scene text arrive with the values given, that a
// bad value makes the load fail and names the field at fault, and that the demo scene behaves as
// expected over ten simulated seconds. Each test loads a scene through the World's scene manager,
// either from text it has just registered or by a name already known there, then looks objects up
// by name and reads their components. The load has to succeed before any lookup, because the
// lookup result is used without a null check.
class PhysicsContentTest : public physics_test::PhysicsTest {
protected:
    // Visits every object without stopping early and keeps the first match, so later objects of
    // the same name are ignored; with no match it returns null.
    GameObject* Find(const std::string& name) {
        GameObject* found = nullptr;
        World().ForEachObject([&](GameObject& go) {
            if (!found && go.GetName() == name) found = &go;
        });
        return found;
    }
};

TEST_F(PhysicsContentTest, FieldsReadFromContent) {
    World().GetScenes().RegisterSceneText("Fields", R"({ "objects": [
      { "name": "Capsule", "position": [0, 3, 0], "components": [
          { "type": "CapsuleCollider", "m_Radius": 0.25, "m_Height": 3, "m_Direction": "ZAxis", "m_IsTrigger": true, "m_Center": [0, 1, 0] } ] },
      { "name": "Numbered", "components": [ { "type": "CapsuleCollider", "m_Direction": 0 } ] },
      { "name": "Body", "components": [
          { "type": "SphereCollider", "m_Radius": 2, "enabled": false },
          { "type": "Rigidbody", "m_Mass": 3, "m_Drag": 0.5, "m_UseGravity": false, "m_IsKinematic": true,
            "m_Constraints": ["FreezePositionY", "FreezeRotation"], "m_MaxAngularVelocity": 20 },
          { "type": "ConstantForce", "m_Force": [0, 0, 30], "m_RelativeTorque": [1, 0, 0] },
          { "type": "BoxCollider", "m_Size": [1, 2, 3] } ] } ] })");
    std::string error;
    ASSERT_TRUE(World().GetScenes().LoadNow("Fields", LoadSceneMode::Single, &error)) << error;
    auto* capsule = Find("Capsule")->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->GetDirection(), CapsuleDirection::ZAxis);
    EXPECT_TRUE(capsule->IsTrigger());
    EXPECT_EQ(capsule->GetCenter(), vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(capsule->GetHeight(), 3);
    // A direction may also be given as a number: 0 reads as the x axis.
    EXPECT_EQ(Find("Numbered")->GetComponent<CapsuleCollider>()->GetDirection(), CapsuleDirection::XAxis);
    vec3 min, max;
    ASSERT_TRUE(capsule->GetBounds(min, max));
    EXPECT_NEAR(max.z - min.z, 3.f, 1e-4f);  // along z, centre lifted by 1
    // The object's y of 3 plus the centre offset of 1 puts the middle at 4; the capsule lies along
    // z, so only its radius of 0.25 reaches down, giving 3.75.
    EXPECT_NEAR(min.y, 3.75f, 1e-4f);

    GameObject* body = Find("Body");
    auto* rb = body->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->GetMass(), 3);
    EXPECT_FLOAT_EQ(rb->GetDrag(), 0.5f);
    EXPECT_FALSE(rb->GetUseGravity());
    EXPECT_TRUE(rb->IsKinematic());
    // The names in the JSON list are combined as flags, so both must be present and no others.
    EXPECT_EQ(rb->GetConstraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    EXPECT_FLOAT_EQ(rb->GetMaxAngularVelocity(), 20);
    EXPECT_EQ(body->GetComponent<ConstantForce>()->GetForce(), vec3(0, 0, 30));
    EXPECT_FALSE(body->GetComponent<SphereCollider>()->IsEnabled());
    EXPECT_EQ(body->GetComponent<BoxCollider>()->GetSize(), vec3(1, 2, 3));
    // The box is listed after the Rigidbody and still has to find it.
    EXPECT_EQ(body->GetComponent<BoxCollider>()->GetAttachedRigidbody(), rb);
    // The three are the two capsules and the box.
    EXPECT_EQ(PhysicsWorld::Get().GetColliderCount(), 3u);  // the disabled sphere is not simulated
}

TEST_F(PhysicsContentTest, BadFieldValuesAreReportedWithTheirPlace) {
    struct Case {
        const char* component;
        const char* fragment;
    } cases[] = {
        {R"({ "type": "Rigidbody", "m_Constraints": ["FreezeRotation", "FreezeUpwards"] })", "Rigidbody.m_Constraints"},
        {R"({ "type": "Rigidbody", "m_Constraints": 3 })", "Rigidbody.m_Constraints"},
        {R"({ "type": "CapsuleCollider", "m_Direction": "Sideways" })", "CapsuleCollider.m_Direction"},
        {R"({ "type": "BoxCollider", "m_Size": 2 })", "BoxCollider.m_Size"},
        {R"({ "type": "DelayedImpulse", "m_Mode": "Shove" })", "DelayedImpulse.m_Mode"},
    };
    // All fragments are announced before the first load, since each of the loads below is meant to
    // fail.
    for (const Case& c : cases) ExpectError(c.fragment);
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Bad" + std::to_string(n++);
        // The component is the only one in an otherwise valid scene, so a failed load can be put
        // down to its bad field.
        World().GetScenes().RegisterSceneText(name, std::string(R"({ "objects": [ { "name": "Thing", "components": [ )") + c.component + " ] } ] }");
        std::string error;
        // The first two cases share the fragment "Rigidbody.m_Constraints"; without clearing the
        // log, the second could pass on the message left by the first.
        m_Log.Clear();
        EXPECT_EQ(World().GetScenes().LoadNow(name, LoadSceneMode::Single, &error), nullptr) << c.component;
        // The field may be named in the log or in the returned error; either one is enough.
        EXPECT_TRUE(m_Log.Contains(c.fragment) || error.find(c.fragment) != std::string::npos) << c.fragment << ": " << error;
    }
}

// The demo scene: plates fall off the lock onto the road, the ball knocks the cube stack apart,
// the soldier is pushed along the conveyor. The same run twice gives the same result.
TEST_F(PhysicsContentTest, PhysicsCheckSceneDoesWhatItShows) {
    if (!ClassInfo::Find("MeshRenderer")) GTEST_SKIP() << "no render module: the demo scene's renderers cannot load";
    std::string error;
    ASSERT_TRUE(World().GetScenes().LoadNow("PhysicsCheck", LoadSceneMode::Single, &error)) << error;
    std::vector<vec3> cubeStart;
    // Start positions must be taken before the first step; "Cube 1" goes to index 0, hence the i -
    // 1 further down.
    for (int i = 1; i <= 6; ++i) cubeStart.push_back(Find("Cube " + std::to_string(i))->GetTransform().GetPosition());
    const vec3 soldierStart = Find("Soldier")->GetTransform().GetPosition();
    Step(300, 1.f / 60);  // 5 seconds
    Step(300, 1.f / 60);

    for (int i = 1; i <= 3; ++i) {
        GameObject* plate = Find("Plate " + std::to_string(i));
        SCOPED_TRACE(plate->GetName());
        EXPECT_TRUE(plate->GetComponent<DelayedImpulse>()->HasFired());
        auto* rb = plate->GetComponent<Rigidbody>();
        EXPECT_FALSE(rb->IsKinematic());
        const vec3 p = plate->GetTransform().GetPosition();
        EXPECT_GT(p.y, 0.f);       // on the road, not through it
        EXPECT_LT(p.y, 1.3f);      // lying or leaning, no longer hanging on the lock
        EXPECT_LT(std::fabs(p.x), 5.f);
        EXPECT_LT(glm::length(rb->GetVelocity()), 0.1f);
    }
    float furthest = 0;
    for (int i = 1; i <= 6; ++i) {
        const vec3 p = Find("Cube " + std::to_string(i))->GetTransform().GetPosition();
        EXPECT_GT(p.y, 0.3f);
        // Straight-line distance from the start, so falling counts as well as sliding. Only the
        // cube that moved most has to pass 2 units, while every cube must end above 0.3.
        furthest = std::max(furthest, glm::length(p - cubeStart[static_cast<std::size_t>(i - 1)]));
    }
    EXPECT_GT(furthest, 2.f);
    GameObject* soldier = Find("Soldier");
    EXPECT_GT(soldier->GetTransform().GetPosition().z - soldierStart.z, 10.f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared: 1 means the soldier has not turned at all.
    EXPECT_NEAR(std::fabs(glm::dot(soldier->GetTransform().GetRotation(), kIdentityRotation)), 1.f, 1e-6f);
    EXPECT_TRUE(m_Log.Errors().empty());
}

}  // namespace
