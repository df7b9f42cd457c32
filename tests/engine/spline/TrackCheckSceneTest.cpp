// The TrackCheck demo scene, headless: it loads cleanly, the capsule runs the closed road at its
// speed with the camera behind it, and a drag moves it sideways.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/rig/CameraBrain.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/spline/FollowerDragSteering.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplinePath.h"

using namespace engine;

namespace {

class TrackCheckSceneTest : public testkit::TestWorld {
protected:
};

TEST_F(TrackCheckSceneTest, TheCapsuleRunsTheRoadWithTheCameraBehindAndSteersByDrag) {
    std::string error;
    ASSERT_NE(World().GetScenes().LoadNow("TrackCheck", LoadSceneMode::Single, &error), nullptr) << error;
    EXPECT_TRUE(m_Log.Errors().empty());
    auto* follower = FindObjectOfType<PathFollower>();
    auto* path = FindObjectOfType<SplinePath>();
    ASSERT_TRUE(follower && path);
    EXPECT_TRUE(path->m_Closed);
    for (SplineMesh* m : FindObjectsOfType<SplineMesh>()) EXPECT_NE(m->GetMesh(), nullptr) << m->DebugPath();

    // One second is simulated, 60 frames of 1/60 s, so the distance gained should equal the speed
    // itself. The starting distance has to be read before stepping.
    const float start = follower->GetDistance();
    Step(60, 1.f / 60);
    EXPECT_NEAR(follower->GetDistance(), start + follower->GetSpeed(), 1e-2f);

    // Held by reference, so it follows the capsule as frames pass, while the camera position below
    // is a copy taken at this moment.
    const Transform& runner = follower->GetTransform();
    const vec3 camera = FindObjectOfType<VirtualCamera>()->GetTransform().GetPosition();
    // The dot product measures the camera's offset along the capsule's heading, so below -4 means
    // more than four units behind.
    EXPECT_LT(glm::dot(camera - runner.GetPosition(), runner.Forward()), -4.f);  // behind it
    EXPECT_GT(camera.y, runner.GetPosition().y + 2.f);                          // and above

    // The finger goes 100 pixels to the right and is never lifted. The long wait keeps it held
    // while the 45 frames run.
    Input::Script().Down(0, {270, 300}).Wait().Move(0, {370, 300}).Wait().Wait(40);
    Step(45, 1.f / 60);
    EXPECT_GT(follower->GetOffset().x, 0.5f);
    const SplineSample on = follower->GetSample();
    // Projecting the capsule's distance from the sampled road point onto the road's right vector
    // must give back the sideways offset.
    EXPECT_NEAR(glm::dot(runner.GetPosition() - on.position, on.Right()), follower->GetOffset().x, 1e-3f);
    EXPECT_TRUE(m_Log.Errors().empty());
}

}  // namespace
