/*
 * Checks the upgrade shop: tables of priced rows, the player's saved level in each, and the
 * manager that joins the two. A test fills the tables and the saved list, calls Init to place each
 * upgrade on its row, sets the coin and then buys with IncrementValue. A purchase compares the
 * balance with the next row's price, takes the coin, reports a transaction, rewrites the saved
 * list and then tells listeners. The order matters: Init reads the saved list, so tables and saved
 * levels have to be in place before it.
 */
#include <gtest/gtest.h>

#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "economy/IncrementalManager.h"
#include "engine/core/SceneManager.h"
#include "game/GameTestWorld.h"

using namespace Vorlek::IncrementalIdle;
using Vorlek::Data::Local::GameData;
using engine::LogKind;

namespace {

// Builds a table from {cost, value} pairs. A row's cost is the price of reaching it, so {{0, 1},
// {10, 2}} starts at value 1 and asks 10 coins for value 2. The last argument is the row the table
// itself names as current, which Init may replace.
IncrementalProperty Table(const std::string& id, std::vector<std::pair<std::int64_t, float>> rows, int current = 0) {
    IncrementalProperty p;
    p.m_Id = id;
    p.m_CurrentValueIndex = current;
    for (auto [cost, value] : rows) p.m_Values.push_back({cost, value});
    return p;
}

class IncrementalTest : public gametest::GameTestWorld {
protected:
    // The player's record is reset to its construction defaults, so a test starts with no saved
    // upgrade levels unless it adds some.
    void SetUp() override {
        GameTestWorld::SetUp();
        World().GetScenes().CreateScene("Test");
        m_Manager = MakeObject("Upgrades")->AddComponent<IncrementalManager>();
        Player().m_Data = GameData();
    }
    // Replaces the whole list, so upgrades from the authored tables are gone afterwards.
    void SetTables(std::vector<IncrementalProperty> tables) { Remote().m_IncrementalData.m_List = std::move(tables); }
    void SetCoin(std::int64_t coin) { Player().m_Data.m_Currencies.m_Coin.m_Value = coin; }
    // Flattens the saved list into pairs and keeps its order, because the tests check the order as
    // well as the levels.
    std::vector<std::pair<std::string, int>> Saved() {
        std::vector<std::pair<std::string, int>> out;
        for (auto& e : Player().m_Data.m_IncrementalData.m_Data) out.emplace_back(e.m_Id, e.m_LevelIndex);
        return out;
    }
    IncrementalManager* m_Manager = nullptr;
};

using SavedList = std::vector<std::pair<std::string, int>>;

}  // namespace

TEST_F(IncrementalTest, TheAuthoredTablesAreLongEnoughAndPricesRise) {
    m_Manager->Init();
    for (const char* id : {"Damage", "FireRate", "Range", "Muscle"}) {
        const IncrementalProperty* p = m_Manager->GetProperty(id);
        ASSERT_NE(p, nullptr) << id;
        EXPECT_GE(p->GetRowCount(), 100) << id;
        // Starts at row 2 because row 0 is the starting row and is not bought: the first two
        // prices to compare are those of rows 1 and 2.
        for (int i = 2; i < p->GetRowCount(); ++i) EXPECT_GT(p->m_Values[i].m_Cost, p->m_Values[i - 1].m_Cost) << id << " row " << i;
    }
    // These two tables are checked for length only, not for rising prices.
    for (const char* id : {"Income", "Money"}) EXPECT_GE(m_Manager->GetProperty(id)->GetRowCount(), 300) << id;
}

TEST_F(IncrementalTest, AFirstStartSavesEveryUpgradeAtRowZeroInTableOrder) {
    // Table A names row 1 as current. With an empty saved list Init still puts it on row 0, so a
    // table cannot hand a new player a higher start.
    SetTables({Table("A", {{0, 1}, {10, 2}}, 1), Table("B", {{0, 1}, {10, 2}})});
    m_Manager->Init();
    EXPECT_EQ(Saved(), (SavedList{{"A", 0}, {"B", 0}}));
    EXPECT_EQ(m_Manager->GetProperty("A")->m_CurrentValueIndex, 0);
}

TEST_F(IncrementalTest, APartialSavedListLeavesNewUpgradesAtTheirTableRowUntilAPurchase) {
    SetTables({Table("A", {{0, 1}, {10, 2}, {10, 3}, {10, 4}, {10, 5}}), Table("B", {{0, 1}, {10, 2}, {10, 3}}, 1)});
    // The saved list is not empty, so this is no first start: A takes its saved 3, while B has no
    // entry and keeps the table's row 1.
    Player().m_Data.m_IncrementalData.m_Data = {{"A", 3}, {"Gone", 2}};
    m_Manager->Init();
    EXPECT_EQ(m_Manager->GetProperty("A")->m_CurrentValueIndex, 3);
    EXPECT_EQ(m_Manager->GetProperty("B")->m_CurrentValueIndex, 1);
    SetCoin(100);
    m_Manager->IncrementValue("B");
    // The tables' order first; a saved level of an upgrade the tables lack stays, unchanged.
    EXPECT_EQ(Saved(), (SavedList{{"A", 3}, {"B", 2}, {"Gone", 2}}));
}

TEST_F(IncrementalTest, ASavedLevelBeyondItsTableReadsAsTheLastRowAndIsWrittenBackAsSaved) {
    SetTables({Table("A", {{0, 1}, {10, 2}, {10, 3}}), Table("B", {{0, 1}, {10, 2}})});
    // Level 9 does not fit a table of three rows, so the game uses the last index, 2, and logs a
    // warning.
    Player().m_Data.m_IncrementalData.m_Data = {{"A", 9}, {"B", 0}};
    m_Manager->Init();
    EXPECT_EQ(m_Manager->GetProperty("A")->m_CurrentValueIndex, 2);
    EXPECT_EQ(m_Manager->GetProperty("A")->GetCurrentValue()->m_Value, 3.f);
    EXPECT_EQ(LogLines(LogKind::Warning, "[A] saved level 9").size(), 1u);
    SetCoin(100);
    // Buying B must not write A's clamped row over its saved 9. Only an upgrade that was bought
    // gets its current row saved.
    m_Manager->IncrementValue("B");  // rewrites the saved list
    EXPECT_EQ(Saved(), (SavedList{{"A", 9}, {"B", 1}})) << "a longer table later gives the player all nine levels back";
}

TEST_F(IncrementalTest, ARemoteTableThatLeavesAnUpgradeOutKeepsItsSavedLevelThroughAPurchase) {
    m_RemoteConfig->Set("Incremental", R"({"m_List":[{"m_Id":"Damage","m_Values":[{"m_Cost":0,"m_Value":1},{"m_Cost":10,"m_Value":2},)"
                                       R"({"m_Cost":20,"m_Value":3},{"m_Cost":30,"m_Value":4},{"m_Cost":40,"m_Value":5}]}]})");
    // Reads the remote text into the tables, so it has to run before the manager's Init. The text
    // holds only Damage, and the saved Range and Muscle levels then belong to no table.
    Remote().Initialize();
    Player().m_Data.m_IncrementalData.m_Data = {{"Damage", 3}, {"Range", 41}, {"Muscle", 7}};
    m_Manager->Init();
    SetCoin(100);
    m_Manager->IncrementValue("Damage");
    EXPECT_EQ(Saved(), (SavedList{{"Damage", 4}, {"Range", 41}, {"Muscle", 7}}));
    // From saved row 3 the next row costs 40, which leaves 100 - 40 = 60.
    EXPECT_EQ(Player().GetCoin(), 60);
    Player().SaveData();
    // The unmatched level also has to reach the file, not just the record in memory.
    EXPECT_NE(ReadDataFile("data.json").find(R"({"m_Id":"Range","m_LevelIndex":41})"), std::string::npos);
}

TEST_F(IncrementalTest, ANegativeOrHugeRemoteRowIndexIsClampedIntoTheTable) {
    SetTables({Table("A", {{0, 1}, {10, 2}, {10, 3}}, -5), Table("B", {{0, 1}, {10, 2}, {10, 3}}, 2147483647)});
    // An entry for some other upgrade is enough to avoid the first-start case, which would set
    // both rows to 0 and hide the clamping.
    Player().m_Data.m_IncrementalData.m_Data = {{"Other", 1}};  // A and B keep their table rows
    m_Manager->Init();
    EXPECT_EQ(m_Manager->GetProperty("A")->m_CurrentValueIndex, 0);
    EXPECT_EQ(m_Manager->GetProperty("B")->m_CurrentValueIndex, 2);
    EXPECT_EQ(LogLines(LogKind::Warning, "row index").size(), 2u);
    SetCoin(100);
    // B was clamped to its last row, so the purchase reports the maximum level. A was raised from
    // -5 to 0 and can still move to row 1.
    m_Manager->IncrementValue("B");
    EXPECT_EQ(LogLines(LogKind::Info, "Max Level (B)").size(), 1u);
    m_Manager->IncrementValue("A");
    EXPECT_EQ(m_Manager->GetProperty("A")->m_CurrentValueIndex, 1);
    // Even without Init, the largest row index never overflows into a next row.
    IncrementalProperty wild = Table("W", {{0, 1}, {5, 2}}, 2147483647);
    // Adding 1 to 2147483647 would overflow a 32-bit int, so the end of the table has to be tested
    // without forming that sum.
    EXPECT_EQ(wild.GetNextValue(), nullptr);
    EXPECT_FALSE(wild.IncrementValue());
}

TEST_F(IncrementalTest, IncomeRow299IsNotBoughtOneCoinShort) {
    m_Manager->Init();
    IncrementalProperty& income = *m_Manager->GetProperty("Income");
    ASSERT_EQ(income.GetRowCount(), 300);
    // Sets the row directly on the manager's own property instead of buying 298 times. The saved
    // list does not follow such a write.
    income.m_CurrentValueIndex = 298;
    const std::int64_t price = income.m_Values[299].m_Cost;
    ASSERT_GT(price, std::int64_t{1} << 40) << "far beyond what a 32-bit float holds exactly";
    // Above 2^40 neighbouring 32-bit floats are at least 131072 apart, so a gap of one coin can
    // vanish in a float comparison. Both shortfalls must be refused with row and balance
    // unchanged.
    for (const std::int64_t shortBy : {std::int64_t{143655}, std::int64_t{1}}) {
        SetCoin(price - shortBy);
        m_Manager->IncrementValue("Income");
        EXPECT_EQ(income.m_CurrentValueIndex, 298) << shortBy;
        EXPECT_EQ(Player().GetCoin(), price - shortBy);
    }
    EXPECT_EQ(LogLines(LogKind::Info, "Insufficient Coin (Income)").size(), 2u);
    SetCoin(price);
    m_Manager->IncrementValue("Income");
    EXPECT_EQ(income.m_CurrentValueIndex, 299);
    EXPECT_EQ(Player().GetCoin(), 0) << "never below zero";
}

TEST_F(IncrementalTest, LookupsBeyondATableReadItsLastRow) {
    const IncrementalProperty money = Table("Money", {{0, 10}, {0, 12}, {0, 14}});
    // An index inside the table reads its own row, 300 reads the last of the three, and -1 reads
    // the first. Only a table without rows gives null, so callers have to allow for that.
    EXPECT_EQ(money.GetValue(1)->m_Value, 12.f);
    EXPECT_EQ(money.GetValue(300)->m_Value, 14.f);
    EXPECT_EQ(money.GetValue(-1)->m_Value, 10.f);
    EXPECT_EQ(IncrementalProperty().GetValue(0), nullptr);
}

namespace {
// One purchase attempt: the price of the next row, the coin held, and whether the purchase goes
// through. The name becomes part of the test's name.
struct PurchaseCase {
    const char* name;
    std::int64_t price;
    std::int64_t balance;
    bool buys;
};
// The pairs at the int64 limit guard against a 64-bit floating comparison too: 9223372036854775806
// and 9223372036854775807 both round to 2^63 as doubles and would look equal.
const PurchaseCase kPurchases[] = {
    {"balance_equal_to_price", 150, 150, true},
    {"one_coin_short", 150, 149, false},
    {"plenty", 150, 1000, true},
    // Whole coins compared exactly: above 2^24 (where two such numbers can be the same 32-bit
    // float) one coin short is still short.
    {"above_2_pow_24_one_coin_short", 16777217, 16777216, false},
    {"above_2_pow_24_equal", 16777217, 16777217, true},
    {"above_2_pow_24_really_short", 16777220, 16777216, false},
    {"near_the_int64_limit_one_coin_short", 9223372036854775807LL, 9223372036854775806LL, false},
    {"at_the_int64_limit", 9223372036854775807LL, 9223372036854775807LL, true},
};
// Takes the upgrade fixture as it is and adds the case as a parameter, so each case gets a new
// world and an empty log.
class PurchaseTest : public IncrementalTest, public ::testing::WithParamInterface<PurchaseCase> {};
}  // namespace

TEST_P(PurchaseTest, BuysWhenTheBalanceCoversTheNextPrice) {
    const PurchaseCase& c = GetParam();
    SetTables({Table("Damage", {{0, 1}, {c.price, 2.5f}})});
    m_Manager->Init();
    SetCoin(c.balance);
    int notified = 0;
    // The listener is added after Init, so the count covers the purchase alone.
    m_Manager->onPropertyUpgraded.Add([&](const std::string&, const IncrementalValue&) { ++notified; });
    m_Manager->IncrementValue("Damage");
    const IncrementalProperty* p = m_Manager->GetProperty("Damage");
    if (c.buys) {
        EXPECT_EQ(p->m_CurrentValueIndex, 1);
        EXPECT_EQ(Player().GetCoin(), c.balance - c.price);
        ASSERT_EQ(m_Analytics->events.size(), 1u);
        // The change is the price with a minus sign and the balance is what remains after paying.
        // The level is 1 because a fresh record stands at level index 0.
        EXPECT_EQ(m_Analytics->events[0], (engine::AnalyticsEvent{"transaction", 1, {}, "coin", -c.price, c.balance - c.price, "incremental_Damage_payout"}));
        EXPECT_EQ(notified, 1);
    } else {
        EXPECT_EQ(p->m_CurrentValueIndex, 0);
        EXPECT_EQ(Player().GetCoin(), c.balance);
        EXPECT_TRUE(m_Analytics->events.empty());
        EXPECT_EQ(notified, 0);
        EXPECT_EQ(LogLines(LogKind::Info, "Insufficient Coin (Damage)").size(), 1u);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so new cases must follow that.
INSTANTIATE_TEST_SUITE_P(Balances, PurchaseTest, ::testing::ValuesIn(kPurchases), [](const auto& p) { return std::string(p.param.name); });

TEST_F(IncrementalTest, AOneRowTableIsAtItsMaximumFromTheStart) {
    SetTables({Table("Damage", {{0, 1}})});
    m_Manager->Init();
    SetCoin(1000);
    EXPECT_EQ(m_Manager->GetProperty("Damage")->GetNextValue(), nullptr);
    // The missing next row is noticed before coin is taken, so the balance stays at 1000.
    m_Manager->IncrementValue("Damage");
    EXPECT_EQ(LogLines(LogKind::Info, "Max Level (Damage)").size(), 1u);
    EXPECT_EQ(Player().GetCoin(), 1000);
    IncrementalProperty& p = *m_Manager->GetProperty("Damage");
    // Calling the property directly skips the manager and its coin check. At the last row it
    // returns false and logs its own message.
    EXPECT_FALSE(p.IncrementValue());
    EXPECT_TRUE(m_Log.Contains("[Damage] Value has reached max value"));
}

TEST_F(IncrementalTest, ListenersReceiveTheRowJustReached) {
    SetTables({Table("FireRate", {{0, 1}, {10, 1.5f}, {20, 2}})});
    m_Manager->Init();
    SetCoin(100);
    std::vector<std::pair<std::string, float>> heard;
    m_Manager->onPropertyUpgraded.Add([&](const std::string& id, const IncrementalValue& row) {
        heard.emplace_back(id, row.m_Value);
        // After the first call the list has one entry and the saved level is 1, after the second
        // both are 2, so its size doubles as the expected level. A listener may therefore read the
        // saved list and find the new level in it.
        EXPECT_EQ(Saved(), (SavedList{{"FireRate", static_cast<int>(heard.size())}})) << "the saved list is rewritten before listeners run";
    });
    m_Manager->IncrementValue("FireRate");
    m_Manager->IncrementValue("FireRate");
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, float>>{{"FireRate", 1.5f}, {"FireRate", 2.f}}));
    // The two rows cost 10 and 20, which leaves 70 of the 100 coins.
    EXPECT_EQ(Player().GetCoin(), 70);
}

TEST_F(IncrementalTest, AnUnknownIdLogsAnErrorTaggedWithTheManagersObject) {
    ExpectError("[Upgrades] Property Not Found (Speed)", 1);
    ExpectError("[Upgrades] Property Not Found (damage)", 1);
    SetTables({Table("Damage", {{0, 1}})});
    // A lookup that fails returns null and logs one error, so callers must check the result. The
    // tag in the message is the name of the object the manager sits on.
    EXPECT_EQ(m_Manager->GetProperty("Speed"), nullptr);
    m_Manager->IncrementValue("damage");  // ids are case-sensitive
    const auto errors = LogLines(LogKind::Error, "Property Not Found");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "[Upgrades] Property Not Found (Speed)");
    EXPECT_EQ(errors[1], "[Upgrades] Property Not Found (damage)");
}
