#pragma once
// Running the program with the autoplay bot and --levels, and reading what it leaves: the level
// lines, the summary and the save. Shared by the autoplay tests.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Program.h"

namespace apptest {

/// One "level index=... scene=... result=... coins=... platform=... time=..." line.
struct LevelLine {
    int index = 0;
    std::string scene;
    std::string result;  // completed or failed
    std::int64_t coins = 0;
    int platform = -1;
    double time = 0;
};

struct Summary {
    int levels = 0, completed = 0, failed = 0;
    std::int64_t coins = 0;
};

/// What the save holds after a run.
struct SavedProgress {
    int levelIndex = 0;
    std::int64_t coins = 0;
    std::map<std::string, int> upgrades;  // upgrade id -> level reached
};

/// The level lines of a run's output, in order; lines that do not parse are left out (and
/// counted by `badLines`).
std::vector<LevelLine> LevelLines(const std::string& out, int* badLines = nullptr);
/// The run's summary line, or nothing.
std::optional<Summary> SummaryOf(const std::string& out);
/// The save file's level index, coin balance and upgrade levels; nothing when it cannot be read.
std::optional<SavedProgress> ReadProgress(const std::string& dataDir);

/// The level scenes of the shipped level order (assets/data/RemoteVariables.asset.json).
std::vector<std::string> ShippedLevels();

/// A level of a bot run as it is meant to go: the scene played and its result.
struct PlannedLevel {
    std::string scene;
    std::string result;  // completed or failed
};
/// The levels a bot run from a fresh save plays as designed (kLevelDesign of
/// AutoplayExpectations.h): the shipped levels in order, each with its designed result, up to and
/// including the first designed failure (tried again, it would go the same way).
std::vector<PlannedLevel> DesignedRun(bool buysUpgrades);

/// What a run's analytics log (--analytics-log) reports of the saved coin balance and upgrades.
struct Ledger {
    std::int64_t change = 0;        // the "coin" transactions' changes added up
    std::int64_t lastBalance = -1;  // the balance the last of them reported (-1: none)
    int transactions = 0;
    std::map<std::string, int> upgradesBought;  // "upgrade_<id>" events per id
};
Ledger ReadLedger(const std::string& analyticsLog);

/// `runshot --headless --autoplay --levels N --data-dir DIR` with more arguments after.
Outcome RunBot(int levels, const std::string& dataDir, const std::vector<std::string>& more = {});

}  // namespace apptest
