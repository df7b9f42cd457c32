/*
 * Builds small scenes and checks the pixels they produce: culling, where a colour comes from,
 * blend shapes, lighting, sky, fog and labels. MakeCamera, Unlit and Shape set a scene up, then
 * Draw renders one frame and copies it into the fixture's pixel buffer. At, Centre and CountLit
 * read that buffer, so a change to the scene shows in them after another Draw, not before. The
 * last two tests call Step instead, because window events and requested screenshots are handled as
 * the world runs its frames.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "RenderWindowFixture.h"
#include "engine/core/Register.h"
#include "engine/core/Screen.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextLabel.h"
#include "engine/serialize/AssetDatabase.h"

using namespace engine;
using testkit::Channel;

namespace {

/// Lets the scene's fog off while its camera renders and puts it back afterwards.
class FogOffWhileRendering : public Behaviour {
    RS_CLASS(FogOffWhileRendering, Behaviour)
public:
    std::vector<std::string> calls;
    bool saved = false;
    void OnPreRender() override {
        calls.push_back("pre");
        // Read before the next line turns fog off; the other way round, OnPostRender would restore
        // false and the scene would lose its fog for good.
        saved = RenderSettings::IsFogEnabled();
        RenderSettings::SetFogEnabled(false);
    }
    void OnPostRender() override {
        calls.push_back("post");
        RenderSettings::SetFogEnabled(saved);
    }
};

class LowMemoryListener : public Behaviour {
    RS_CLASS(LowMemoryListener, Behaviour)
public:
    int heard = 0;
    void OnLowMemory() override { ++heard; }
};

}  // namespace

RS_REGISTER(FogOffWhileRendering, "FogOffWhileRendering") {}
RS_REGISTER(LowMemoryListener, "LowMemoryListener") {}

namespace {

class RenderPixelTest : public testkit::RenderWindowTest {
protected:
    // The asset database takes ownership through Adopt, so the returned pointer is not for the
    // caller to delete. The counter makes names differ within a test (Unlit1, Unlit2), and the
    // prefix stays "Unlit" whatever shader is asked for.
    Material* Unlit(const Color& c, ShaderKind shader = ShaderKind::Unlit) {
        auto m = std::make_unique<Material>();
        m->SetName("Unlit" + std::to_string(++m_Materials));
        m->m_Shader = shader;
        m->SetColor("_BaseColor", c);
        return static_cast<Material*>(World().GetAssets().Adopt(std::move(m)));
    }
    // The material is set as the shared one, so several shapes given the same pointer change
    // colour together until one of them asks for its own through GetMaterial.
    MeshRenderer* Shape(PrimitiveType type, Material* material, const vec3& position = vec3(0), const vec3& euler = vec3(0)) {
        GameObject* go = MakeObject("Shape");
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetEulerAngles(euler);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetPrimitive(type);
        r->SetSharedMaterial(material);
        return r;
    }
    // Starts from 0 in each test, since googletest builds a new fixture object for each.
    int m_Materials = 0;
};

TEST_F(RenderPixelTest, OnlyTheOutsideOfASurfaceIsDrawn) {
    MakeCamera();
    MeshRenderer* quad = Shape(PrimitiveType::Quad, Unlit({1, 0, 0, 1}));
    quad->GetTransform().SetLocalScale(vec3(3));
    Draw();
    EXPECT_EQ(Centre().r, 255) << "a quad faces a camera looking along +z";
    quad->GetTransform().SetEulerAngles({0, 180, 0});
    Draw();
    EXPECT_TRUE(Centre().IsBlack()) << "its back is culled";
    // GetMaterial gives this renderer its own copy, so the flag is set there and not on the shared
    // material. The quad is still turned away, which makes the flag the one difference from the
    // black frame before.
    quad->GetMaterial()->m_DoubleSided = true;
    Draw();
    EXPECT_EQ(Centre().r, 255) << "unless the material is double-sided";
}

TEST_F(RenderPixelTest, ColoursComeFromTheBlockThenTheInstanceThenTheSharedMaterial) {
    MakeCamera();
    Material* white = Unlit(Color::White());
    MeshRenderer* left = Shape(PrimitiveType::Cube, white, {-1, 0, 0});
    MeshRenderer* right = Shape(PrimitiveType::Cube, white, {1, 0, 0});
    // Reads columns 39 and 89 of the middle row, one inside each cube. It looks at the last frame
    // read back, so it must be called after Draw.
    auto sample = [this] { return std::pair{At(kSize / 2 - 25, kSize / 2), At(kSize / 2 + 25, kSize / 2)}; };

    // Changed after both cubes were given the material and before either has a copy, so both must
    // turn blue. Once the right cube has called GetMaterial below, a change here would no longer
    // reach it.
    white->SetColor("_BaseColor", {0, 0, 1, 1});
    Draw();
    EXPECT_EQ(sample().first.b, 255);
    EXPECT_EQ(sample().second.b, 255);

    right->GetMaterial()->SetColor("_BaseColor", {0, 1, 0, 1});
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", {1, 0, 0, 1});
    // The left cube still uses the blue shared material underneath, so red can come from the block
    // alone.
    left->SetPropertyBlock(block);
    Draw();
    const auto [l, r] = sample();
    EXPECT_EQ((std::array{l.r, l.g, l.b}), (std::array{255, 0, 0})) << "the block wins on the left";
    EXPECT_EQ((std::array{r.r, r.g, r.b}), (std::array{0, 255, 0})) << "the right cube draws its own copy";
}

TEST_F(RenderPixelTest, TheBlendShapeAddsVisibleBulk) {
    MakeCamera({0, 0, -4});
    MeshRenderer* limb = Shape(PrimitiveType::Capsule, Unlit(Color::White()));
    limb->GetTransform().SetLocalScale({0.2f, 0.6f, 0.2f});
    limb->m_BlendShapeBulk = 0.15f;
    Draw();
    const int thin = CountLit();
    limb->SetBlendShapeWeight(0, 100);
    Draw();
    const int bulky = CountLit();
    // Guards the ratio below: with an empty first frame, thin would be 0 and a single lit pixel
    // would be enough to pass.
    EXPECT_GT(thin, 100);
    EXPECT_GT(bulky, thin * 3 / 2) << "weight 100 more than doubles the width of a thin limb";
}

TEST_F(RenderPixelTest, TheLightShinesAlongItsForwardAxis) {
    MakeCamera({0, 0, -4});
    Material* lit = Unlit(Color::White(), ShaderKind::Lit);
    Shape(PrimitiveType::Sphere, lit)->GetTransform().SetLocalScale(vec3(2));
    GameObject* sun = MakeObject("Sun");
    // A yaw of 90 degrees turns the forward axis from +z to +x.
    sun->GetTransform().SetEulerAngles({0, 90, 0});  // travelling along +x: lights the left side
    sun->AddComponent<Light>()->m_Intensity = 1;
    auto* settings = MakeObject("Settings")->AddComponent<RenderSettings>();
    // Ambient 0.1 comes to about 26 of 255 on a white surface, which is why the unlit side is
    // allowed up to 40.
    settings->m_AmbientLight = {0.1f, 0.1f, 0.1f, 1};
    Draw();
    const auto left = At(kSize / 2 - 25, kSize / 2), right = At(kSize / 2 + 25, kSize / 2);
    EXPECT_GT(left.r, 180);
    EXPECT_LT(right.r, 40) << "the far side gets the ambient light only";
}

TEST_F(RenderPixelTest, TheFillShaderSwitchesColourAtThePercentage) {
    MakeCamera();
    Material* fill = Unlit({0, 1, 0, 1}, ShaderKind::Fill);
    fill->SetColor("_EmptyColor", {1, 0, 0, 1});
    fill->SetFloat("_FillAxis", 0);  // along x, in the quad's own space (-0.5 .. 0.5)
    // Zero is the middle of the quad, not an empty bar: the axis runs from -0.5 to 0.5, so the
    // left half shows the base colour and the right half the empty one.
    fill->SetFloat("_Percent", 0);
    MeshRenderer* bar = Shape(PrimitiveType::Quad, fill);
    bar->GetTransform().SetLocalScale({3, 1, 1});
    auto* settings = MakeObject("Settings")->AddComponent<RenderSettings>();
    settings->m_AmbientLight = Color::White();  // lit by ambient alone: colours come out as authored
    Draw();
    EXPECT_EQ(At(kSize / 2 - 20, kSize / 2).g, 255);
    EXPECT_EQ(At(kSize / 2 + 20, kSize / 2).r, 255);
    MaterialPropertyBlock full;
    // 0.5 is the right-hand edge in the quad's own space, so the fill colour now covers the sample
    // that was red. The value comes from a block, which shows that blocks override floats as well
    // as colours.
    full.SetFloat("_Percent", 0.5f);
    bar->SetPropertyBlock(full);
    Draw();
    EXPECT_EQ(At(kSize / 2 + 20, kSize / 2).g, 255) << "a full bar";
}

struct SkyCase {
    float intensity, saturation;
    Color expected;  // what the top of the screen shows
};

// Takes the window and helpers from the render fixture and one SkyCase per run from googletest.
class SkyTest : public RenderPixelTest, public ::testing::WithParamInterface<SkyCase> {};

TEST_P(SkyTest, TheTopOfTheScreenShowsTheTopColour) {
    const SkyCase& c = GetParam();
    Camera* cam = MakeCamera({0, 0, 0});
    cam->m_ClearFlags = CameraClear::Sky;
    auto* settings = MakeObject("Settings")->AddComponent<RenderSettings>();
    Material* sky = Unlit(Color::White(), ShaderKind::Sky);
    sky->SetColor("_TopColor", {0.2f, 0.4f, 1.0f, 1});
    sky->SetColor("_BottomColor", {1.0f, 0.8f, 0.6f, 1});
    sky->SetFloat("_Intensity", c.intensity);
    sky->SetFloat("_Saturation", c.saturation);
    sky->SetFloat("_GradientHeight", 0.3f);
    settings->m_SkyMaterial = sky;
    Draw();
    const auto top = At(kSize / 2, 0), bottom = At(kSize / 2, kSize - 1);
    // Channel rounds to the nearest byte: 0.2 gives 51, and the grey 0.4086 gives 104. The
    // tolerance of 2 leaves room for rounding on the way to the screen.
    EXPECT_NEAR(top.r, Channel(c.expected.r), 2);
    EXPECT_NEAR(top.g, Channel(c.expected.g), 2);
    EXPECT_NEAR(top.b, Channel(c.expected.b), 2);
    // Holds with saturation 0 as well: the bottom colour's grey is 0.299 + 0.587 * 0.8 + 0.114 *
    // 0.6 = 0.837, against 0.4086 at the top.
    EXPECT_GT(bottom.r, top.r) << "below the horizon: the warm bottom colour";
}

// Grey of (0.2, 0.4, 1.0): 0.299 * 0.2 + 0.587 * 0.4 + 0.114 = 0.4086.
INSTANTIATE_TEST_SUITE_P(IntensityAndSaturation, SkyTest,
                         ::testing::Values(SkyCase{1, 1, {0.2f, 0.4f, 1.0f}}, SkyCase{0.5f, 1, {0.1f, 0.2f, 0.5f}},
                                           SkyCase{1, 0, {0.4086f, 0.4086f, 0.4086f}}));

TEST_F(RenderPixelTest, ACameraCanDrawWithoutTheFogAndPutsItBack) {
    Camera* cam = MakeCamera({0, 0, -40});
    // Scaled to 10, the cube reaches 5 units towards the camera, so its front face lies at z -5,
    // 35 units from the camera at z -40.
    Shape(PrimitiveType::Cube, Unlit({1, 0, 0, 1}))->GetTransform().SetLocalScale(vec3(10));
    auto* settings = MakeObject("Settings")->AddComponent<RenderSettings>();
    settings->m_Fog = true;
    settings->m_FogColor = {0, 0, 1, 1};
    settings->m_FogStart = 1;
    settings->m_FogEnd = 10;
    Draw();
    EXPECT_EQ(Centre().b, 255) << "35 units away, past the fog's end";
    EXPECT_EQ(Centre().r, 0);

    // Sits on the camera's own object, as the hooks are for the camera that renders. Added after
    // the first Draw, so its call list covers the later frames alone.
    auto* hook = cam->GetGameObject().AddComponent<FogOffWhileRendering>();
    Draw();
    EXPECT_EQ(Centre().r, 255) << "drawn without fog";
    // Checked on the component although the hook went through the static functions: both must
    // reach the same setting.
    EXPECT_TRUE(settings->m_Fog) << "and the fog is back on afterwards";
    EXPECT_EQ(hook->calls, (std::vector<std::string>{"pre", "post"}));
    hook->SetEnabled(false);
    Draw();
    EXPECT_EQ(hook->calls.size(), 2u) << "a disabled behaviour hears nothing";
}

TEST_F(RenderPixelTest, LabelsDrawTheirTextFacingTheCamera) {
    Camera* cam = MakeCamera({0, 0, -5});
    GameObject* go = MakeObject("Label");
    auto* label = go->AddComponent<TextLabel>();
    label->m_FontSize = 1.5f;
    Draw();
    EXPECT_EQ(CountLit(), 0) << "no text, nothing drawn";
    label->SetText("88");
    Draw();
    // Kept as the yardstick for the turned label, so the checks below need no exact glyph size.
    const int facing = CountLit();
    EXPECT_GT(facing, 150);
    EXPECT_TRUE(At(kSize / 2 - 40, kSize / 2).IsBlack()) << "centred: the edges stay clear";
    // Turned away: a camera-facing label still shows; one lying in its plane does not (seen edge on).
    go->GetTransform().SetEulerAngles({0, 90, 0});
    Draw();
    // The slack is a tenth of the facing count in whole pixels, for example 20 for 205 lit pixels.
    EXPECT_NEAR(CountLit(), facing, facing / 10);
    // From here the label uses its object's own rotation, the 90 degree yaw set above, and is seen
    // edge on.
    label->m_FaceCamera = false;
    Draw();
    EXPECT_LT(CountLit(), facing / 10);
    (void)cam;
}

TEST_F(RenderPixelTest, WindowSizeEventsAndLowMemory) {
    m_Window->SetSize(200, 300);
    EXPECT_EQ(m_Window->GetWidth(), 200);
    EXPECT_EQ(m_Window->GetHeight(), 300);
    EXPECT_EQ(Screen::GetWidth(), 200);
    EXPECT_EQ(Screen::GetHeight(), 300);

    auto* listener = MakeObject("Listener")->AddComponent<LowMemoryListener>();
    int users = 0;
    // Declared first and captured by reference, because the callback needs an id that
    // AddEventListener returns only once the callback has been handed over.
    int id = 0;
    id = m_Window->AddEventListener([&](const SDL_Event& e) {
        // Other events arrive here too, such as the low-memory one below, and must not be counted.
        if (e.type != SDL_USEREVENT) return;
        ++users;
        m_Window->RemoveEventListener(id);  // leaving while being called is allowed
    });
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    // SDL copies the event into its queue, so one struct can be pushed twice. The second copy is
    // there to show that the listener is gone by the time it is handled.
    SDL_PushEvent(&user);
    SDL_PushEvent(&user);
    SDL_Event low{};
    low.type = SDL_APP_LOWMEMORY;
    SDL_PushEvent(&low);
    Step();
    EXPECT_EQ(users, 1) << "removed after the first event";
    EXPECT_EQ(listener->heard, 1);
}

TEST_F(RenderPixelTest, AScreenshotIsTheFrameAsPng) {
    MakeCamera();
    Shape(PrimitiveType::Cube, Unlit({1, 1, 0, 1}));
    const std::string path = ::testing::TempDir() + "/render_shot.png";
    // A picture left by an earlier run would make the "not yet" check fail.
    std::remove(path.c_str());
    // Two frames ahead of the current count: after one Step the file must be absent, after the
    // second it must exist.
    m_Window->RequestScreenshot(path, static_cast<long>(World().GetTime().frameCount) + 2);
    Step();
    EXPECT_FALSE(std::ifstream(path).good()) << "not yet";
    Step();
    std::ifstream png(path, std::ios::binary);
    ASSERT_TRUE(png.good());
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file starts with a non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    const std::string notAFolder = ::testing::TempDir() + "/render_not_a_folder";
    // An ordinary file takes the place of the folder, so no path below it can be created, whatever
    // rights the user running the tests has.
    std::ofstream(notAFolder) << "x";
    // Both messages are announced before the save that causes them, one from the window and one
    // from the PNG writer.
    ExpectError("could not write " + notAFolder + "/shot.png", 1);
    ExpectError("PNG " + notAFolder + "/shot.png: cannot write the file", 1);
    EXPECT_FALSE(m_Window->SaveScreenshot(notAFolder + "/shot.png")) << "a write that fails says so";
}

}  // namespace
