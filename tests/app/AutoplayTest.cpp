// The autoplay bot and --levels, run as the program: the bot plays every shipped level from a
// fresh save as the level tables say (AutoplayExpectations.h), leaves the save they say, buys
// nothing when told so, plays the same run twice and leaves a recording that replays without
// it; --levels ends scripted runs with their lines too. Needs RUNSHOT_BIN (set by the build).
#include <gtest/gtest.h>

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

/// The run's level lines and save as rows of AutoplayExpectations.h, to paste when the levels change.
std::string AsRows(const std::vector<LevelLine>& lines, const std::optional<SavedProgress>& save) {
    std::ostringstream s;
    s << "    {\n        {\n";
    for (const LevelLine& l : lines)
        s << "            {\"" << l.scene << "\", \"" << l.result << "\", " << l.coins << ", " << l.platform << "},  // " << l.time << " s\n";
    s << "        },\n";
    if (save) {
        s << "        {" << save->levelIndex << ", " << save->coins << ", {";
        const char* sep = "";
        for (const auto& [id, level] : save->upgrades) {
            s << sep << "{\"" << id << "\", " << level << "}";
            sep = ", ";
        }
        s << "}},\n";
    }
    s << "    };\n";
    return s.str();
}

bool Same(const std::vector<LevelLine>& lines, const ExpectedRun& expected) {
    if (lines.size() != expected.levels.size()) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ExpectedLevel& e = expected.levels[i];
        if (lines[i].scene != e.scene || lines[i].result != e.result || lines[i].coins != e.coins || lines[i].platform != e.platform) return false;
    }
    return true;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

/// A bot run of as many levels as the table has rows, checked against the table.
void CheckBotRun(const char* name, const ExpectedRun& expected, const std::vector<std::string>& more) {
    const std::string data = FreshFolder(name);
    std::vector<std::string> args = {"--analytics-log", data + "/analytics.jsonl"};
    args.insert(args.end(), more.begin(), more.end());
    const Outcome run = RunBot(static_cast<int>(expected.levels.size()), data, args);
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;

    int bad = 0;
    const std::vector<LevelLine> lines = LevelLines(run.out, &bad);
    const std::optional<SavedProgress> save = ReadProgress(data);
    EXPECT_EQ(bad, 0) << run.out;
    EXPECT_TRUE(Same(lines, expected)) << "the run played (paste into AutoplayExpectations.h when the change is meant):\n" << AsRows(lines, save);
    ASSERT_TRUE(save) << "no readable save in " << data;
    EXPECT_EQ(save->levelIndex, expected.save.levelIndex) << AsRows(lines, save);
    EXPECT_EQ(save->coins, expected.save.coins) << AsRows(lines, save);
    EXPECT_EQ(save->upgrades, expected.save.upgrades) << AsRows(lines, save);

    // The lines agree with each other and with the save: a level's index is the count of levels
    // completed before it, the summary counts them, and its balance is the save's.
    int completed = 0;
    for (const LevelLine& l : lines) {
        EXPECT_EQ(l.index, completed) << l.scene;
        completed += l.result == "completed";
    }
    const std::optional<Summary> summary = SummaryOf(run.out);
    ASSERT_TRUE(summary) << run.out;
    EXPECT_EQ(summary->levels, static_cast<int>(lines.size()));
    EXPECT_EQ(summary->completed, completed);
    EXPECT_EQ(summary->failed, static_cast<int>(lines.size()) - completed);
    EXPECT_EQ(summary->coins, save->coins);
    if (!lines.empty()) EXPECT_EQ(lines.back().coins, save->coins);
    EXPECT_EQ(save->levelIndex, completed);
    // Each purchase is reported once: as many "upgrade_" events as levels bought.
    const int bought = std::accumulate(save->upgrades.begin(), save->upgrades.end(), 0, [](int n, const auto& u) { return n + u.second; });
    EXPECT_EQ(Count(ReadFile(data + "/analytics.jsonl"), "\"upgrade_"), bought);
}

TEST_F(AutoplayTest, TheBotPlaysEveryShippedLevelFromAFreshSaveAsTheLevelTableSays) {
    // The table covers the whole shipped level order, in order (a level tried again repeats).
    std::vector<std::string> played;
    for (const ExpectedLevel& level : kBotWithUpgrades.levels)
        if (played.empty() || played.back() != level.scene) played.push_back(level.scene);
    EXPECT_EQ(played, ShippedLevels()) << "kBotWithUpgrades should play the shipped levels in their order";
    CheckBotRun("bot_upgrades", kBotWithUpgrades, {});
}

TEST_F(AutoplayTest, ABotThatBuysNothingFailsWhereTheTableSaysAndSavesNoUpgrade) {
    for (const auto& [id, level] : kBotBuyingNothing.save.upgrades) EXPECT_EQ(level, 0) << id;
    CheckBotRun("bot_no_shop", kBotBuyingNothing, {"--bot-shop", "none"});
}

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
