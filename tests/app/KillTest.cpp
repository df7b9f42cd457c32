// Saves are crash-safe: the game is killed (SIGKILL, no quit hook) at random moments while it
// plays level after level, then started again on the same data folder, as a phone kills and
// restarts an app. Half the runs save every second of game time and at every level end, half at
// level ends only. After every kill the save that remains loads (no file is damaged, none had
// to be moved aside) and holds a state the game had saved (the level index and the coins banked
// with it move together), nothing saved before is lost, and of the levels the game announced
// as reached, only the last is missing, or the ones whose save was still being written.
//
// A headless run plays a level in a few milliseconds, the time a save takes to reach the disk
// (its fsyncs), where a player takes half a minute. So "whose save was still being written" is
// read from the game's own log, in order with its events: a save is asked for in the frame a
// level ends, before "NextLevelEnd" is printed, and writes land in order, one at a time, so by
// the second " Player Data Saved" line after it the level's save (or a newer one) is on disk.
//
// The play is the scripted one of a new player (tap to play, then per level: the ready screen,
// five coins from the debug buttons, the win, the claim of the reward), repeated for kLevels
// levels. RUNSHOT_KILLS sets the number of kills (default 30: a few seconds; `make kill-test`
// runs hundreds) and RUNSHOT_KILL_SEED the random moments. Needs RUNSHOT_BIN.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Program.h"

using namespace apptest;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLevels = 12;
constexpr int kLevelFrames = 300;  // one level of the script, from the ready screen to the next one
constexpr int kFrames = 102 + kLevels * kLevelFrames;
constexpr const char* kMemoryCap = "--as=2147483648";  // 2 GiB of address space; a run needs a few hundred MiB

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

/// The input script of kLevels levels on a 540 x 960 screen (the game screen's debug buttons:
/// coins at (486, 362), the win at (486, 477); the claim at (270, 527)).
std::string LevelsScript() {
    std::ostringstream s;
    s << R"({"size": [540, 960]})" << "\n";
    auto tap = [&](int frame, int x, int y) {
        s << R"({"frame": )" << frame << R"(, "kind": "down", "finger": 0, "x": )" << x << R"(, "y": )" << y << "}\n";
        s << R"({"frame": )" << frame + 2 << R"(, "kind": "up", "finger": 0, "x": )" << x << R"(, "y": )" << y << "}\n";
    };
    tap(100, 270, 620);  // tap to play
    for (int level = 0; level < kLevels; ++level) {
        const int start = 102 + level * kLevelFrames;  // the ready screen is up by then
        tap(start + 28, 270, 620);
        for (int coin = 0; coin < 5; ++coin) tap(start + 58 + 10 * coin, 486, 362);
        tap(start + 118, 486, 477);
        tap(start + 160, 270, 527);
    }
    return s.str();
}

/// What a save file holds, as far as progress goes.
struct Progress {
    bool read = false;
    std::string why;  // when not read
    long long level = 0;
    long long coins = 0;
};

Progress ReadProgress(const std::string& path) {
    Progress p;
    if (!fs::exists(path)) {
        p.why = "missing";
        return p;
    }
    const nlohmann::json json = nlohmann::json::parse(ReadFile(path), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("m_CurrentLevelIndex") || !json["m_CurrentLevelIndex"].is_number_integer()) {
        p.why = "not a save record: " + ReadFile(path).substr(0, 200);
        return p;
    }
    p.read = true;
    p.level = json["m_CurrentLevelIndex"].get<long long>();
    p.coins = json["m_Currencies"]["m_Coin"]["m_Value"].get<long long>();
    return p;
}

/// What a run's output (stdout and stderr in order) says about the levels and their saves.
struct RunLog {
    long long reached;    // the highest level index announced ("NextLevelEnd" carries the new index)
    long long confirmed;  // the highest one whose save is known to have landed
    int saves = 0;        // writes that landed
};

RunLog ReadRunLog(const std::string& out, long long startLevel) {
    static const std::regex announced(R"(^event NextLevelEnd \{"levelindex":(\d+)\})");
    RunLog log{startLevel, startLevel};
    std::vector<std::pair<long long, int>> levels;  // announced level, saves landed after it
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, announced)) {
            levels.emplace_back(std::stoll(m[1]), 0);
            log.reached = std::max(log.reached, levels.back().first);
        } else if (line.find(" Player Data Saved ") != std::string::npos) {
            ++log.saves;
            for (auto& [level, after] : levels)
                if (++after >= 2) log.confirmed = std::max(log.confirmed, level);
        }
    }
    return log;
}

int CountLines(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (ProgramPath().empty()) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program)";
        m_Folder = FreshFolder("kill");
        m_Script = m_Folder + "/levels.jsonl";
        m_Periodic = m_Folder + "/periodic.json";
        m_LevelEndsOnly = m_Folder + "/level-ends-only.json";
        std::ofstream(m_Script) << LevelsScript();
        std::ofstream(m_Periodic) << R"({"Parameters": {"m_IsDebug": true, "m_SavePeriod": 1}})";
        std::ofstream(m_LevelEndsOnly) << R"({"Parameters": {"m_IsDebug": true, "m_SavePeriod": 1000000}})";
    }

    Program Game(const std::string& data, int frames, bool periodic = true) const {
        Program p({"/usr/bin/prlimit", kMemoryCap, "--", ProgramPath(), "--headless", "--frames", std::to_string(frames), "--fixed-dt",
                   "0.016666668", "--data-dir", data, "--remote-config", periodic ? m_Periodic : m_LevelEndsOnly, "--input", m_Script,
                   "--trace-events"});
        p.MergeErrIntoOut();
        return p;
    }

    std::string m_Folder, m_Script, m_Periodic, m_LevelEndsOnly;
};

}  // namespace

TEST_F(KillTest, EveryKillLeavesASaveThatLoadsAndLosesAtMostTheLastLevel) {
    const int kills = EnvInt("RUNSHOT_KILLS", 30);
    const unsigned seed = static_cast<unsigned>(EnvInt("RUNSHOT_KILL_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff)));
    std::mt19937 random(seed);
    SCOPED_TRACE("RUNSHOT_KILL_SEED=" + std::to_string(seed));

    // A whole run without a kill: how long it takes and what a level pays.
    const std::string calibration = m_Folder + "/calibration";
    const auto started = Clock::now();
    const Outcome whole = Game(calibration, kFrames).Run(std::chrono::seconds(120));
    const double runSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    ASSERT_TRUE(whole.exited && whole.code == 0) << whole.out.substr(0, 2000);
    const Progress full = ReadProgress(calibration + "/data.json");
    ASSERT_TRUE(full.read) << full.why;
    ASSERT_EQ(full.level, kLevels) << "the script plays every level";
    ASSERT_EQ(full.coins % kLevels, 0);
    const long long reward = full.coins / kLevels;
    ASSERT_GT(reward, 0);

    const std::string data = m_Folder + "/data";
    Progress saved;  // what the last check found
    saved.read = true;
    int killed = 0, endedFirst = 0, levelEndsSeen = 0, savesLanded = 0, lostNone = 0, lostLast = 0, lostUnwritten = 0;
    int levelEndSaves = 0;  // saves that landed in the runs without periodic saves
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i + 1));
        // Half the kills at a moment anywhere in the run, half just after a level end (when its
        // save is being written), a random 0-3 ms after "NextLevelStart".
        const bool periodic = random() % 2 == 0;
        const bool atLevelEnd = random() % 2 == 0;
        const int levelEnd = 1 + static_cast<int>(random() % kLevels);
        const auto delay = std::chrono::microseconds(atLevelEnd ? random() % 3000 : random() % static_cast<unsigned>(runSeconds * 1e6));
        bool fired = false;
        Clock::time_point due{};
        const auto runStart = Clock::now();
        Program game = Game(data, kFrames, periodic);
        game.PollEvery(std::chrono::microseconds(100));
        const Outcome run = game.Run(std::chrono::seconds(120), [&](const std::string& out, int pid) {
            if (due == Clock::time_point{}) {
                if (!atLevelEnd) due = runStart + delay;
                else if (CountLines(out, "event NextLevelStart") >= levelEnd) due = Clock::now() + delay;
            }
            if (due != Clock::time_point{} && Clock::now() >= due) {
                ::kill(pid, SIGKILL);
                fired = true;
                return true;
            }
            return false;
        });
        ASSERT_FALSE(run.timedOut) << run.out.substr(0, 2000);
        if (fired && !run.exited) ++killed;
        else ++endedFirst;  // the run ended (or reached its level) before the moment came
        ASSERT_TRUE(run.exited ? run.code == 0 : true) << run.out.substr(0, 2000);
        const RunLog log = ReadRunLog(run.out, saved.level);
        levelEndsSeen += CountLines(run.out, "event NextLevelEnd");
        savesLanded += log.saves;

        // No file was damaged or had to be kept aside.
        std::error_code noFolderYet;  // a kill before the game made its data folder
        for (const fs::directory_entry& entry : fs::directory_iterator(data, noFolderYet))
            ASSERT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
        ASSERT_EQ(run.out.find("damaged"), std::string::npos) << run.out.substr(0, 2000);
        if (!periodic) levelEndSaves += log.saves;

        const Progress now = ReadProgress(data + "/data.json");
        if (!now.read) {
            // Only before the first save ever landed may there be none.
            ASSERT_FALSE(fs::exists(data + "/data.json.bak")) << "data.json: " << now.why;
            ASSERT_EQ(saved.level, 0) << "data.json: " << now.why;
            ASSERT_EQ(log.saves, 0) << "data.json: " << now.why;
            continue;
        }
        if (fs::exists(data + "/data.json.bak")) {
            const Progress backup = ReadProgress(data + "/data.json.bak");
            ASSERT_TRUE(backup.read) << "data.json.bak: " << backup.why;
            EXPECT_EQ(backup.coins, backup.level * reward) << "the backup holds a state the game saved";
        }
        // A state the game saved: the coins banked with every level reached, nothing else.
        ASSERT_EQ(now.coins, now.level * reward) << "level " << now.level;
        // Nothing saved before is lost; of the levels announced, at most the last, or those whose
        // save was still on its way to the disk.
        ASSERT_GE(now.level, saved.level);
        ASSERT_GE(now.level, std::min(log.reached - 1, log.confirmed)) << "announced " << log.reached << ", landed " << log.confirmed;
        ASSERT_LE(now.level, log.reached + 1);
        if (now.level >= log.reached) ++lostNone;
        else if (now.level == log.reached - 1) ++lostLast;
        else ++lostUnwritten;
        saved = now;
    }

    // A clean start after the last kill reads the save without a warning about it.
    const Outcome last = Game(data, 30).Run(std::chrono::seconds(60));
    ASSERT_TRUE(last.exited && last.code == 0) << last.out.substr(0, 2000);
    EXPECT_NE(last.out.find(" Player Data Loaded " + data + "/data.json"), std::string::npos) << last.out.substr(0, 2000);
    EXPECT_EQ(last.out.find("damaged"), std::string::npos) << last.out.substr(0, 2000);
    std::printf("kills: %d tried, %d landed mid-run, %d runs ended first; %d level ends and %d landed saves seen; after each kill the save "
                "held every level announced %d times, all but the last %d times, and %d times lacked levels whose save was still "
                "being written; the save reached level index %lld (a run of %d levels takes %.3f s)\n",
                kills, killed, endedFirst, levelEndsSeen, savesLanded, lostNone, lostLast, lostUnwritten, saved.level, kLevels, runSeconds);
    EXPECT_GE(killed, kills / 2) << "most kills must land while the game runs";
    EXPECT_GT(levelEndSaves, 0) << "level ends save";
}
