// The fade step and the rect-transform move routine.
#include <gtest/gtest.h>

#include <memory>

#include "TestWorld.h"
#include "engine/core/Screen.h"
#include "engine/feedback/FeedbackFade.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/RectTransformMove.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// The players made by AddFade all drive the one CanvasGroup, so a test can set two of them against
// each other on the same alpha.
class FadeTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        panel = MakeObject("Panel");
        panel->AddComponent<Canvas>();
        group = panel->AddComponent<CanvasGroup>();
        image = panel->AddComponent<Image>();
    }
    // Gives each fade its own player, so players[i] belongs to the i-th call. The player owns the
    // step and the returned reference points at that same object. Initialize has already run by
    // then, so what a test changes through the reference must still count at the next Play.
    FeedbackFade& AddFade(const char* name, float from, float to, float duration) {
        GameObject* host = MakeObject(name);
        auto* player = host->AddComponent<FeedbackPlayer>();
        auto step = std::make_unique<FeedbackFade>();
        step->m_CanvasGroup = group;
        step->m_From = from;
        step->m_To = to;
        step->m_Duration = duration;
        auto& fade = static_cast<FeedbackFade&>(player->AddStep(std::move(step)));
        player->Initialize();
        players.push_back(player);
        return fade;
    }
    GameObject* panel = nullptr;
    CanvasGroup* group = nullptr;
    Image* image = nullptr;
    std::vector<FeedbackPlayer*> players;
};

// Five frames of 0.02 s are 0.1 s, half of the 0.2 s fade, hence alpha 0.5; ten frames complete
// it. The three extra frames show that nothing writes the alpha past the end.
TEST_F(FadeTest, AFadeRunsItsDurationAndEndsExactlyOnItsTarget) {
    AddFade("In", 0, 1, 0.2f);
    players[0]->Play();
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0);
    Step(5, 0.02f);
    EXPECT_NEAR(group->GetAlpha(), 0.5f, 1e-4f);
    Step(5, 0.02f);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 1);
    Step(3, 0.02f);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 1);
    players[0]->SetDirection(FeedbackDirection::Reversed);
    players[0]->Play();
    // Ten frames cover the 0.2 s and the eleventh leaves room for rounding.
    Step(11, 0.02f);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0) << "reversed it fades back";
}

TEST_F(FadeTest, AFadeOutThatInterruptsAFadeInStartsFromWhereItIsAndWins) {
    AddFade("In", 0, 1, 0.4f);
    FeedbackFade& out = AddFade("Out", 1, 0, 0.2f);
    // With this set, m_From = 1 is ignored and the fade begins at the alpha it finds.
    out.m_FromCurrent = true;
    players[0]->Play();
    Step(5, 0.02f);
    const float mid = group->GetAlpha();
    EXPECT_NEAR(mid, 0.25f, 1e-4f);
    players[1]->Play();
    EXPECT_FLOAT_EQ(group->GetAlpha(), mid) << "no jump to 1";
    Step(5, 0.02f);
    EXPECT_NEAR(group->GetAlpha(), mid * 0.5f, 1e-4f) << "the fade-in no longer pushes it up";
    // By now 20 frames, 0.4 s, have passed since the fade-in began, its whole duration, so a
    // fade-in still running would have ended near 1 instead of 0.
    Step(10, 0.02f);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0);
}

TEST_F(FadeTest, StoppingAnIdlePlayerLeavesAnotherPlayersFadeRunning) {
    AddFade("In", 0, 1, 0.2f);
    AddFade("Out", 1, 0, 0.2f);
    players[0]->Play();
    Step(2, 0.02f);
    // This player never played. Its Stop must not end a fade on the shared group that another
    // player started.
    players[1]->Stop();
    Step(10, 0.02f);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 1);
}

// Built by hand because AddFade would set m_CanvasGroup; here only m_Graphic is set. The fade may
// touch the alpha alone, so red stays 1.
TEST_F(FadeTest, AGraphicFadesItsOwnColourAlphaAndResetRestoresIt) {
    image->SetColor(Color(1, 0, 0, 0.8f));
    GameObject* host = MakeObject("Host");
    auto* player = host->AddComponent<FeedbackPlayer>();
    auto step = std::make_unique<FeedbackFade>();
    step->m_Graphic = image;
    step->m_From = 0.8f;
    step->m_To = 0;
    step->m_Duration = 0;
    player->AddStep(std::move(step));
    player->Initialize();
    player->Play();
    EXPECT_FLOAT_EQ(image->GetColor().a, 0) << "no duration: at once";
    EXPECT_FLOAT_EQ(image->GetColor().r, 1);
    player->ResetFeedbacks();
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.8f);
}

class RectMoveTest : public testkit::TestWorld {};

TEST_F(RectMoveTest, AMoveEndsExactlyOnItsTargetAndANewerMoveTakesOver) {
    Screen::SetSize(1080, 1920);
    GameObject* root = MakeObject("Canvas");
    root->AddComponent<Canvas>();
    GameObject* strip = MakeObject("Strip", &root->GetTransform());
    auto* rect = strip->AddComponent<RectTransform>();
    auto* host = root->AddComponent<Image>();
    host->StartRoutine(MoveRectTransform(rect, {0, 0}, {-1200, 0}, 0.2f));
    Step(5, 0.02f);
    EXPECT_NEAR(rect->GetAnchoredPosition().x, -600, 0.5f);
    // This move starts and ends at about -600, so any drift away from there could only come from
    // the first move still writing on its way to -1200.
    host->StartRoutine(MoveRectTransform(rect, rect->GetAnchoredPosition(), {-600, 0}, 0.2f));
    Step(20, 0.02f);
    EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().x, -600) << "the first move gave up at once";
    host->StartRoutine(MoveRectTransform(rect, {-600, 0}, {-617.3f, 3}, 0.05f));
    // Steps of 0.0123 s do not divide 0.05 s: four reach 0.0492 and the fifth 0.0615. The move
    // must therefore write its target itself at the end rather than rely on the last step.
    Step(10, 0.0123f);
    EXPECT_EQ(rect->GetAnchoredPosition(), vec2(-617.3f, 3)) << "exactly, not within a step";
}

}  // namespace
