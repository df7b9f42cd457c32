// The coin bar: following a balance, counting to a reward, and its text.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "data/Local/PlayerData.h"
#include "economy/CurrencyBar.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/GameTestWorld.h"
#include "game/ui/UIBuild.h"

using namespace Vorlek;

namespace {

// Tests the coin bar in two ways. The table runs the stepping function alone, feeding each result
// back in and comparing the whole run of frames. The fixture after it builds a live bar, advances
// it with Step and reads the label. There the data type decides whether the bar follows a balance
// by itself or waits to be told an amount.
struct CatchUpCase {
    const char* name;
    std::int64_t from, to;
    float share;
    std::vector<std::int64_t> shown;  // successive frames
};

class CatchUpTest : public ::testing::TestWithParam<CatchUpCase> {};

TEST_P(CatchUpTest, EndsExactlyOnTheTarget) {
    const CatchUpCase& c = GetParam();
    std::int64_t v = c.from;
    std::vector<std::int64_t> shown;
    // Each frame starts from the value the last one gave, so rounding errors would add up here. In
    // the Rising case 5 is halfway to 10, half of the remaining 5 is 2.5 and counts as 3, giving
    // 8, then 9, then 10.
    for (std::size_t i = 0; i < c.shown.size(); ++i) shown.push_back(v = UI::CurrencyBar::CatchUpStep(v, c.to, c.share));
    EXPECT_EQ(shown, c.shown);
    if (v == c.to) {
        EXPECT_EQ(UI::CurrencyBar::CatchUpStep(v, c.to, c.share), c.to) << "and stays there";
    }
}

// As a float or double this value rounds up to 2^63, one more than the type can hold, so a step
// worked out in floating point has to be kept from overflowing on the way back.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, CatchUpTest,
    ::testing::Values(CatchUpCase{"Rising", 0, 10, 0.5f, {5, 8, 9, 10}}, CatchUpCase{"Falling", 10, 0, 0.5f, {5, 2, 1, 0}},
                      CatchUpCase{"FullShareNeverPassesTheTarget", 0, 10, 1.f, {10, 10}},
                      CatchUpCase{"ShareAboveOneIsOne", 7, 3, 4.f, {3}}, CatchUpCase{"ZeroShareJumps", 0, 500, 0.f, {500}},
                      CatchUpCase{"NegativeShareJumps", 500, 0, -1.f, {0}},
                      CatchUpCase{"TinyShareStillMoves", 0, 3, 0.01f, {1, 2, 3}},
                      CatchUpCase{"BeyondThirtyTwoBits", 0, 9'000'000'000, 0.5f, {4'500'000'000, 6'750'000'000, 7'875'000'000}},
                      CatchUpCase{"TheWholeRange", 0, kMax, 1.f, {kMax}}),
    [](const auto& param) { return std::string(param.param.name); });

class CurrencyBarTest : public gametest::GameTestWorld {
protected:
    // The bar is added while its object is off, so a test can choose the data type and the
    // balances before the bar first wakes.
    void SetUp() override {
        GameTestWorld::SetUp();
        World().GetScenes().CreateScene("Test");
        engine::GameObject* go = uigametest::MakeCentered("Bar", nullptr, {0, 0}, {300, 100});
        m_Text = go->AddComponent<engine::Text>();
        go->SetActive(false);
        m_Bar = go->AddComponent<UI::CurrencyBar>();
        m_Bar->m_CurrencyText = m_Text;
        m_Bar->m_PrettyValue = false;
        m_Bar->m_IncreaseSpeed = 0.5f;
    }
    std::string Shown() const { return m_Text->GetText(); }
    UI::CurrencyBar* m_Bar = nullptr;
    engine::Text* m_Text = nullptr;
};

TEST_F(CurrencyBarTest, TheBarFollowsTheBalanceItIsSetToWatch) {
    Player().m_Data.m_Currencies.m_Coin.m_Value = 40;
    Player().m_Data.m_InGameCurrencies.m_Coin.m_Value = 7;
    m_Bar->GetGameObject().SetActive(true);
    EXPECT_EQ(Shown(), "40") << "shown from the balance when it appears";
    Player().m_Data.m_Currencies.m_Coin.m_Value = 50;
    Step(4);
    EXPECT_EQ(Shown(), "50");
    m_Bar->m_DataType = Data::Local::PlayerDataType::TempData;
    Step(12);
    EXPECT_EQ(Shown(), "7") << "the level's coins";
    m_Bar->m_DataType = Data::Local::PlayerDataType::Specific;
    Player().m_Data.m_InGameCurrencies.m_Coin.m_Value = 99;
    Step(4);
    EXPECT_EQ(Shown(), "7") << "a specific bar shows what it is told";
}

TEST_F(CurrencyBarTest, CountingEndsExactlyOnTheTargetAfterItsTime) {
    m_Bar->m_DataType = Data::Local::PlayerDataType::Specific;
    m_Bar->m_IncreaseSpeed = 1;
    m_Bar->GetGameObject().SetActive(true);
    m_Bar->UpdateCurrency(100, 200);
    EXPECT_EQ(Shown(), "100");
    // At 0.02 s a frame, 25 frames are half of the one second, and the count gains 2 a frame,
    // which is the tolerance.
    Step(25);  // 0.5 s
    EXPECT_NEAR(m_Bar->GetShown(), 150, 2);
    Step(27);  // a little over 1 s
    EXPECT_EQ(Shown(), "200");
    EXPECT_TRUE(m_Bar->IsCounting()) << "it holds the target a little";
    Step(10);
    EXPECT_FALSE(m_Bar->IsCounting());
    EXPECT_EQ(Shown(), "200");
    // A float near nine billion moves in steps of 1024, so the last three digits would be lost if
    // the amount passed through one.
    m_Bar->UpdateCurrency(9'000'000'000, 9'000'000'123);
    Step(60);
    EXPECT_EQ(Shown(), "9000000123") << "64-bit amounts in full";
    m_Bar->m_IncreaseSpeed = 0;
    m_Bar->UpdateCurrency(5, 80);
    EXPECT_EQ(Shown(), "80") << "no speed: at once";
    EXPECT_FALSE(m_Bar->IsCounting());
}

TEST_F(CurrencyBarTest, ANewCountReplacesTheOneRunningAndTheCompactFormIsUsedWhenAsked) {
    m_Bar->m_DataType = Data::Local::PlayerDataType::Specific;
    m_Bar->m_IncreaseSpeed = 1;
    m_Bar->GetGameObject().SetActive(true);
    m_Bar->UpdateCurrency(0, 1000);
    // After 0.2 s the first count is still under way; if it were not dropped it would go on
    // writing values up to 1000.
    Step(10);
    m_Bar->UpdateCurrency(2000, 2500);
    Step(70);
    EXPECT_EQ(Shown(), "2500");
    m_Bar->m_PrettyValue = true;
    m_Bar->SetCurrencyText(2500);
    EXPECT_EQ(Shown(), "2.5K");
    m_Bar->SetCurrencyText(0);
    EXPECT_EQ(Shown(), "0");
}

}  // namespace
