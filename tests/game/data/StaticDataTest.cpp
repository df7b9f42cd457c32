/*
 * Checks the game's data in a test world: shop items being paid for, locked and looked up, the
 * gate preset's entries, and the money charts. The shop tests get their shop from Shop(), fill it
 * through AddItem and listen on the shop, because items report their changes through the shop's
 * events. The chart tests drive LocalVariables directly: InitEconomyChart comes first, then
 * UpdateEconomyChart is given a time and samples the totals held at that moment.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/DefaultGatePreset.h"
#include "data/LocalVariables.h"
#include "data/ShopData.h"
#include "engine/serialize/AssetDatabase.h"
#include "game/GameTestWorld.h"

using namespace Vorlek::Data;

namespace {

class StaticDataTest : public gametest::GameTestWorld {
protected:
    // Ownership moves to the asset database through Adopt, and the shop's list and the caller get
    // the raw pointer. Items are appended, so the order of the calls is the order of the list,
    // which the lookup test relies on.
    ShopItem* AddItem(ShopData& shop, const std::string& name, const std::string& category, int unlockLevel, int price = 100) {
        auto item = std::make_unique<ShopItem>();
        item->SetName(name);
        item->m_StaticData.m_CategoryId = category;
        item->m_StaticData.m_Price = price;
        item->m_DynamicData.m_UnlockLevel = unlockLevel;
        ShopItem* raw = static_cast<ShopItem*>(World().GetAssets().Adopt(std::move(item)));
        shop.m_Items.emplace_back(raw);
        return raw;
    }
    // The ShopData text is registered before Instance() is asked for, and only on the first call.
    // Later calls return the cached pointer, so a test keeps working on one shop.
    ShopData& Shop() {
        if (!m_Shop) {
            World().GetAssets().RegisterAssetText("ShopData", R"({"type": "ShopData"})");
            m_Shop = ShopData::Instance();
        }
        return *m_Shop;
    }
    ShopData* m_Shop = nullptr;
};

}  // namespace

TEST_F(StaticDataTest, PayoutReachingThePricePurchasesAfterThePayoutNotice) {
    ShopData& shop = Shop();
    ShopItem* item = AddItem(shop, "Hat", "hats", 1, 100);
    // Both listeners write to one list, so the test checks the order across the two events and not
    // just that each one fired.
    std::vector<std::string> notices;
    shop.onItemPayout.Add([&](ShopItem& i, int amount) { notices.push_back("payout " + i.GetName() + " " + std::to_string(amount)); });
    shop.onItemPurchased.Add([&](ShopItem& i) { notices.push_back("purchased " + i.GetName()); });
    item->Payout(60);
    EXPECT_EQ(item->m_DynamicData.m_State, ShopItem::State::Locked);
    // 60 + 70 is 130, but the paid amount stops at the price of 100. The payout notice still
    // carries the 70 that was passed in, not the 40 that was missing.
    item->Payout(70);  // beyond the price
    EXPECT_EQ(notices, (std::vector<std::string>{"payout Hat 60", "payout Hat 70", "purchased Hat"}));
    EXPECT_EQ(item->m_DynamicData.m_PaidAmount, 100);
    EXPECT_EQ(item->m_DynamicData.m_State, ShopItem::State::Purchased);
}

TEST_F(StaticDataTest, LockAndUnlockNotifyTheirListeners) {
    ShopData& shop = Shop();
    ShopItem* item = AddItem(shop, "Cap", "hats", 1);
    int locked = 0, unlocked = 0;
    shop.onItemLocked.Add([&](ShopItem&) { ++locked; });
    shop.onItemUnlocked.Add([&](ShopItem&) { ++unlocked; });
    item->Unlock();
    EXPECT_EQ(item->m_DynamicData.m_State, ShopItem::State::Unlocked);
    item->Lock();
    EXPECT_EQ(item->m_DynamicData.m_State, ShopItem::State::Locked);
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(unlocked, 1);
}

TEST_F(StaticDataTest, NextLockedItemIsTheFirstWhoseUnlockLevelIsAboveTheLevelNumber) {
    ShopData& shop = Shop();
    AddItem(shop, "A", "skins", 3);
    AddItem(shop, "B", "skins", 5);
    AddItem(shop, "C", "hats", 6);
    AddItem(shop, "D", "skins", 7);
    ASSERT_NE(shop.GetNextLockedItem(4), nullptr);
    // The argument is a level index and the unlock level is compared with index + 1. B unlocks at
    // 5, which is not above 5, so the search goes on to C.
    EXPECT_EQ(shop.GetNextLockedItem(4)->GetName(), "C");  // level number 5 < 6
    EXPECT_EQ(shop.GetNextLockedItem(4, "skins")->GetName(), "D");
    // Index 6 is level number 7, and D's unlock level of 7 is not above it, so nothing is left and
    // the result is null.
    EXPECT_EQ(shop.GetNextLockedItem(6), nullptr);
    // The category list ignores unlock levels and keeps the order of adding: A, B, D.
    const auto skins = shop.GetCategoryItems("skins");
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_EQ(skins[0]->GetName(), "A");
    EXPECT_EQ(skins[2]->GetName(), "D");
}

TEST_F(StaticDataTest, TheGatePresetHasATitleAndColoursForEveryKind) {
    auto* preset = World().GetAssets().Load<DefaultGatePreset>("DefaultGatePreset");
    ASSERT_NE(preset, nullptr);
    for (GateType type : {GateType::Damage, GateType::FireRate, GateType::Range, GateType::Muscle, GateType::Money}) {
        const auto* p = preset->GetTypeParameters(type);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->m_Title.empty());
        EXPECT_NE(p->m_PositiveColor, p->m_NegativeColor);
    }
    // A preset built in code has no entries, so the lookup returns null and callers have to check
    // for it.
    EXPECT_EQ(DefaultGatePreset().GetTypeParameters(GateType::Money), nullptr);
    const DefaultGatePreset::TypeParameters defaults;
    EXPECT_EQ(defaults.m_CollectMultiplier, 0.1f);
    EXPECT_EQ(defaults.m_NotrColor, engine::Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(StaticDataTest, TheEconomyChartSamplesTotalsAndIgnoresARepeatedTime) {
    LocalVariables* local = LocalVariables::Instance();
    ASSERT_NE(local, nullptr);
    // A total left over from before must not leak into the chart: both starting keys are in place
    // and the one at 0.5 s has the value 0, not 99.
    local->m_TotalEarnedMoney = 99;
    local->InitEconomyChart();
    ASSERT_EQ(local->m_EarnedMoneyChart.GetKeys().size(), 2u);
    EXPECT_EQ(local->m_EarnedMoneyChart.GetKeys()[1].time, 0.5f);
    EXPECT_EQ(local->m_EarnedMoneyChart.GetKeys()[1].value, 0.f);
    local->m_TotalEarnedMoney = 40;
    local->m_TotalSpentMoney = 15;
    local->UpdateEconomyChart(5);
    local->UpdateEconomyChart(5);
    ASSERT_EQ(local->m_EarnedMoneyChart.GetKeys().size(), 3u);
    EXPECT_EQ(local->m_EarnedMoneyChart.GetKeys()[2].value, 40.f);
    EXPECT_EQ(local->m_SpentMoneyChart.GetKeys()[2].value, 15.f);
}

// A session of many hours: the chart keeps covering all of it, from its first sample to the
// newest, in bounded memory (it used to grow by a key a second, each found by a full scan).
TEST_F(StaticDataTest, AChartOfALongSessionStaysBoundedAndKeepsItsFirstAndNewestSamples) {
    LocalVariables* local = LocalVariables::Instance();
    ASSERT_NE(local, nullptr);
    local->InitEconomyChart();
    for (int second = 1; second <= 20000; ++second) {
        local->m_TotalEarnedMoney = second * 3;
        local->UpdateEconomyChart(static_cast<float>(second));
    }
    const std::vector<engine::Keyframe>& keys = local->m_EarnedMoneyChart.GetKeys();
    // 20000 samples have to fit into 2049 to 4096 keys, so on average one key covers about 5 to 10
    // seconds. The upper bound proves that the chart is thinned, the lower one that it is not
    // thinned too far.
    EXPECT_LE(keys.size(), 4096u);
    EXPECT_GT(keys.size(), 2048u);
    EXPECT_EQ(keys.front().time, 0.f);
    EXPECT_EQ(keys.back().time, 20000.f);
    EXPECT_EQ(keys.back().value, 60000.f);
    // Times must rise strictly, with no duplicates left by the thinning. ASSERT ends the test at
    // the first bad pair instead of reporting thousands.
    for (std::size_t i = 1; i < keys.size(); ++i) ASSERT_LT(keys[i - 1].time, keys[i].time) << "key " << i;
    local->UpdateEconomyChart(20000);
    EXPECT_EQ(local->m_EarnedMoneyChart.GetKeys().back().time, 20000.f) << "a repeated time still adds nothing";
    EXPECT_EQ(local->m_EarnedMoneyChart.GetKeys().size(), keys.size());
}

TEST_F(StaticDataTest, AChartIntervalBelowOneSecondSamplesOnceASecondWithOneWarning) {
    LocalVariables* local = LocalVariables::Instance();
    ASSERT_NE(local, nullptr);
    local->m_EconomyChartUpdateFrequency = 0;  // sampling every frame would grow the charts without end
    local->InitEconomyChart();
    EXPECT_EQ(local->m_EconomyChartUpdateFrequency, 1.f);
    EXPECT_EQ(LogLines(engine::LogKind::Warning, "m_EconomyChartUpdateFrequency 0.0 is below one second").size(), 1u);
    // The first call wrote the corrected 1 back into the field, so the second finds a valid
    // interval and adds no warning.
    local->InitEconomyChart();
    EXPECT_EQ(LogLines(engine::LogKind::Warning).size(), 1u);
}
