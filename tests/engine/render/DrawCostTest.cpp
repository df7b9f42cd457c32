// What the renderer saves: shared draws for renderers of one mesh and state, coarser meshes for
// small round shapes, many copies in one call; and that the picture stays the same for it.
#include <gtest/gtest.h>

#include <array>

#include "RenderWindowFixture.h"
#include "engine/render/InstancedMeshRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextLabel.h"
#include "engine/serialize/AssetDatabase.h"

using namespace engine;

namespace {

/// Materials and shapes for a fixture of either kind (with or without a window made for it).
template <class Base>
class WithShapes : public Base {
protected:
    // Ownership of the material passes to the world's asset database through Adopt(), so the
    // returned raw pointer is only borrowed and tests never delete it. World() is reached through
    // this-> because the base class is a template parameter, and an unqualified call would not
    // find it.
    Material* MakeMaterial(const std::string& name, ShaderKind shader, const Color& color) {
        auto m = std::make_unique<Material>();
        m->SetName(name);
        m->m_Shader = shader;
        m->SetColor("_BaseColor", color);
        return static_cast<Material*>(this->World().GetAssets().Adopt(std::move(m)));
    }
    MeshRenderer* MakeShape(PrimitiveType type, Material* material, const vec3& position, const vec3& scale = vec3(1)) {
        GameObject* go = this->MakeObject("Shape");
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetPrimitive(type);
        r->SetSharedMaterial(material);
        return r;
    }
};

// The block can be a local because the renderer keeps its own copy of what it is given. The colour
// overrides _BaseColor for this one renderer and leaves its material shared, which is what lets
// differently coloured renderers still fall into one draw.
void SetBlockColor(MeshRenderer* r, const Color& c) {
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", c);
    r->SetPropertyBlock(block);
}

class DrawCostTest : public WithShapes<testkit::RenderWindowTest> {
protected:
    // Hands out a reference into the renderer, so a figure to be compared across two draws must
    // first be copied into a local.
    const Renderer::Stats& Stats() const { return Renderer::Get()->GetStats(); }
    // Both settings are plain bools filled in by position, so swapping the arguments would still
    // compile. The first is instancing, the second the choice of coarser meshes.
    void Use(bool instancing, bool levelOfDetail) { Renderer::Get()->SetSettings({instancing, levelOfDetail}); }

    /// Pixels whose largest channel difference from `before` exceeds `tolerance`.
    int CountChanged(const std::vector<std::uint8_t>& before, int tolerance) const {
        int n = 0;
        // Walks whole four-byte pixels and leaves the fourth channel out of the comparison.
        // `before` is indexed with the same offsets and not checked, so it must come from a
        // picture at least as large as the current one.
        for (std::size_t i = 0; i + 3 < m_Pixels.size(); i += 4) {
            int d = 0;
            // The bytes are widened to int before subtracting, so a drop counts as much as a rise:
            // 10 against 40 gives a difference of 30, not a wrapped value.
            for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(m_Pixels[i + c]) - int(before[i + c])));
            n += d > tolerance;
        }
        return n;
    }
};

TEST_F(DrawCostTest, RenderersOfOneMeshAndStateShareOneDrawWhateverTheirColoursAndBulk) {
    MakeCamera({0, 0, -12});
    Material* lit = MakeMaterial("Lit", ShaderKind::Unlit, Color::White());
    std::vector<MeshRenderer*> cubes;
    for (int i = 0; i < 30; ++i) {
        // Six columns at x = -2.5 to 2.5 and five rows at y = -2 to 2; i / 6 is meant to be an
        // integer division. Cube 14 lands at (-0.5, 0) and cube 15 at (0.5, 0), the two that are
        // sampled below.
        MeshRenderer* r = MakeShape(PrimitiveType::Cube, lit, {static_cast<float>(i % 6) - 2.5f, static_cast<float>(i / 6) - 2.f, 0},
                                    vec3(0.6f));
        SetBlockColor(r, Color(static_cast<float>(i % 2), static_cast<float>(1 - i % 2), 0));
        // Weights run from 0 to 87, inside the 0 to 100 range, so clamping makes no two of them
        // equal and every cube brings its own value to the shared draw.
        r->SetBlendShapeWeight(0, static_cast<float>(i * 3));
        cubes.push_back(r);
    }
    Draw();
    EXPECT_EQ(Stats().drawCalls, 1);
    EXPECT_EQ(Stats().instances, 30);
    // Cubes 14 and 15 sit either side of the centre: one green, one red, from the same draw.
    const auto green = At(kSize / 2 - 5, kSize / 2), red = At(kSize / 2 + 5, kSize / 2);
    EXPECT_EQ((std::array{red.r, red.g}), (std::array{255, 0}));
    EXPECT_EQ((std::array{green.r, green.g}), (std::array{0, 255}));

    Material* twoSided = MakeMaterial("TwoSided", ShaderKind::Unlit, Color::White());
    twoSided->m_DoubleSided = true;
    // Only cube 0 changes material, so 29 cubes still share a draw. The two-sided cube and the
    // quad, which uses the old material but another mesh, add one each: three in all.
    cubes[0]->SetSharedMaterial(twoSided);
    MakeShape(PrimitiveType::Quad, lit, {0, 3, 0});
    Draw();
    EXPECT_EQ(Stats().drawCalls, 3) << "another state and another mesh: a draw each";

    // Coarser meshes stay enabled, so instancing is the only thing that changes. The count becomes
    // 30 cubes plus the quad.
    Use(false, true);
    Draw();
    EXPECT_EQ(Stats().drawCalls, 31) << "without instancing every renderer draws alone";
}

TEST_F(DrawCostTest, ThePictureStaysTheSameWithoutInstancingOrDetailLevels) {
    MakeCamera({0, 1, -9});
    auto* settings = MakeObject("Settings")->AddComponent<RenderSettings>();
    settings->m_Fog = true;
    settings->m_FogStart = 5;
    settings->m_FogEnd = 40;
    settings->m_FogColor = {0.6f, 0.7f, 0.9f, 1};
    settings->m_AmbientLight = {0.3f, 0.3f, 0.35f, 1};
    GameObject* sun = MakeObject("Sun");
    sun->GetTransform().SetEulerAngles({40, -30, 0});
    sun->AddComponent<Light>();

    Material* lit = MakeMaterial("Lit", ShaderKind::Lit, Color::White());
    const PrimitiveType round[] = {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder, PrimitiveType::Cube};
    // Rows stand at z = 0 to 20, that is 9 to 29 units in front of the camera along its axis, and
    // x + z shifts the shape from row to row. Near and far copies of the same shapes are needed
    // for coarser variants to come into play, and the depth also varies the fog between its start
    // at 5 and its end at 40.
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 6; ++x) {
            MeshRenderer* r = MakeShape(round[(x + z) % 4], lit, {(static_cast<float>(x) - 2.5f) * 1.6f, 0, static_cast<float>(z) * 4.f},
                                        vec3(0.5f + 0.1f * static_cast<float>(x)));
            SetBlockColor(r, Color(static_cast<float>(x) / 5.f, 0.5f, static_cast<float>(z) / 5.f));
            r->SetBlendShapeWeight(0, static_cast<float>(x * 20));
        }
    Material* fill = MakeMaterial("Fill", ShaderKind::Fill, {0, 1, 0, 1});
    fill->SetFloat("_FillAxis", 0);
    fill->SetFloat("_Percent", 0.1f);
    MakeShape(PrimitiveType::Quad, fill, {0, 2.5f, 0}, {4, 0.5f, 1});
    Material* sheet = MakeMaterial("Sheet", ShaderKind::VerticalFog, Color::White());
    sheet->SetColor("Color_58E0201D", {1, 1, 1, 1});
    MakeShape(PrimitiveType::Quad, sheet, {1, 0, 6}, {6, 6, 1});
    Material* glass = MakeMaterial("Glass", ShaderKind::Unlit, {1, 0.3f, 0.2f, 0.5f});
    glass->m_Transparent = true;
    glass->m_DoubleSided = true;
    // The two glass quads overlap on screen and are added nearest first. Their blended area
    // depends on drawing order, so a path that ordered them differently would show up in the pixel
    // comparison.
    MakeShape(PrimitiveType::Quad, glass, {-1.5f, 0.5f, 2}, vec3(2));
    MakeShape(PrimitiveType::Quad, glass, {-1, 0.8f, 3}, vec3(2));

    Draw();
    // A copy is needed because the next Draw() replaces m_Pixels; the triangle and draw counts are
    // copied for the same reason.
    const std::vector<std::uint8_t> full = m_Pixels;
    const long triangles = Stats().triangles;
    const int draws = Stats().drawCalls;
    // Guards the comparisons that follow: two black pictures would also be identical. With 128
    // pixels a side at least 2049 of 16384 must be lit.
    EXPECT_GT(CountLit(), kSize * kSize / 8);

    Use(false, true);
    Draw();
    EXPECT_EQ(CountChanged(full, 1), 0) << "one draw per renderer paints the same pixels";
    EXPECT_GT(Stats().drawCalls, draws * 3);

    // Instancing is back on and only the coarser meshes are off, so the growth in triangles comes
    // from round shapes that were simplified in the first picture.
    Use(true, false);
    Draw();
    EXPECT_GT(Stats().triangles, triangles * 2) << "the far round shapes were drawn coarser";
    // Coarser outlines may shift slightly, so differences up to 24 are ignored and fewer than 81
    // pixels (16384 / 200, rounded down) may exceed that.
    EXPECT_LT(CountChanged(full, 24), kSize * kSize / 200) << "only a few outline pixels move";
}

TEST_F(DrawCostTest, SeeThroughObjectsBlendFarthestFirstAlsoWithinOneDraw) {
    MakeCamera({0, 0, -5});
    Material* glass = MakeMaterial("Glass", ShaderKind::Unlit, {1, 1, 1, 0.5f});
    glass->m_Transparent = true;
    // Added nearest first; drawn blue over green over red.
    SetBlockColor(MakeShape(PrimitiveType::Quad, glass, {0, 0, 0}, vec3(3)), {0, 0, 1, 0.5f});
    SetBlockColor(MakeShape(PrimitiveType::Quad, glass, {0, 0, 1}, vec3(3)), {0, 1, 0, 0.5f});
    SetBlockColor(MakeShape(PrimitiveType::Quad, glass, {0, 0, 2}, vec3(3)), {1, 0, 0, 0.5f});
    // Working from the back over black: red leaves 128 in its channel, green halves that to 64 and
    // adds 128 of its own, blue halves both again. The result is about (32, 64, 128), and any
    // other order would move these values between channels.
    Draw();
    EXPECT_EQ(Stats().drawCalls, 1) << "neighbours in the order share the draw";
    const auto c = Centre();
    EXPECT_NEAR(c.r, 32, 3);
    EXPECT_NEAR(c.g, 64, 3);
    EXPECT_NEAR(c.b, 128, 3);
}

TEST_F(DrawCostTest, AnInstancedRendererDrawsAllItsCopiesInOneCall) {
    MakeCamera({0, 0, -5});
    GameObject* go = MakeObject("Sparks");
    auto* sparks = go->AddComponent<InstancedMeshRenderer>();
    sparks->SetPrimitive(PrimitiveType::Quad);
    sparks->m_Material = MakeMaterial("Spark", ShaderKind::Unlit, Color::White());
    sparks->m_FaceCamera = true;
    const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        // Turned away from the camera: only facing it makes them show.
        const mat4 m = glm::translate(mat4(1), vec3(static_cast<float>(i - 1) * 1.2f, 0, 0)) * glm::mat4_cast(EulerToQuat({0, 180, 0})) *
                       glm::scale(mat4(1), vec3(0.8f));
        // The matrix applies right to left: the quad is shrunk to 0.8, turned about its own
        // centre, then moved to x = -1.2, 0 or 1.2. Translating before turning would swap the
        // outer two and so their colours.
        sparks->AddInstance(m, colors[i]);
    }
    Draw();
    EXPECT_EQ(Stats().drawCalls, 1);
    EXPECT_EQ(Stats().instances, 3);
    const int step = 20;  // 1.2 units at 5 units away in a 128-pixel, 60-degree view
    // One unit covers about 22 pixels at this distance, so the right quad spans roughly 18 to 35
    // pixels from the centre and a sample at 20 falls on it.
    EXPECT_EQ(At(kSize / 2 - step, kSize / 2).r, 255);
    EXPECT_EQ(Centre().g, 255);
    EXPECT_EQ(At(kSize / 2 + step, kSize / 2).b, 255);

    // Column 3 of a glm matrix holds the translation, and adding 0 to its w keeps the matrix
    // affine. The copies are edited in place, so culling has to follow their current transforms.
    // The culled count is 1 because it counts the renderer, not its three copies.
    for (auto& copy : sparks->GetInstances()) copy.transform[3] += vec4(0, 50, 0, 0);
    Draw();
    EXPECT_EQ(Stats().drawCalls, 0) << "all out of view";
    EXPECT_EQ(Stats().culled, 1);
}

/// The renderer on an OpenGL ES 3.0 context, as phones and WebGL 2 give it.
class OpenGlEsTest : public WithShapes<testkit::TestWorld> {};

// This fixture opens its own window because the context kind has to be chosen in the options. The
// window must exist before the Renderer system is added, since building shaders needs a current
// context.
TEST_F(OpenGlEsTest, EveryShaderBuildsAndDraws) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    WindowOptions options;
    options.width = options.height = 96;
    options.vsync = false;
    options.multisample = false;
    options.openGlEs = true;
    std::string error;
    Window* window = Window::Open(World(), options, &error);
    ASSERT_NE(window, nullptr) << error;
    World().AddSystem<Renderer>();
    ASSERT_TRUE(Renderer::Get()->IsReady());

    GameObject* cam = MakeObject("Camera");
    cam->GetTransform().SetPosition({0, 0, -5});
    cam->AddComponent<Camera>()->m_ClearFlags = CameraClear::Sky;
    auto* settings = MakeObject("Settings")->AddComponent<RenderSettings>();
    settings->m_Fog = true;
    settings->m_SkyMaterial = MakeMaterial("Sky", ShaderKind::Sky, Color::White());
    MakeObject("Sun")->AddComponent<Light>();
    MakeShape(PrimitiveType::Sphere, MakeMaterial("Lit", ShaderKind::Lit, {1, 0.5f, 0, 1}), {-1, 0, 0});
    MakeShape(PrimitiveType::Quad, MakeMaterial("Fill", ShaderKind::Fill, {0, 1, 0, 1}), {1, 0, 0});
    MakeShape(PrimitiveType::Cube, MakeMaterial("Unlit", ShaderKind::Unlit, {0, 0, 1, 1}), {0, 1, 0}, vec3(0.5f));
    MakeShape(PrimitiveType::Quad, MakeMaterial("Sheet", ShaderKind::VerticalFog, Color::White()), {0, 0, 1}, vec3(4));
    MakeObject("Label")->AddComponent<TextLabel>()->SetText("12");
    Renderer::Get()->Render();
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(window->ReadPixels(pixels));
    // Byte offset of the pixel at column 48, row 48 in a 96-wide picture with four bytes each:
    // 4656 * 4 = 18624. The three channel bytes are added as ints, so the sum cannot wrap.
    const std::size_t centre = (48 * 96 + 48) * 4;
    EXPECT_GT(pixels[centre] + pixels[centre + 1] + pixels[centre + 2], 30);
    // The four shapes have different materials and cannot share a draw, so reaching five also
    // takes the label or the sky.
    EXPECT_GE(Renderer::Get()->GetStats().drawCalls, 5);
}

}  // namespace
