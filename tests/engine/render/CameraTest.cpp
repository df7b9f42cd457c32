/*
 * Checks how cameras map between world and screen, and which camera, light and fog settings count
 * as the current ones. The projection tests rely on the fixed screen size from SetUp; the
 * selection tests add, disable or deactivate candidates and ask again after each change, so the
 * answer has to follow the world's present state.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {

class CameraTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Puts the screen centre at (270, 480), the values the tests below measure from.
        Screen::SetSize(540, 960);
    }
    Camera* MakeCamera(const std::string& name, const vec3& position, const vec3& euler = vec3(0)) {
        GameObject* go = MakeObject(name);
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, ScreenPointsFollowTheWorldAxes) {
    Camera* cam = MakeCamera("Cam", {0, 0, -10});
    const struct {
        vec3 world;
        float x, y;  // expected side of the screen centre: -1, 0, +1
    } cases[] = {{{0, 0, 0}, 0, 0}, {{3, 0, 0}, 1, 0}, {{-3, 0, 0}, -1, 0}, {{0, 3, 0}, 0, 1}, {{0, -3, 0}, 0, -1}};
    for (const auto& c : cases) {
        const vec3 s = cam->WorldToScreenPoint(c.world);
        // The z of a screen point is the distance along the view: the camera stands at z -10 and
        // the points lie at z 0, hence 10.
        EXPECT_NEAR(s.z, 10.f, 1e-4f);
        // Multiplying the offset by the expected sign lets one check serve both sides: for the
        // point at x -3, dx is negative and dx * -1 must exceed 10 pixels.
        const float dx = s.x - 270.f, dy = s.y - 480.f;
        if (c.x == 0) EXPECT_NEAR(dx, 0.f, 1e-3f);
        else EXPECT_GT(dx * c.x, 10.f) << "x right on screen";
        if (c.y == 0) EXPECT_NEAR(dy, 0.f, 1e-3f);
        else EXPECT_GT(dy * c.y, 10.f) << "y up from the bottom";
    }
    // A yawed camera: +90 turns its view from +z to +x.
    Camera* side = MakeCamera("Side", {0, 0, 0}, {0, 90, 0});
    EXPECT_NEAR(side->WorldToScreenPoint({5, 0, 0}).x, 270.f, 1e-3f);
    EXPECT_GT(side->WorldToScreenPoint({5, 0, -2}).x, 270.f) << "world -z is on the right when looking along +x";
}

TEST_F(CameraTest, ScreenToWorldAndRaysInvertWorldToScreen) {
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera(ortho ? "Ortho" : "Persp", {1, 2, -8}, {10, 15, 0});
        cam->m_Orthographic = ortho;
        const vec3 world(2.f, 1.f, 3.f);
        const vec3 screen = cam->WorldToScreenPoint(world);
        // The depth in screen.z is what makes the way back unique; x and y alone give only a ray,
        // as tested below.
        const vec3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::distance(back, world), 0.f, 1e-3f) << (ortho ? "orthographic" : "perspective");
        vec3 origin, direction;
        cam->ScreenPointToRay(vec2(screen), origin, direction);
        const vec3 toPoint = glm::normalize(world - origin);
        EXPECT_NEAR(glm::dot(toPoint, direction), 1.f, 1e-4f) << "the ray passes through the point";
    }
}

// The tag wins even with the highest depth, 9 against 1 and 5. A disabled camera is passed over,
// tag or not, and the choice falls back to the lowest depth.
TEST_F(CameraTest, MainCameraIsTheTaggedOneElseTheLowestDepth) {
    EXPECT_EQ(Camera::GetMain(), nullptr);
    Camera* ui = MakeCamera("UI", vec3(0));
    ui->m_Depth = 5;
    Camera* world = MakeCamera("World", vec3(0));
    world->m_Depth = 1;
    EXPECT_EQ(Camera::GetMain(), world);
    Camera* tagged = MakeCamera("Main", vec3(0));
    tagged->GetGameObject().SetTag("MainCamera");
    tagged->m_Depth = 9;
    EXPECT_EQ(Camera::GetMain(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::GetMain(), world);
}

TEST_F(CameraTest, FogSwitchAndMainLightFollowTheActiveScene) {
    EXPECT_FALSE(RenderSettings::IsFogEnabled());
    RenderSettings::SetFogEnabled(true);  // nothing to switch: no effect, no crash
    EXPECT_FALSE(RenderSettings::IsFogEnabled());

    Scene* first = World().GetScenes().CreateScene("First");
    World().GetScenes().SetActive(first);
    auto* firstSettings = MakeObject("Settings")->AddComponent<RenderSettings>();
    firstSettings->m_Fog = true;
    Scene* level = World().GetScenes().CreateScene("Level");
    // The level becomes active before its settings are made, so that they belong to it. Its fog
    // starts off, and the first scene's fog, still on, must not show through.
    World().GetScenes().SetActive(level);
    auto* levelSettings = MakeObject("Level Settings")->AddComponent<RenderSettings>();
    EXPECT_EQ(RenderSettings::GetActive(), levelSettings);
    EXPECT_FALSE(RenderSettings::IsFogEnabled());
    RenderSettings::SetFogEnabled(true);
    EXPECT_TRUE(levelSettings->m_Fog);
    // With the active scene's settings inactive, those of the other scene take over.
    levelSettings->GetGameObject().SetActive(false);
    EXPECT_EQ(RenderSettings::GetActive(), firstSettings);

    auto* dim = MakeObject("Dim")->AddComponent<Light>();
    dim->m_Intensity = 0.3f;
    auto* sun = MakeObject("Sun")->AddComponent<Light>();
    sun->m_Intensity = 1.2f;
    EXPECT_EQ(Light::GetMain(), sun) << "the brightest light lights the scene";
    // A disabled light drops out, so the weaker one at 0.3 becomes the main light.
    sun->SetEnabled(false);
    EXPECT_EQ(Light::GetMain(), dim);
}

}  // namespace
