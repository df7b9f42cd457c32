// The autoplay bot and --levels, run as the program: the bot plays the shipped levels from a
// fresh save as the design table says (AutoplayExpectations.h) and leaves the save its run
// reported, buys nothing when told so, plays the same run twice and leaves a recording that replays without
// it; --levels ends scripted runs with their lines too. Needs RUNSHOT_BIN (set by the build).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <sstream>

#include "AutoplayExpectations.h"
#include "AutoplayKit.h"

using namespace apptest;

namespace {

const std::string kData = RUNSHOT_TEST_DATA;

class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (ProgramPath().empty()) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program)";
    }
};

/// The run's level lines, one a line, for a failure's message.
std::string Listed(const std::vector<LevelLine>& lines) {
    std::ostringstream s;
    for (const LevelLine& l : lines)
        s << "  index=" << l.index << " " << l.scene << " " << l.result << " coins=" << l.coins << " platform=" << l.platform << " time=" << l.time << "\n";
    return s.str();
}

std::string Listed(const std::vector<PlannedLevel>& levels) {
    std::ostringstream s;
    for (const PlannedLevel& l : levels) s << "  " << l.scene << " " << l.result << "\n";
    return s.str();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

/// A bot run from a fresh save over the shipped levels, held against the design table: each
/// level's result, a completed level's play time, and a save that holds what the
/// run reported (level index, balance, upgrades bought).
void CheckBotRun(const char* name, bool buysUpgrades) {
    const std::vector<PlannedLevel> planned = DesignedRun(buysUpgrades);
    ASSERT_FALSE(planned.empty()) << "no shipped level order (RUNSHOT_ASSETS)";
    const std::string data = FreshFolder(name);
    std::vector<std::string> args = {"--analytics-log", data + "/analytics.jsonl"};
    if (!buysUpgrades) args.insert(args.end(), {"--bot-shop", "none"});
    const Outcome run = RunBot(static_cast<int>(planned.size()), data, args);
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;

    int bad = 0;
    const std::vector<LevelLine> lines = LevelLines(run.out, &bad);
    EXPECT_EQ(bad, 0) << run.out;
    bool asDesigned = lines.size() == planned.size();
    for (std::size_t i = 0; asDesigned && i < lines.size(); ++i)
        asDesigned = lines[i].scene == planned[i].scene && lines[i].result == planned[i].result;
    EXPECT_TRUE(asDesigned) << "designed (AutoplayExpectations.h):\n" << Listed(planned) << "played:\n" << Listed(lines);

    int completed = 0;
    for (const LevelLine& l : lines) {
        // A level's index is the count of levels completed before it.
        EXPECT_EQ(l.index, completed) << l.scene;
        if (l.result != "completed") continue;
        ++completed;
        EXPECT_GE(l.time, kShortestLevelSeconds) << l.scene << " is shorter than a level should be";
        EXPECT_LE(l.time, kLongestLevelSeconds) << l.scene << " is longer than a level should be";
    }
    const std::optional<Summary> summary = SummaryOf(run.out);
    ASSERT_TRUE(summary) << run.out;
    EXPECT_EQ(summary->levels, static_cast<int>(lines.size()));
    EXPECT_EQ(summary->completed, completed);
    EXPECT_EQ(summary->failed, static_cast<int>(lines.size()) - completed);

    // The save holds the progress the run reported: the level reached, the balance every coin
    // transaction added up to (from a fresh save's 0), each upgrade as often as it was bought.
    const std::optional<SavedProgress> save = ReadProgress(data);
    ASSERT_TRUE(save) << "no readable save in " << data;
    const Ledger ledger = ReadLedger(ReadFile(data + "/analytics.jsonl"));
    EXPECT_EQ(save->levelIndex, completed);
    EXPECT_EQ(save->coins, ledger.change);
    if (ledger.transactions > 0) {
        EXPECT_EQ(save->coins, ledger.lastBalance);
    }
    EXPECT_EQ(save->coins, summary->coins);
    if (!lines.empty()) {
        EXPECT_EQ(lines.back().coins, save->coins);
    }
    EXPECT_GE(save->coins, 0);
    EXPECT_FALSE(save->upgrades.empty()) << "the save lists no upgrades";
    for (const auto& [id, level] : save->upgrades) {
        const auto bought = ledger.upgradesBought.find(id);
        EXPECT_EQ(level, bought == ledger.upgradesBought.end() ? 0 : bought->second) << id;
        if (!buysUpgrades) {
            EXPECT_EQ(level, 0) << id << " bought with --bot-shop none";
        }
    }
    for (const auto& [id, times] : ledger.upgradesBought) EXPECT_TRUE(save->upgrades.count(id)) << id << " bought but not saved";
}

TEST_F(AutoplayTest, TheDesignTableNamesOnlyShippedLevelsAndResults) {
    const std::vector<std::string> shipped = ShippedLevels();
    ASSERT_FALSE(shipped.empty()) << "no shipped level order (RUNSHOT_ASSETS)";
    for (const LevelDesign& level : kLevelDesign) {
        EXPECT_NE(std::find(shipped.begin(), shipped.end(), level.scene), shipped.end()) << level.scene << " is not in the level order";
        for (const std::string& result : {level.withUpgrades, level.buyingNothing})
            EXPECT_TRUE(result == "completed" || result == "failed") << level.scene << ": " << result;
        EXPECT_FALSE(level.why.empty()) << level.scene << ": say what the result rests on";
    }
}

TEST_F(AutoplayTest, TheBotPlaysTheShippedLevelsFromAFreshSaveAsDesignedAndSavesWhatItReported) { CheckBotRun("bot_upgrades", true); }

TEST_F(AutoplayTest, ABotThatBuysNothingFailsWhereTheDesignSaysAndSavesNoUpgrade) { CheckBotRun("bot_no_shop", false); }

/// The "upgrade_" events of an analytics log, in order.
std::vector<std::string> UpgradeEvents(const std::string& log) {
    std::vector<std::string> names;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find("\"name\":\"upgrade_");
        if (at != std::string::npos) names.push_back(line.substr(at + 16, line.find('"', at + 16) - at - 16));
    }
    return names;
}

TEST_F(AutoplayTest, TheBotSpendsItsCoinsOnTheCheapestUpgradeFirstAndWithoutAShopKeepsThem) {
    // 615 coins: every upgrade's first level costs 100 and Damage's second 115.
    for (const bool shop : {true, false}) {
        const std::string data = FreshFolder(shop ? "bot_buys" : "bot_keeps");
        std::ofstream(data + "/data.json") << R"({"m_CurrentLevelIndex":0,"m_Currencies":{"m_Coin":{"m_Value":615}}})";
        std::vector<std::string> args = {"--analytics-log", data + "/analytics.jsonl"};
        if (!shop) args.insert(args.end(), {"--bot-shop", "none"});
        const Outcome run = RunBot(1, data, args);
        ASSERT_TRUE(run.exited && run.code == 0) << run.err;
        const std::optional<SavedProgress> save = ReadProgress(data);
        ASSERT_TRUE(save) << data;
        const std::vector<std::string> bought = UpgradeEvents(ReadFile(data + "/analytics.jsonl"));
        if (shop) {
            // In the screen's order while the prices are equal, then the cheapest.
            EXPECT_EQ(bought, (std::vector<std::string>{"Damage", "FireRate", "Range", "Muscle", "Income", "Damage"}));
            EXPECT_EQ(save->upgrades, (std::map<std::string, int>{{"Damage", 2}, {"FireRate", 1}, {"Range", 1}, {"Muscle", 1}, {"Income", 1}, {"Money", 0}}));
        } else {
            EXPECT_TRUE(bought.empty());
            for (const auto& [id, level] : save->upgrades) EXPECT_EQ(level, 0) << id;
            EXPECT_GE(save->coins, 615);
        }
    }
}

TEST_F(AutoplayTest, TheSameSeedPlaysTheSameRunAndItsRecordingReplaysWithoutTheBot) {
    const std::string recording = FreshFolder("bot_recording") + "/play.jsonl";
    const std::vector<std::string> traced = {"--seed", "7", "--trace-events"};
    std::vector<std::string> recorded = traced;
    recorded.insert(recorded.end(), {"--record-input", recording});
    const Outcome first = RunBot(2, FreshFolder("bot_same_a"), recorded);
    const Outcome second = RunBot(2, FreshFolder("bot_same_b"), traced);
    ASSERT_TRUE(first.exited && first.code == 0) << first.err;
    ASSERT_TRUE(second.exited && second.code == 0) << second.err;
    ASSERT_NE(first.out.find("event PlayStart"), std::string::npos) << first.out;
    EXPECT_TRUE(first.out == second.out) << "two runs of the bot differ";
    EXPECT_EQ(LevelLines(first.out).size(), 2u) << first.out;

    // The recording holds the bot's taps and drags; played as a script, the same run comes out.
    const Outcome replay = Program({ProgramPath(), "--headless", "--levels", "2", "--seed", "7", "--trace-events", "--input", recording,
                                    "--data-dir", FreshFolder("bot_replay")})
                               .Run(std::chrono::seconds(300));
    ASSERT_TRUE(replay.exited && replay.code == 0) << replay.err;
    EXPECT_GT(Count(ReadFile(recording), "\"move\""), 10) << "the bot steered by dragging";
    EXPECT_TRUE(replay.out == first.out) << "the replay differs from the bot's run";
}

TEST_F(AutoplayTest, BotOptionsThatMakeNoSenseStopTheRunBeforeItStarts) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--bot-shop", "none"}, "--autoplay"},  // a shop choice without the bot
        {{"--autoplay", "--bot-shop", "some"}, "some"},
        {{"--levels", "0"}, "--levels"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {ProgramPath(), "--headless", "--frames", "10", "--data-dir", FreshFolder("bot_bad_args")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Program(args).Run();
        EXPECT_TRUE(run.exited && run.code != 0) << c.message;
        EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
        EXPECT_EQ(run.out.find("event "), std::string::npos) << "nothing ran";
    }
}

TEST_F(AutoplayTest, LevelsEndsAScriptedRunWithALinePerLevelAndASummary) {
    // A completed level: the ending check level's squad runs over every platform; its claim moves on.
    const Outcome ending = Program({ProgramPath(), "--headless", "--levels", "1", "--data-dir", FreshFolder("levels_ending"), "--remote-config",
                                    kData + "/debug-parameters.json", "--level", "EndingCheck", "--input", kData + "/ending-run.jsonl"})
                               .Run();
    ASSERT_TRUE(ending.exited && ending.code == 0) << ending.err;
    const std::vector<LevelLine> completed = LevelLines(ending.out);
    ASSERT_EQ(completed.size(), 1u) << ending.out;
    EXPECT_EQ(completed[0].index, 0);
    EXPECT_EQ(completed[0].scene, "EndingCheck");
    EXPECT_EQ(completed[0].result, "completed");
    EXPECT_EQ(completed[0].platform, 11) << "the squad reached the last of the twelve platforms";
    EXPECT_GT(completed[0].time, 5.0);
    EXPECT_NE(ending.out.find("summary levels=1 completed=1 failed=0 coins=" + std::to_string(completed[0].coins) + "\n"), std::string::npos)
        << ending.out;

    // A failed level keeps none of its 20 coins; a run whose frames run out before its second
    // level still sums up the one it played.
    const Outcome failed = Program({ProgramPath(), "--headless", "--levels", "2", "--frames", "400", "--data-dir", FreshFolder("levels_failed"),
                                    "--remote-config", kData + "/debug-parameters.json", "--input", kData + "/fail-level.jsonl"})
                               .Run();
    ASSERT_TRUE(failed.exited && failed.code == 0) << failed.err;
    const std::vector<LevelLine> lines = LevelLines(failed.out);
    ASSERT_EQ(lines.size(), 1u) << failed.out;
    EXPECT_EQ(lines[0].scene, "Level_1");
    EXPECT_EQ(lines[0].result, "failed");
    EXPECT_EQ(lines[0].coins, 0);
    EXPECT_EQ(lines[0].platform, -1);
    EXPECT_NE(failed.out.find("summary levels=1 completed=0 failed=1 coins=0\n"), std::string::npos) << failed.out;
}

}  // namespace
