// The reward burst: its two callbacks, its timing, short pools and overlapping requests.
#include <gtest/gtest.h>

#include <memory>

#include "core/Managers/EventManager.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "economy/RewardAnimator.h"
#include "engine/core/SceneManager.h"
#include "engine/feedback/FeedbackObjectPool.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/input/Input.h"
#include "engine/serialize/TemplateLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTestWorld.h"
#include "game/ui/UIBuild.h"

using namespace Vorlek;
using Plugins::RewardAnimator::RewardAnimator;
using uigametest::MakeCentered;
using uigametest::RecordingStep;

namespace {

// Drives the coin burst in a test world and watches it through its callbacks and through two
// recording steps, one played as a coin scatters and one as it lands. Make wires an animator with
// its pool, points, label and feedback players, and switches it on last. Most tests then call
// StartAnim and advance frames until a callback or a recording step shows the result. m_Spawned
// and m_Landed point at the steps of the animator made last, so a test that needs a second one
// destroys the first.
class RewardAnimatorTest : public gametest::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        World().GetScenes().CreateScene("Test");
        MakeObject("Bus")->AddComponent<Managers::EventManager>();  // coins earned are announced on it
        World().GetTemplates().RegisterTemplateText("TestCoin", R"({"name": "TestCoin", "components": [{"type": "RectTransform"}, {"type": "Image"}]})");
    }
    /// An animator with a pool of `poolSize` coins under it, a spawn point and a target.
    RewardAnimator* Make(int poolSize) {
        engine::GameObject* root = MakeCentered("Reward", nullptr, {0, 0}, {10, 10});
        // Off until the end of Make, so nothing in the animator runs while its pool, points and
        // feedbacks are still unset.
        root->SetActive(false);
        auto* animator = root->AddComponent<RewardAnimator>();
        animator->m_SpawnPoint = MakeCentered("Spawn", &root->GetTransform(), {0, 0}, {10, 10});
        animator->m_TargetPoint = MakeCentered("Target", &root->GetTransform(), {300, 600}, {10, 10});
        engine::GameObject* poolObject = MakeCentered("Coins", &root->GetTransform(), {0, 0}, {10, 10});
        poolObject->SetActive(false);
        auto* pool = poolObject->AddComponent<engine::FeedbackObjectPool>();
        pool->m_Template = engine::TemplateRef("TestCoin");
        pool->m_PoolSize = poolSize;
        poolObject->SetActive(true);
        animator->m_Pool = pool;
        animator->m_CurrencyAmountText = MakeCentered("Amount", &root->GetTransform(), {0, 0}, {300, 100})->AddComponent<engine::Text>();
        animator->m_PrettyValue = false;
        auto* spawn = MakeObject("SpawnFeedback", &root->GetTransform())->AddComponent<engine::FeedbackPlayer>();
        // The player takes ownership of the step; the pointer kept here is borrowed and ends with
        // the animator's objects. AddStep returns the base type, hence the cast, which holds
        // because a RecordingStep was just passed in.
        m_Spawned = static_cast<RecordingStep*>(&spawn->AddStep(std::make_unique<RecordingStep>()));
        animator->m_SpawnFeedbacks = spawn;
        auto* reach = MakeObject("ReachFeedback", &root->GetTransform())->AddComponent<engine::FeedbackPlayer>();
        m_Landed = static_cast<RecordingStep*>(&reach->AddStep(std::make_unique<RecordingStep>()));
        animator->m_ReachTargetFeedback = reach;
        root->SetActive(true);
        return animator;
    }
    int ActiveCoins(RewardAnimator* a) const {
        int n = 0;
        // A pool entry may be empty, so it is tested before it is asked; the resulting bool adds 0
        // or 1.
        for (const auto& coin : a->m_Pool->GetObjects()) n += coin && coin->IsActiveSelf();
        return n;
    }
    RecordingStep* m_Spawned = nullptr;
    RecordingStep* m_Landed = nullptr;
};

TEST_F(RewardAnimatorTest, OneStartAndOneCompletionWhateverThePoolSize) {
    // With a pool of 0 there is nothing to land, yet the completion must still come, or whoever
    // waits for it would hang.
    for (int size : {0, 1, 20}) {
        SCOPED_TRACE("pool of " + std::to_string(size));
        RewardAnimator* animator = Make(size);
        // ActiveCoins cannot return -1, so a 0 below proves that the completion callback took the
        // count.
        int starts = 0, completions = 0, activeAtCompletion = -1;
        ASSERT_TRUE(animator->StartAnim([&] { ++starts; }, [&] {
            ++completions;
            activeAtCompletion = ActiveCoins(animator);
        }));
        ASSERT_TRUE(StepUntil([&] { return completions > 0; }, 600));
        // Ten more frames give a second, unwanted completion the time to show.
        Step(10);
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(activeAtCompletion, 0) << "every coin is back in the pool when it completes";
        EXPECT_EQ(m_Landed->Plays(), size);
        EXPECT_FALSE(animator->IsAnimating());
        DestroyNow(&animator->GetGameObject());
    }
}

TEST_F(RewardAnimatorTest, CoinsStartOneAfterAnotherAndTheStartCallComesWithTheFirst) {
    RewardAnimator* animator = Make(20);
    double startedAt = -1;
    animator->StartAnim([&] { startedAt = engine::Time::TimeSinceStart(); }, {});
    Step(1);
    ASSERT_TRUE(StepUntil([&] { return m_Spawned->Plays() == 20; }, 100));
    EXPECT_NEAR(m_Spawned->times.front(), startedAt, 1e-9) << "the first coin scatters at once, with the start call";
    // The tolerance is one frame of 0.02 s and a hair, as a coin can start on the frame after its
    // due time.
    EXPECT_NEAR(m_Spawned->times.back() - m_Spawned->times.front(), 0.38, 0.021) << "19 staggers of 0.02 s";
}

TEST_F(RewardAnimatorTest, ABurstGoesOnWithoutTheCoinsThePoolCannotGive) {
    RewardAnimator* animator = Make(3);
    animator->m_Pool->GetObjects()[0]->SetActive(true);  // two in use elsewhere
    animator->m_Pool->GetObjects()[1]->SetActive(true);
    int completions = 0;
    animator->StartAnim({}, [&] { ++completions; });
    ASSERT_TRUE(StepUntil([&] { return completions > 0; }, 600));
    // Three coins less the two switched on by hand leave one to fly and land.
    EXPECT_EQ(m_Landed->Plays(), 1);
}

TEST_F(RewardAnimatorTest, ASecondBurstWhileOneRunsIsIgnored) {
    RewardAnimator* animator = Make(5);
    int first = 0, second = 0;
    EXPECT_TRUE(animator->StartAnim({}, [&] { ++first; }));
    Step(2);
    EXPECT_FALSE(animator->StartAnim({}, [&] { ++second; }));
    ASSERT_TRUE(StepUntil([&] { return first > 0; }, 600));
    // Long enough for a second burst that was queued instead of refused to show itself.
    Step(30);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(m_Landed->Plays(), 5);
    EXPECT_TRUE(animator->StartAnim({}, [&] { ++second; })) << "once it is done, a new burst starts";
}

TEST_F(RewardAnimatorTest, TheCounterCountsTheLevelsCoinsAndReadsZeroForNone) {
    Player().m_Data.m_InGameCurrencies.m_Coin.m_Value = 0;
    RewardAnimator* animator = Make(1);
    EXPECT_EQ(animator->m_CurrencyAmountText->GetText(), "") << "empty until the count starts";
    Step(80);
    EXPECT_EQ(animator->m_CurrencyAmountText->GetText(), "$0");
    // The first animator goes before the balance changes, so one counter at a time is at work.
    DestroyNow(&animator->GetGameObject());
    Player().m_Data.m_InGameCurrencies.m_Coin.m_Value = 150;
    animator = Make(1);
    Step(120);
    EXPECT_EQ(animator->m_CurrencyAmountText->GetText(), "$150");
}

TEST_F(RewardAnimatorTest, TheTestKeyWorksInDebugModeOnly) {
    RewardAnimator* animator = Make(2);
    // The order matters: the ignored press leaves the animator idle, whereas the accepted one
    // leaves a burst running that would fail the check for debug off.
    for (bool debug : {false, true}) {
        Remote().m_Parameters.m_IsDebug = debug;
        const std::int64_t before = Player().GetInGameCoin();
        engine::Input::Script().Press(engine::Key::A);
        Step(2);
        EXPECT_EQ(Player().GetInGameCoin() - before, debug ? 250 : 0);
        EXPECT_EQ(animator->IsAnimating(), debug);
    }
}

}  // namespace
