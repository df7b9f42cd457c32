// Upgrade buttons: their three looks, their texts and the purchase they report.
#include <gtest/gtest.h>

#include "ExpectedErrors.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "economy/IncrementalManager.h"
#include "economy/PropertyBtn.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTestWorld.h"
#include "game/ui/UIBuild.h"
#include "ui/CoreButton.h"

using namespace Vorlek;
using uigametest::MakeCentered;

namespace {

// Exercises an upgrade button against a real IncrementalManager holding one property of three
// levels. SetUp puts the property in the remote data, starts the manager, then builds the button
// with its state objects and labels and switches it on. The tests set coins, tap with OnClick and
// read back the looks, texts, level index and recorded analytics events. A button that does not
// follow every frame has to be given UpdateState after coins are changed from outside.
class UpgradeButtonTest : public gametest::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        World().GetScenes().CreateScene("Test");
        IncrementalIdle::IncrementalProperty test;
        test.m_Id = "Test";
        // Each pair is the price of reaching a level and the value there. The first step costs 100
        // and gains 1.25 - 1 = 0.25, the second costs 1500 and gains 0.5, so the whole ladder
        // costs 1600.
        test.m_Values = {{0, 1.f}, {100, 1.25f}, {1500, 1.75f}};
        Remote().m_IncrementalData.m_List = {test};
        // Saved progress is dropped before Init, so that the property starts at index 0.
        Player().m_Data.m_IncrementalData.m_Data.clear();
        m_Upgrades = MakeObject("Upgrades")->AddComponent<IncrementalIdle::IncrementalManager>();
        m_Upgrades->Init();

        engine::GameObject* root = MakeObject("Canvas");
        root->AddComponent<engine::RectTransform>();
        engine::GameObject* go = MakeCentered("Upgrade", &root->GetTransform(), {0, 0}, {200, 300});
        go->AddComponent<engine::Image>();
        auto* core = go->AddComponent<Core::UI::CoreButton>();
        // Off while the button is added and wired, because its references and property id must be
        // in place before it first runs.
        go->SetActive(false);
        m_Button = go->AddComponent<UI::IncrementalPropertyButton>();
        m_Button->m_Btn = core;
        m_Button->m_PropertyId = "Test";
        // The addresses are looped over, not the values, so that the assignment reaches the
        // button's own fields.
        for (auto* state : {&m_Button->m_ValidState, &m_Button->m_InValidState, &m_Button->m_FreeState, &m_Button->m_MaxState})
            *state = MakeCentered("State", &go->GetTransform(), {0, 0}, {10, 10});
        auto label = [&](const char* name) {
            auto* text = MakeCentered(name, &go->GetTransform(), {0, 0}, {100, 40})->AddComponent<engine::Text>();
            return engine::Ref<engine::Text>(text);
        };
        m_Button->m_CostTexts = {label("Cost"), label("Cost2")};
        m_Button->m_ValueTexts = {label("Value")};
        m_Button->m_LevelTexts = {label("Level")};
        go->SetActive(true);
        Step(1);  // the first frame refreshes a button that does not follow every frame
    }
    std::string Cost() const { return m_Button->m_CostTexts[0]->GetText(); }
    std::string Value() const { return m_Button->m_ValueTexts[0]->GetText(); }
    std::string Level() const { return m_Button->m_LevelTexts[0]->GetText(); }
    bool Shows(const engine::Ref<engine::GameObject>& state) const { return state->IsActiveSelf(); }
    bool Tappable() const { return m_Button->m_Btn->IsInteractable(); }
    int UpgradeEvents() const {
        int n = 0;
        // && binds tighter than +=, so each matching event adds 1; the name ends in the property
        // id.
        for (const auto& e : m_Analytics->events) n += e.event == "custom" && e.name == "upgrade_Test";
        return n;
    }

    IncrementalIdle::IncrementalManager* m_Upgrades = nullptr;
    UI::PropertyBtn* m_Button = nullptr;
};

TEST_F(UpgradeButtonTest, AnAffordableLevelShowsItsPriceGainAndLevelAndBuysOnTap) {
    Player().m_Data.m_Currencies.m_Coin.m_Value = 100;
    m_Button->UpdateState();
    EXPECT_TRUE(Shows(m_Button->m_ValidState));
    EXPECT_FALSE(Shows(m_Button->m_InValidState));
    EXPECT_FALSE(Shows(m_Button->m_FreeState));
    EXPECT_TRUE(Tappable());
    EXPECT_EQ(Level(), "Level 1");
    EXPECT_EQ(Value(), "+0.25") << "the gain of the next level, not its value";
    EXPECT_EQ(Cost(), "100");
    EXPECT_EQ(m_Button->m_CostTexts[1]->GetText(), "100") << "every price label";

    m_Button->OnClick();
    EXPECT_EQ(Player().GetCoin(), 0);
    EXPECT_EQ(Level(), "Level 2");
    EXPECT_EQ(Value(), "+0.5");
    EXPECT_EQ(Cost(), "1500");
    // The purchase used up the 100 coins and the next price is 1500, so the tap itself must have
    // refreshed the look.
    EXPECT_TRUE(Shows(m_Button->m_InValidState));
    EXPECT_FALSE(Tappable());
    ASSERT_EQ(UpgradeEvents(), 1);
    EXPECT_EQ(m_Analytics->events.back().level, 1) << "with the 1-based level number";
}

TEST_F(UpgradeButtonTest, ATapThatBuysNothingReportsNothing) {
    // One coin short of the price.
    Player().m_Data.m_Currencies.m_Coin.m_Value = 99;
    m_Button->IncrementValue(false);
    EXPECT_EQ(m_Upgrades->GetProperty("Test")->m_CurrentValueIndex, 0);
    EXPECT_EQ(UpgradeEvents(), 0);
    m_Button->m_FreeState->SetActive(true);
    // Enough coins now, so the free look is the one thing left that can stop the purchase.
    Player().m_Data.m_Currencies.m_Coin.m_Value = 100;
    m_Button->OnClick();
    EXPECT_EQ(m_Upgrades->GetProperty("Test")->m_CurrentValueIndex, 0) << "the free look takes no taps";
}

TEST_F(UpgradeButtonTest, TheLastLevelShowsTheMaximumLookAndItsOwnLevel) {
    // Exactly 100 + 1500: the second tap leaves 0 coins, and the third tap below must find nothing
    // to buy.
    Player().m_Data.m_Currencies.m_Coin.m_Value = 1600;
    m_Button->OnClick();
    m_Button->OnClick();
    EXPECT_EQ(m_Upgrades->GetProperty("Test")->m_CurrentValueIndex, 2);
    EXPECT_TRUE(Shows(m_Button->m_MaxState));
    EXPECT_FALSE(Shows(m_Button->m_ValidState));
    EXPECT_FALSE(Tappable());
    EXPECT_EQ(Level(), "Level 3") << "the level reached, not the one bought before";
    EXPECT_EQ(Cost(), UI::PropertyBtn::kMaxText);
    EXPECT_EQ(Value(), "");
    EXPECT_EQ(UpgradeEvents(), 2);
    m_Button->OnClick();
    EXPECT_EQ(UpgradeEvents(), 2);
    EXPECT_EQ(Player().GetCoin(), 0);
}

TEST_F(UpgradeButtonTest, PricesInTheCompactFormWhenAsked) {
    Player().m_Data.m_Currencies.m_Coin.m_Value = 100;
    m_Button->OnClick();
    EXPECT_EQ(Cost(), "1500");
    m_Button->m_PrettyValue = true;
    m_Button->UpdateState();
    EXPECT_EQ(Cost(), "1.5K");
}

TEST_F(UpgradeButtonTest, AButtonThatFollowsEveryFrameSeesCoinsEarnedElsewhere) {
    m_Button->m_AutoUpdate = true;
    EXPECT_FALSE(Tappable());
    Player().IncreaseCoin(100, "test");
    // One frame and no UpdateState call: the button has to notice the coins by itself.
    Step(1);
    EXPECT_TRUE(Tappable());
    EXPECT_TRUE(Shows(m_Button->m_ValidState));
}

TEST_F(UpgradeButtonTest, AnUnknownUpgradeIsReportedOnceAndLeavesTheLookAlone) {
    testkit::ExpectError("Property Not Found (Nope)", 1);
    m_Button->m_PropertyId = "Nope";
    m_Button->m_AutoUpdate = true;
    // Thirty frames of looking up a missing id must still give the one error expected above.
    Step(30);
    EXPECT_FALSE(Shows(m_Button->m_MaxState));
}

TEST(UpgradeGainText, ShowsTheGainWithAtMostTwoDecimals) {
    EXPECT_EQ(UI::PropertyBtn::FormatGain(0.25f), "+0.25");
    // The difference is about 0.20000005; two decimals make 0.20 and the trailing zero goes.
    EXPECT_EQ(UI::PropertyBtn::FormatGain(1.7f - 1.5f), "+0.2") << "float noise does not show";
    EXPECT_EQ(UI::PropertyBtn::FormatGain(3), "+3");
    EXPECT_EQ(UI::PropertyBtn::FormatGain(0), "+0");
    EXPECT_EQ(UI::PropertyBtn::FormatGain(-0.5f), "-0.5");
}

}  // namespace
