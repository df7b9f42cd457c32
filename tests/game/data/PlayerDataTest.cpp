/*
 * Checks the player's money and progress record: coin in the bank, coin collected within a level,
 * the level index, and the file they are saved to. Each money operation changes the record and
 * sends a transaction to analytics, and collecting level coin also raises a game event. Banking
 * adds the level coin to the bank. Saves are written in the background, so the tests also cover
 * waiting for them and ending the world while one is under way.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/GameTestWorld.h"
#include "core/Managers/EventManager.h"
#include "data/Local/PlayerData.h"
#include "data/LocalVariables.h"
#include "engine/core/Files.h"
#include "engine/core/SceneManager.h"

using namespace Vorlek::Data::Local;
using engine::AnalyticsEvent;

namespace {

// Builds the expected transaction. The balance is the banked coin after the operation, even when
// the currency is the level coin.
AnalyticsEvent Tx(const std::string& currency, int level, std::int64_t change, std::int64_t balance, const std::string& source) {
    return {"transaction", level, {}, currency, change, balance, source};
}

class PlayerDataTest : public gametest::GameTestWorld {
protected:
    // The known start for the sums below is 100 coins in the bank and level index 4, reported as
    // level 5. The event manager is needed for the collect event.
    void SetUp() override {
        GameTestWorld::SetUp();
        World().GetScenes().CreateScene("Test");
        MakeObject("EventManager")->AddComponent<Vorlek::Managers::EventManager>();
        Player().m_Data = GameData();
        Player().m_Data.m_CurrentLevelIndex = 4;  // level number 5
        Player().m_Data.m_Currencies.m_Coin.m_Value = 100;
    }
};

}  // namespace

TEST_F(PlayerDataTest, EveryMoneyOperationReportsItsTransactionWithTheBankedBalance) {
    PlayerData& p = Player();
    p.IncreaseCoin(50, "test");
    p.DecreaseCoin(30, "incremental_Damage_payout");
    p.IncreaseInGameCoin(7, "", false, nullptr);
    p.DecreaseInGameCoin(2, "debug_console");
    // The trace is 100 + 50 - 30 = 120 in the bank and 7 - 2 = 5 in the level, then 120 + 5 = 125.
    // The two level coin events report 120 because the bank has not moved yet.
    p.SaveInGameCurrencies();
    EXPECT_EQ(p.GetCoin(), 125);
    EXPECT_EQ(p.GetInGameCoin(), 5) << "banking leaves the in-level coin as it is";
    const std::vector<AnalyticsEvent> expected = {
        Tx("coin", 5, 50, 150, "test"),
        Tx("coin", 5, -30, 120, "incremental_Damage_payout"),
        Tx("ingame_coin", 5, 7, 120, ""),
        Tx("ingame_coin", 5, -2, 120, "debug_console"),
        Tx("coin", 5, 5, 125, "ingame_coin_save"),
    };
    EXPECT_EQ(m_Analytics->events, expected);
}

// A level finished without coin is still reported, with a change of 0 and the balance as it was.
TEST_F(PlayerDataTest, BankingAnEmptyLevelCoinStillReportsAZeroTransaction) {
    Player().CreateInGameCurrencies();
    Player().SaveInGameCurrencies();
    ASSERT_EQ(m_Analytics->events.size(), 1u);
    EXPECT_EQ(m_Analytics->events[0], Tx("coin", 5, 0, 100, "ingame_coin_save"));
}

TEST_F(PlayerDataTest, EarnedAndSpentLevelCoinCountInTheEconomyTotals) {
    auto* local = Vorlek::Data::LocalVariables::Instance();
    ASSERT_NE(local, nullptr);
    // The totals are started here, before the first gain, so that they hold only this test's
    // amounts.
    local->InitEconomyChart();
    Player().IncreaseInGameCoin(10, "", false, nullptr);
    Player().IncreaseInGameCoin(5, "", true, nullptr);
    Player().DecreaseInGameCoin(3, "");
    // 10 + 5 = 15. The gain with the effect flag counts like the one without it, and no frame has
    // run before the check.
    EXPECT_EQ(local->m_TotalEarnedMoney, 15);
    EXPECT_EQ(local->m_TotalSpentMoney, 3);
}

TEST_F(PlayerDataTest, TheFlyingCoinEffectDelaysTheGainByASecondButNotTheEventOrTheReport) {
    PlayerData& p = Player();
    engine::Transform& start = MakeObject("CoinIcon")->GetTransform();
    p.IncreaseInGameCoin(10, "", true, &start);

    // The event and the report are there before a frame has run, while the coin itself is still on
    // its way.
    ASSERT_EQ(EventLines().size(), 1u);
    EXPECT_EQ(EventLines()[0], R"(event OnCollectMoney {"_amount":10,"_isUIEffectActive":true,"_uiEffectStartTransform":"CoinIcon"})");
    ASSERT_EQ(m_Analytics->events.size(), 1u);
    EXPECT_EQ(m_Analytics->events[0], Tx("ingame_coin", 5, 10, 100, ""));
    EXPECT_EQ(p.GetInGameCoin(), 0);

    Step(25);  // 0.5 s: a save now writes the old value
    p.SaveData();
    // Looks for the start of the level coin's entry in the file, so a matching value in the bank's
    // entry cannot satisfy it.
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_InGameCurrencies":{"m_Coin":{"m_Value":0,)"), std::string::npos);
    EXPECT_EQ(p.GetInGameCoin(), 0);
    // 25 + 26 = 51 frames are 1.02 s, just past the delay of one second.
    Step(26);  // past 1 s: the coin arrives in the record that is current then
    EXPECT_EQ(p.GetInGameCoin(), 10);
}

TEST_F(PlayerDataTest, WithoutTheEffectTheGainIsImmediateAndTheEventHasNoTransform) {
    Player().IncreaseInGameCoin(3, "", false, nullptr);
    EXPECT_EQ(Player().GetInGameCoin(), 3);
    EXPECT_EQ(EventLines().back(), R"(event OnCollectMoney {"_amount":3,"_isUIEffectActive":false,"_uiEffectStartTransform":null})");
}

TEST_F(PlayerDataTest, BalancesMayGoBelowZeroAndAreKeptAsTheyAre) {
    Player().DecreaseCoin(250, "test");
    EXPECT_EQ(Player().GetCoin(), -150);
    Player().SaveData();
    // The record is reset before loading, so the -150 (100 - 250) can only come from the file.
    Player().m_Data = GameData();
    Player().LoadData();
    EXPECT_EQ(Player().GetCoin(), -150);
}

TEST_F(PlayerDataTest, MoneyAndTheLevelStopAtTheirLimitsInsteadOfWrappingRound) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::lowest();
    PlayerData& p = Player();
    p.m_Data.m_Currencies.m_Coin.m_Value = kMax - 5;
    p.IncreaseCoin(100, "test");
    EXPECT_EQ(p.GetCoin(), kMax);
    p.m_Data.m_Currencies.m_Coin.m_Value = kMin + 5;
    p.DecreaseCoin(100, "test");
    EXPECT_EQ(p.GetCoin(), kMin);
    // Subtracting the lowest value from itself gives exactly 0. The reported change would be its
    // negation, which does not fit in 64 bits, so it is held at the maximum. Adding that held
    // change to the balance would give -1, so the two have to be worked out separately.
    p.DecreaseCoin(kMin, "test");  // minus the lowest value: no overflow in the change either
    EXPECT_EQ(p.GetCoin(), 0);
    EXPECT_EQ(m_Analytics->events.back().change, kMax);
    p.m_Data.m_InGameCurrencies.m_Coin.m_Value = kMax;
    p.IncreaseInGameCoin(std::numeric_limits<std::int32_t>::max(), "", false, nullptr);
    EXPECT_EQ(p.GetInGameCoin(), kMax);

    // The level number is the index plus one, so at the largest index both the step to the next
    // level and the reported number could overflow.
    p.m_Data.m_CurrentLevelIndex = std::numeric_limits<std::int32_t>::max();
    p.m_Data.m_Currencies.m_Coin.m_Value = 0;
    p.AdvanceLevelAndBank(10);
    EXPECT_EQ(p.m_Data.m_CurrentLevelIndex, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(p.GetCoin(), 10);
    EXPECT_EQ(m_Analytics->events.back().level, std::numeric_limits<std::int32_t>::max()) << "the level number stops too";
}

TEST_F(PlayerDataTest, AdvancingALevelBanksTheRewardCountsTheLoopAndSavesInOneStep) {
    PlayerData& p = Player();
    p.m_Data.m_CurrentLevelIndex = 9;  // the tenth level; m_EnterLevelLoop is 10
    p.AdvanceLevelAndBank(35);
    // Reaching index 10 meets the loop's entry level and raises the loop count to 1. The event
    // below carries level 11, so the index has to move before the reward is reported.
    EXPECT_EQ(p.m_Data.m_CurrentLevelIndex, 10);
    EXPECT_EQ(p.m_Data.m_LevelLoopCount, 1);
    EXPECT_EQ(p.GetCoin(), 135);
    EXPECT_EQ(m_Analytics->events.back(), Tx("coin", 11, 35, 135, "ingame_coin_save"));
    // The file equals the whole record, so level, loop count and coin were written together and
    // not in separate saves.
    EXPECT_EQ(ReadDataFile("data.json"), p.m_Data.ToJson());
}

TEST_F(PlayerDataTest, TheLastSaveAskedForLandsAndNoneIsLostAtTheEndOfTheWorld) {
    PlayerData& p = Player();
    for (int i = 0; i < 200; ++i) {
        p.m_Data.m_Currencies.m_Coin.m_Value = i;
        p.SaveData();
    }
    // Waits for the writing to finish. How many of the 200 saves reach the file depends on timing,
    // so only the last value, 199, is exact and the count is checked as a range.
    p.FlushSaves();
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_Currencies":{"m_Coin":{"m_Value":199,)"), std::string::npos);
    const std::size_t landed = LogLines(engine::LogKind::Info, "Player Data Saved").size();
    EXPECT_GE(landed, 1u);
    EXPECT_LE(landed, 200u) << "a waiting save is replaced by a newer one";
    EXPECT_TRUE(LogLines(engine::LogKind::Error).empty());

    // A save still being written when the world ends (the app quits) is waited for.
    p.m_Data.m_Currencies.m_Coin.m_Value = 4242;
    p.SaveData();
    // Ends the world with the save possibly still unwritten. From here on the test uses only the
    // file and the log, not the player.
    m_World.reset();
    EXPECT_NE(engine::Files::ReadAllText(SavePath()).value_or("").find(R"("m_Coin":{"m_Value":4242,)"), std::string::npos);
    EXPECT_TRUE(m_Log.Contains("[PlayerData]  Player Data Saved " + SavePath()));
}
