/*
 * Checks which value a mesh renderer finally draws with when several sources could supply it: a
 * property block, its own material copy, the shared material, or the skinned renderer it is a part
 * of. The fixture creates shared materials in the asset database and cubes that use them, and the
 * tests read the outcome through the renderer's GetRender... calls, not from the material. The
 * remaining tests cover defaults for missing properties, the blend shape range, and loading
 * materials and renderers from JSON, where faulty values must be reported by name.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

class MaterialTest : public testkit::TestWorld {
protected:
    // The asset database owns the material from here on; tests hold a borrowed pointer and compare
    // it by address to tell the shared material from a renderer's copy.
    Material* Shared(const std::string& name, const Color& base) {
        auto m = std::make_unique<Material>();
        m->SetName(name);
        m->SetColor("_BaseColor", base);
        return static_cast<Material*>(World().GetAssets().Adopt(std::move(m)));
    }
    // Within this fixture and its tests the name Renderer means this helper and hides the engine
    // class of the same name, which would have to be written engine::Renderer.
    MeshRenderer* Renderer(const std::string& name, Material* shared) {
        auto* r = MakeObject(name)->AddComponent<MeshRenderer>();
        r->SetPrimitive(PrimitiveType::Cube);
        r->SetSharedMaterial(shared);
        return r;
    }
    // The fallback is transparent black, which no test here expects as a base colour, so a value
    // that failed to resolve cannot pass for a correct one.
    static Color Base(const MeshRenderer& r) { return r.GetRenderColor("_BaseColor", Color::Clear()); }
};

const Color kGrey{0.5f, 0.5f, 0.5f, 1}, kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

TEST_F(MaterialTest, AnInstanceChangesOneRendererTheSharedMaterialChangesAll) {
    Material* shared = Shared("Platform", kGrey);
    MeshRenderer* a = Renderer("A", shared);
    MeshRenderer* b = Renderer("B", shared);

    // GetMaterial() has a side effect: the first call gives the renderer a private copy and later
    // calls return that copy. GetSharedMaterial() still returns the original afterwards, so code
    // that only wants to read should use that one.
    Material* own = a->GetMaterial();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->GetName(), "Platform (Instance)");
    EXPECT_EQ(a->GetMaterial(), own) << "made once, on the first call";
    own->SetColor("_BaseColor", kRed);
    EXPECT_EQ(Base(*a), kRed);
    EXPECT_EQ(Base(*b), kGrey);
    EXPECT_EQ(shared->GetColor("_BaseColor"), kGrey);

    shared->SetColor("_BaseColor", kBlue);
    EXPECT_EQ(Base(*b), kBlue) << "b draws the shared material";
    EXPECT_EQ(Base(*a), kRed) << "a keeps its own copy";
    EXPECT_EQ(a->GetSharedMaterial(), shared);

    // Assigning a shared material drops the private copy even when it is the same material as
    // before. `own` must not be used after this line.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->HasMaterialInstance());
    EXPECT_EQ(Base(*a), kBlue);
}

TEST_F(MaterialTest, APropertyBlockOverridesOnlyWhatItHolds) {
    Material* shared = Shared("Gate", kGrey);
    shared->SetFloat("_Percent", 0.25f);
    MeshRenderer* r = Renderer("Frame", shared);
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", kGreen);
    r->SetPropertyBlock(block);
    block.SetColor("_BaseColor", kRed);  // the renderer keeps its own copy
    EXPECT_EQ(Base(*r), kGreen);
    EXPECT_FLOAT_EQ(r->GetRenderFloat("_Percent", 0), 0.25f) << "not in the block: the material's value";
    EXPECT_EQ(shared->GetColor("_BaseColor"), kGrey) << "a block never touches the material";
    r->ClearPropertyBlock();
    EXPECT_EQ(Base(*r), kGrey);
}

TEST_F(MaterialTest, MissingPropertiesReadAsZeroAndRenderersWithoutMaterialsDrawWhite) {
    // _BaseColor is the one property checked as present from the start. Reading an absent property
    // gives zero and does not create it; only setting it makes HasProperty() true.
    Material m;
    EXPECT_TRUE(m.HasProperty("_BaseColor")) << "every material starts white";
    EXPECT_FALSE(m.HasProperty("_SnowNormalScale"));
    EXPECT_EQ(m.GetColor("_TopColor"), Color::Clear());
    EXPECT_EQ(m.GetFloat("_SnowNormalScale"), 0.f);
    m.SetFloat("_SnowNormalScale", 1.5f);
    EXPECT_TRUE(m.HasProperty("_SnowNormalScale"));
    auto* r = MakeObject()->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->GetSharedMaterial(), nullptr);
    EXPECT_EQ(Base(*r), Color::White());
    // The renderer has no material, so GetMaterial() has to make a copy of the default. Handing
    // out the default itself would turn every other renderer without a material red.
    r->GetMaterial()->SetColor("_BaseColor", kRed);
    EXPECT_EQ(Material::GetDefault().GetColor("_BaseColor"), Color::White()) << "the default material stays white";
}

TEST_F(MaterialTest, LoadsFromContentWithNamedProperties) {
    // Two separate reports are expected from one asset: a bad colour must not stop the loader from
    // going on to the floats. Each message joins the field name and the property key.
    ExpectError("Broken.asset.json: Broken: m_Colors_BaseColor", 1);
    ExpectError("Broken.asset.json: Broken: m_Floats_Percent", 1);
    // The colours use both accepted notations, a hex string and an array of four numbers.
    World().GetAssets().RegisterAssetText("Sky", R"({ "type": "Material", "m_Shader": "Sky",
        "m_Colors": { "_TopColor": "#FF0000", "_BottomColor": [0, 0, 1, 1] }, "m_Floats": { "_Intensity": 0.5 } })");
    World().GetAssets().RegisterAssetText("Broken", R"({ "type": "Material", "m_Colors": { "_BaseColor": 3 }, "m_Floats": { "_Percent": "x" } })");
    auto* sky = World().GetAssets().Load<Material>("Sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->m_Shader, ShaderKind::Sky);
    EXPECT_EQ(sky->GetColor("_TopColor"), kRed);
    EXPECT_EQ(sky->GetColor("_BottomColor"), kBlue);
    EXPECT_FLOAT_EQ(sky->GetFloat("_Intensity"), 0.5f);
    // Emptied so that the two checks below can only be met by messages from loading the broken
    // asset.
    m_Log.Clear();
    World().GetAssets().Load<Material>("Broken");
    EXPECT_TRUE(m_Log.Contains("_BaseColor")) << "the faulty colour is reported by name";
    EXPECT_TRUE(m_Log.Contains("_Percent"));
}

TEST_F(MaterialTest, BlendShapeWeightStaysWithinRange) {
    auto* r = MakeObject()->AddComponent<MeshRenderer>();
    r->m_BlendShapeBulk = 0.1f;
    const struct {
        float set, expected;
    } cases[] = {{50, 50}, {150, 100}, {-20, 0}, {100, 100}, {0, 0}};
    for (const auto& c : cases) {
        r->SetBlendShapeWeight(0, c.set);
        EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), c.expected) << c.set;
        // The bulk is the clamped weight as a fraction of 100, times the renderer's own bulk. A
        // set value of 150 is stored as 100 and gives 0.1, while 50 gives 0.05.
        EXPECT_FLOAT_EQ(r->GetRenderBulk(), c.expected / 100.f * 0.1f) << c.set;
    }
    // Only shape 0 exists. Another index is logged and ignored, and reading it back gives 0.
    r->SetBlendShapeWeight(1, 40);
    EXPECT_TRUE(m_Log.Contains("blend shape 1 does not exist"));
    EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(1), 0.f);
}

TEST_F(MaterialTest, PartsOfASkinnedRendererDrawWithItsMaterialBlockAndWeight) {
    Material* blue = Shared("Blue", kBlue);
    GameObject* figure = MakeObject("Figure");
    auto* skin = figure->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMaterial(blue);
    auto* arm = MakeObject("Arm", &figure->GetTransform())->AddComponent<MeshRenderer>();
    auto* head = MakeObject("Head", &figure->GetTransform())->AddComponent<MeshRenderer>();
    arm->m_BlendShapeBulk = 0.05f;
    head->m_BlendShapeBulk = 0;
    // From here the parts take material, block and weight from the skinned renderer, while each
    // keeps its own m_BlendShapeBulk. With a weight of 80 the arm gets 0.8 * 0.05 = 0.04 and the
    // head, whose bulk is 0, stays at 0.
    skin->AddPart(*arm);
    skin->AddPart(*head);

    skin->SetBlendShapeWeight(0, 80);
    EXPECT_FLOAT_EQ(arm->GetRenderBulk(), 0.04f) << "the figure's weight, the part's own bulk";
    EXPECT_FLOAT_EQ(head->GetRenderBulk(), 0.f);
    EXPECT_EQ(Base(*arm), kBlue);

    skin->GetMaterial()->SetColor("_BaseColor", kRed);  // the figure's own copy: every part follows
    EXPECT_EQ(Base(*arm), kRed);
    EXPECT_EQ(Base(*head), kRed);
    EXPECT_EQ(blue->GetColor("_BaseColor"), kBlue);
    EXPECT_EQ(&arm->GetFillSpace(), &figure->GetTransform()) << "a fill runs over the whole figure";

    MaterialPropertyBlock hurt;
    hurt.SetFloat("_Percent", -1.f);
    skin->SetPropertyBlock(hurt);
    // The fallback of 1 differs from the -1 in the block, so the check fails if the block does not
    // reach the part.
    EXPECT_FLOAT_EQ(head->GetRenderFloat("_Percent", 1), -1.f);

    skin->RemovePart(*head);
    // The head never had a material of its own, so once released it falls back to the white
    // default.
    EXPECT_EQ(Base(*head), Color::White()) << "a part let go draws on its own again";
    EXPECT_FLOAT_EQ(head->GetRenderBulk(), 0.f);
}

TEST_F(MaterialTest, ContentNamesPrimitivesAndBadNamesAreReported) {
    ExpectError("no primitive mesh named \"cone\"", 1);
    World().GetScenes().RegisterSceneText("Props", R"({ "objects": [
        { "name": "Ball", "components": [ { "type": "MeshRenderer", "m_Mesh": "Sphere",
            "m_PropertyBlock": { "m_Colors": { "_BaseColor": "#00FF00" } }, "m_BlendShapeWeight": 30 } ] },
        { "name": "Cone", "components": [ { "type": "MeshRenderer", "m_Mesh": "cone" } ] } ] })");
    ASSERT_NE(World().GetScenes().LoadNow("Props", LoadSceneMode::Single), nullptr);
    const auto renderers = FindObjectsOfType<MeshRenderer>();
    // The cone's renderer is still created although its mesh name is unknown; a bad name costs the
    // mesh, not the component. The next line relies on the ball, listed first in the scene, also
    // being found first.
    ASSERT_EQ(renderers.size(), 2u);
    MeshRenderer* ball = renderers[0];
    EXPECT_EQ(ball->GetMesh(), GetPrimitiveMesh(PrimitiveType::Sphere));
    EXPECT_EQ(Base(*ball), kGreen);
    EXPECT_FLOAT_EQ(ball->GetBlendShapeWeight(0), 30.f);
    EXPECT_TRUE(m_Log.Contains("Cone: no primitive mesh named \"cone\""));
}

}  // namespace
