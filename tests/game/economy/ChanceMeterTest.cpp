// The chance meter: its zones, its texts, its two buttons and the collect button's delay.
#include <gtest/gtest.h>

#include "data/LocalVariables.h"
#include "data/Remote/RemoteVariables.h"
#include "economy/ChanceMeter.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTestWorld.h"
#include "game/ui/UIBuild.h"
#include "ui/CoreButton.h"

using namespace Vorlek;
using uigametest::MakeCentered;
using uigametest::MakeRect;

namespace {

// Builds a complete meter by hand and records what it pays out. Tests call Setup with a base
// reward, let frames pass or place the indicator themselves, then call the button handlers
// directly.
class ChanceMeterTest : public gametest::GameTestWorld {
protected:
    // A bar of five 200-unit zones (x2 x3 x5 x3 x2) across the middle of a 1080 x 1920 screen.
    void SetUp() override {
        GameTestWorld::SetUp();
        World().GetScenes().CreateScene("Test");
        engine::Screen::SetSize(1080, 1920);
        // The prototype type hides the meter's container, so the tests start from a type that
        // shows it.
        Data::LocalVariables::Instance()->m_ProductionType = Data::ProductionType::SoftLaunch;
        engine::GameObject* canvas = MakeRect("Canvas", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* go = MakeCentered("Meter", &canvas->GetTransform(), {0, 0}, {1000, 600});
        // The meter stays inactive while its references are filled in and is activated only after
        // the last one, so it never runs half wired.
        go->SetActive(false);
        m_Meter = go->AddComponent<UI::ChanceMeter>();
        engine::GameObject* container = MakeRect("Container", &go->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        m_Meter->m_Container = container;
        const int values[] = {2, 3, 5, 3, 2};
        for (int i = 0; i < 5; ++i) {
            // The centres are at -400, -200, 0, 200 and 400. With a width of 200 the zones touch
            // and cover -500 to 500 without a gap.
            engine::GameObject* zone = MakeCentered("Zone", &container->GetTransform(), {-400.f + 200.f * i, 0}, {200, 100});
            m_Meter->m_Multipliers.push_back({zone->GetComponent<engine::RectTransform>(), values[i]});
        }
        // The swing ends at 480 on both sides, 20 units inside the bar, so the indicator always
        // has a zone under it. It moves at height 100 while the zones reach only up to 50, so the
        // zone is found by x alone.
        m_Meter->m_StartPos = &MakeCentered("Start", &container->GetTransform(), {-480, 100}, {1, 1})->GetTransform();
        m_Meter->m_EndPos = &MakeCentered("End", &container->GetTransform(), {480, 100}, {1, 1})->GetTransform();
        m_Meter->m_Indicator = MakeCentered("Indicator", &container->GetTransform(), {-480, 100}, {40, 40})->GetComponent<engine::RectTransform>();
        auto button = [&](const char* name) {
            engine::GameObject* b = MakeCentered(name, &container->GetTransform(), {0, -200}, {300, 100});
            b->AddComponent<engine::Image>();
            return engine::Ref<Core::UI::CoreButton>(b->AddComponent<Core::UI::CoreButton>());
        };
        m_Meter->m_BtnClaim = button("Claim");
        m_Meter->m_BtnCollect = button("Collect");
        auto text = [&](const char* name) { return engine::Ref<engine::Text>(MakeCentered(name, &container->GetTransform(), {0, 0}, {200, 50})->AddComponent<engine::Text>()); };
        m_Meter->m_RewardMultiplierText = text("Multiplier");
        m_Meter->m_BonusRewardText = text("Bonus");
        m_Meter->m_RewardText = text("Reward");
        // Keeps the amounts as plain digits, so that texts such as \"+450\" can be compared
        // exactly.
        m_Meter->m_PrettyValue = false;
        go->SetActive(true);
        // Every payment is stored, which lets a test check the amount and also that nothing was
        // paid twice or through the wrong event.
        m_Meter->onRewardClaimed.Add([this](std::int64_t r) { m_Claimed.push_back(r); });
        m_Meter->onRewardCollected.Add([this](std::int64_t r) { m_Collected.push_back(r); });
        Step(1);
    }
    // Takes x from the middle of the bar. The screen is 1080 wide, so the middle lies at 540 and
    // -450 becomes 90; the height is left alone.
    void PutIndicatorAt(float x) {
        engine::Transform& t = m_Meter->m_Indicator->GetTransform();
        t.SetPosition(engine::vec3(540 + x, t.GetPosition().y, 0));
    }
    bool CollectShown() const { return m_Meter->m_BtnCollect->GetGameObject().IsActiveSelf(); }
    int Events(const char* name) const {
        int n = 0;
        for (const auto& e : m_Analytics->events) n += e.name == name;
        return n;
    }
    UI::ChanceMeter* m_Meter = nullptr;
    std::vector<std::int64_t> m_Claimed, m_Collected;
};

TEST_F(ChanceMeterTest, TheZoneUnderTheIndicatorSetsTheMultiplierAndTheBonus) {
    // The points fall in each zone once: -250 lies in -300 to -100 and gives 3, and 399 lies in
    // 300 to 500 and gives 2.
    for (auto [x, value] : {std::pair{-450.f, 2}, {-250.f, 3}, {-1.f, 5}, {150.f, 3}, {399.f, 2}}) {
        PutIndicatorAt(x);
        const UI::ChanceMeter::Multiplier* zone = m_Meter->FindZoneUnderIndicator();
        ASSERT_NE(zone, nullptr) << x;
        EXPECT_EQ(zone->m_Value, value) << x;
    }
    PutIndicatorAt(520);
    EXPECT_EQ(m_Meter->FindZoneUnderIndicator(), nullptr) << "beyond the bar";

    m_Meter->Setup(150);
    EXPECT_EQ(m_Meter->m_RewardText->GetText(), "+150");
    // The swing itself has to reach a zone of 3 within 200 frames, or 4 seconds at 0.02 s a frame.
    // The texts then follow the selection: 150 * 3 = 450.
    ASSERT_TRUE(StepUntil([&] { return m_Meter->m_SelectedMultiplyValue == 3; }, 200));
    EXPECT_EQ(m_Meter->m_RewardMultiplierText->GetText(), "3");
    EXPECT_EQ(m_Meter->m_BonusRewardText->GetText(), "+450");
    EXPECT_EQ(m_Meter->GetBonusReward(), 450);
}

TEST_F(ChanceMeterTest, ClaimingStopsTheSwingAndClaimsTheBonusOnce) {
    m_Meter->Setup(100);
    ASSERT_TRUE(StepUntil([&] { return m_Meter->m_SelectedMultiplyValue == 5; }, 200));
    m_Meter->OnBtnClickRewardClaim();
    const engine::vec3 frozen = m_Meter->m_Indicator->GetTransform().GetPosition();
    // Thirty more frames would move a running indicator, so an unchanged position proves that the
    // swing has stopped.
    Step(30);
    EXPECT_EQ(m_Meter->m_Indicator->GetTransform().GetPosition(), frozen);
    EXPECT_FALSE(m_Meter->m_IsWorking);
    EXPECT_EQ(m_Meter->m_BonusRewardText->GetText(), "+500") << "the last zone stays selected";
    EXPECT_EQ(m_Claimed, std::vector<std::int64_t>{500});
    EXPECT_FALSE(m_Meter->m_BtnClaim->IsInteractable());
    // Calling the handlers directly goes past the disabled button, so the meter itself has to
    // refuse a second reward. The refused taps are not reported to analytics either.
    m_Meter->OnBtnClickRewardClaim();
    m_Meter->OnBtnClickRewardCollect();
    EXPECT_EQ(m_Claimed.size(), 1u) << "a reward is given once";
    EXPECT_TRUE(m_Collected.empty());
    EXPECT_EQ(Events("btn_rewardcalim_tapped"), 1);
    EXPECT_EQ(Events("btn_rewardcollect_tapped"), 0);
}

TEST_F(ChanceMeterTest, CollectingGivesTheBaseRewardAfterTheButtonsDelay) {
    // Must be set before Setup, which starts the delay. At 0.02 s a frame the checks fall at 0.9 s
    // and 1.1 s, five frames to either side of the one second.
    Remote().m_Parameters.m_BtnCollectShowDelay = 1;
    m_Meter->Setup(120);
    EXPECT_FALSE(CollectShown());
    Step(45);  // 0.9 s
    EXPECT_FALSE(CollectShown());
    Step(10);
    EXPECT_TRUE(CollectShown());
    m_Meter->OnBtnClickRewardCollect();
    EXPECT_EQ(m_Collected, std::vector<std::int64_t>{120}) << "the base, never the multiplied reward";
    EXPECT_TRUE(m_Claimed.empty());
    EXPECT_EQ(Events("btn_rewardcollect_tapped"), 1);
    // The next level's meter starts afresh.
    m_Meter->Setup(80);
    EXPECT_FALSE(CollectShown());
    EXPECT_TRUE(m_Meter->m_BtnCollect->IsInteractable());
    // The handler does not depend on the button being visible: it pays 80 although the delay has
    // only just begun.
    m_Meter->OnBtnClickRewardCollect();
    EXPECT_EQ(m_Collected.back(), 80);
}

TEST_F(ChanceMeterTest, AHugeRemoteDelayIsClampedSoTheCollectButtonAlwaysComes) {
    // NaN fails every ordered comparison, so the two bounds below also catch a NaN that gets
    // through the clamp.
    for (float delay : {1e9f, -5.f, std::numeric_limits<float>::quiet_NaN()}) {
        Remote().m_Parameters.m_BtnCollectShowDelay = delay;
        EXPECT_GE(UI::ChanceMeter::CollectShowDelay(), 0.f);
        EXPECT_LE(UI::ChanceMeter::CollectShowDelay(), UI::ChanceMeter::kMaxCollectDelay);
    }
    // The loop left NaN in the setting, so the huge delay is put back before Setup. The wait then
    // allows the longest delay in frames plus five to spare.
    Remote().m_Parameters.m_BtnCollectShowDelay = 1e9f;
    m_Meter->Setup(10);
    ASSERT_TRUE(StepUntil([&] { return CollectShown(); }, static_cast<int>(UI::ChanceMeter::kMaxCollectDelay / 0.02f) + 5));
}

TEST_F(ChanceMeterTest, ThePrototypeHidesTheMeter) {
    Data::LocalVariables::Instance()->m_ProductionType = Data::ProductionType::Prototype;
    m_Meter->Setup(10);
    EXPECT_FALSE(m_Meter->m_Container->IsActiveSelf());
    // The type is looked at on every Setup, so a container hidden once is shown again when the
    // type changes.
    Data::LocalVariables::Instance()->m_ProductionType = Data::ProductionType::Launch;
    m_Meter->Setup(10);
    EXPECT_TRUE(m_Meter->m_Container->IsActiveSelf());
}

TEST_F(ChanceMeterTest, TheBonusSaturatesInsteadOfWrapping) {
    // Half the maximum times 5 is about 2.5 times what an int64 can hold. Signed overflow is
    // undefined in C++, so the limit has to be handled without relying on a wrapped product.
    m_Meter->Setup(std::numeric_limits<std::int64_t>::max() / 2);
    // Set by hand, with no frame in between, so the swing cannot select another zone before the
    // bonus is read.
    m_Meter->m_SelectedMultiplyValue = 5;
    EXPECT_EQ(m_Meter->GetBonusReward(), std::numeric_limits<std::int64_t>::max());
}

}  // namespace
