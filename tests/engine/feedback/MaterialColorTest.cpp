// The material colour step.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/feedback/FeedbackMaterialColor.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serialize/AssetDatabase.h"

using namespace engine;

namespace {

// Compares channel by channel within 1e-4, since blended colours are not exact.
void ExpectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
    EXPECT_NEAR(got.a, want.a, 1e-4f);
}

// One cube whose renderer starts from a shared blue material, and one step that colours it red. No
// mode is set here, so the tests that leave it alone get the default, a flash.
class MaterialColorTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        auto mat = std::make_unique<Material>();
        mat->SetName("Blue");
        mat->SetColor("_BaseColor", blue);
        // The asset database takes ownership; the pointer stays for checking that the shared
        // material is never recoloured.
        shared = static_cast<Material*>(World().GetAssets().Adopt(std::move(mat)));
        GameObject* cube = MakeObject("Cube");
        renderer = cube->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(shared);
        player = MakeObject("Feedbacks")->AddComponent<FeedbackPlayer>();
        auto s = std::make_unique<FeedbackMaterialColor>();
        s->m_Renderer = renderer;
        s->m_Color = red;
        // Five frames of 0.02 s. The tests look one frame before or after that, not on the
        // boundary.
        s->m_FlashDuration = 0.1f;
        step = static_cast<FeedbackMaterialColor*>(&player->AddStep(std::move(s)));
        // The first Play initialises the step, after each test has set it up.
    }
    const Color blue{0, 0, 1, 1}, red{1, 0, 0, 1};
    Material* shared = nullptr;
    MeshRenderer* renderer = nullptr;
    FeedbackPlayer* player = nullptr;
    FeedbackMaterialColor* step = nullptr;
};

// Red still shows after 4 frames (0.08 s) and blue is back after 6 (0.12 s).
TEST_F(MaterialColorTest, AFlashShowsTheColourForItsDurationThenRestores) {
    player->Play();
    ExpectColor(step->ReadColor(), red);
    Step(4);
    ExpectColor(step->ReadColor(), red);
    Step(2);
    ExpectColor(step->ReadColor(), blue);
    ExpectColor(shared->GetColor("_BaseColor"), blue);  // the renderer's own copy changed, not the shared one
    EXPECT_TRUE(renderer->HasMaterialInstance());
}

TEST_F(MaterialColorTest, IntensityBlendsTowardsTheColourUnlessConstant) {
    step->m_Mode = ColorFeedbackMode::Set;
    player->Play({}, 0.25f);
    // A quarter of the way from blue to red: red 0.25, blue 1 - 0.25 = 0.75, alpha unchanged at 1.
    ExpectColor(step->ReadColor(), {0.25f, 0, 0.75f, 1});
    step->m_Timing.m_ConstantIntensity = true;
    player->Play({}, 0.25f);
    ExpectColor(step->ReadColor(), red);
}

// In this mode nothing puts the colour back by itself, even after 0.4 s. The first colour has to
// be remembered by the step, because by then the renderer shows red.
TEST_F(MaterialColorTest, SetStaysAndReversedOrResetGoesBackToTheFirstColour) {
    step->m_Mode = ColorFeedbackMode::Set;
    player->Play();
    Step(20);
    ExpectColor(step->ReadColor(), red);
    player->SetDirection(FeedbackDirection::Reversed);
    player->Play();
    ExpectColor(step->ReadColor(), blue);
    player->SetDirection(FeedbackDirection::Normal);
    player->Play();
    player->ResetFeedbacks();
    ExpectColor(step->ReadColor(), blue);
}

// Two frames are 0.04 s, so the flash is cut short both times. The restore must happen within the
// call, as no frame follows it. The second pass also needs the player enabled again, hence the
// last line of the loop.
TEST_F(MaterialColorTest, StoppingOrDisablingMidFlashRestoresTheColour) {
    for (int way = 0; way < 2; ++way) {
        player->Play();
        Step(2);
        if (way == 0) player->Stop();
        else player->SetEnabled(false);
        ExpectColor(step->ReadColor(), blue);
        player->SetEnabled(true);
    }
}

TEST_F(MaterialColorTest, APropertyBlockFlashLeavesEveryMaterialAlone) {
    step->m_UsePropertyBlock = true;
    player->Play();
    EXPECT_FALSE(renderer->HasMaterialInstance());
    MaterialPropertyBlock block;
    // Fetched again after the flash, since the local block holds only what was read into it.
    renderer->GetPropertyBlock(block);
    ExpectColor(block.GetColor("_BaseColor"), red);
    ExpectColor(shared->GetColor("_BaseColor"), blue);
    Step(6);
    renderer->GetPropertyBlock(block);
    ExpectColor(block.GetColor("_BaseColor"), blue);
}

// The second Play comes while the cube is still red. A step that took the current colour as its
// original at each play would leave it red for good.
TEST_F(MaterialColorTest, TwoFlashesInARowEndOnTheOriginalColour) {
    player->Play();
    Step(2);
    player->Play();  // restarts the flash; what it returns to is still the first colour
    Step(10);
    ExpectColor(step->ReadColor(), blue);
}

}  // namespace
