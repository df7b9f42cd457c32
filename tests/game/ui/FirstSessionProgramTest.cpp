// The game program itself, driven by an input script as a player would: tap to play, the ready
// screen, coins from the debug buttons, the win, the chance meter's claim, then an upgrade
// bought on the next level's ready screen. The save must hold what the coin bar counted to,
// less the upgrade's price. Needs RUNSHOT_BIN (the runshot program); skipped without it.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Files.h"

extern char** environ;

namespace {

int RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(FirstSessionProgramTest, TheScriptedFirstSessionSavesWhatTheCoinBarShowed) {
    const char* bin = std::getenv("RUNSHOT_BIN");
    if (!bin) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program)";
    const std::string data = ::testing::TempDir() + "/first_session_data";
    std::filesystem::remove_all(data);
    const std::string dir = RUNSHOT_TEST_DATA;
    ASSERT_EQ(RunProgram({bin, "--headless", "--frames", "480", "--data-dir", data, "--remote-config", dir + "/debug-parameters.json", "--input",
                          dir + "/first-session.jsonl"}),
              0);
    const auto save = engine::Files::ReadAllText(data + "/data.json");
    ASSERT_TRUE(save.has_value());
    EXPECT_NE(save->find(R"("m_CurrentLevelIndex":1,)"), std::string::npos) << *save;
    // 5 x 10 coins claimed at the zone the indicator was over (x2, x3 or x5), less the upgrade's 100.
    std::smatch coin;
    ASSERT_TRUE(std::regex_search(*save, coin, std::regex(R"("m_Currencies":\{"m_Coin":\{"m_Value":(-?\d+))"))) << *save;
    const long long balance = std::stoll(coin[1]);
    EXPECT_TRUE(balance == 50 * 2 - 100 || balance == 50 * 3 - 100 || balance == 50 * 5 - 100) << balance;
    EXPECT_NE(save->find(R"({"m_Id":"Damage","m_LevelIndex":1})"), std::string::npos) << *save;
    const auto analytics = engine::Files::ReadAllText(data + "/analytics.jsonl");
    ASSERT_TRUE(analytics.has_value());
    for (const char* name : {"btn_taptoplay_tapped", "btn_rewardcalim_tapped", "upgrade_Damage"})
        EXPECT_NE(analytics->find(name), std::string::npos) << name;
    std::filesystem::remove_all(data);
}

}  // namespace
