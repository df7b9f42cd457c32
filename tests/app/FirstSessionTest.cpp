// The program driven through its screens by an input script, as a new player would: tap to
// play, the ready screen, coins from the debug buttons, the win, the chance meter's claim, then
// an upgrade bought on the next level's ready screen. The save must hold what the coin bar
// counted to, less the upgrade's price. Needs RUNSHOT_BIN (set by the build).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Program.h"

using namespace apptest;

namespace {

TEST(FirstSessionTest, TheScriptedFirstSessionSavesWhatTheCoinBarShowed) {
    if (ProgramPath().empty()) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program)";
    const std::string data = FreshFolder("first_session");
    const std::string dir = RUNSHOT_TEST_DATA;
    const Outcome run = Program({ProgramPath(), "--headless", "--frames", "480", "--data-dir", data, "--remote-config",
                                 dir + "/debug-parameters.json", "--input", dir + "/first-session.jsonl"})
                            .Run();
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    const std::string save = ReadFile(data + "/data.json");
    EXPECT_NE(save.find(R"("m_CurrentLevelIndex":1,)"), std::string::npos) << save;
    // 5 x 10 coins claimed at the zone the indicator was over (x2, x3 or x5), less the upgrade's 100.
    std::smatch coin;
    ASSERT_TRUE(std::regex_search(save, coin, std::regex(R"("m_Currencies":\{"m_Coin":\{"m_Value":(-?\d+))"))) << save;
    const long long balance = std::stoll(coin[1]);
    EXPECT_TRUE(balance == 50 * 2 - 100 || balance == 50 * 3 - 100 || balance == 50 * 5 - 100) << balance;
    EXPECT_NE(save.find(R"({"m_Id":"Damage","m_LevelIndex":1})"), std::string::npos) << save;
    const std::string analytics = ReadFile(data + "/analytics.jsonl");
    for (const char* name : {"btn_taptoplay_tapped", "btn_rewardcalim_tapped", "upgrade_Damage"})
        EXPECT_NE(analytics.find(name), std::string::npos) << name;
}

}  // namespace
