/*
 * Starts bot runs and turns what they leave into plain values that tests can compare. Printed
 * lines go through regular expressions, the save and the analytics log through the JSON parser,
 * and the expected run comes from joining the shipped level order with the design table.
 * Unreadable input mostly gives an empty result or is skipped, so callers have to check for that
 * themselves.
 */
#include "AutoplayKit.h"

#include "AutoplayExpectations.h"

#include <cstdlib>
#include <regex>
#include <sstream>

#include "engine/serialize/JsonText.h"

namespace apptest {

std::vector<LevelLine> LevelLines(const std::string& out, int* badLines) {
    // The whole line must match, with exactly two decimals in the time: "time=41.50" parses, while
    // "time=41.5" makes the line a bad one.
    static const std::regex kLine(R"(level index=(\d+) scene=(\S+) result=(completed|failed) coins=(-?\d+) platform=(-?\d+) time=(\d+\.\d\d))");
    std::vector<LevelLine> lines;
    int bad = 0;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        // Other output, such as event traces, is passed over here and does not count as bad.
        if (text.rfind("level ", 0) != 0) continue;
        std::smatch m;
        if (!std::regex_match(text, m, kLine)) {
            ++bad;
            continue;
        }
        lines.push_back({std::stoi(m[1]), m[2], m[3], std::stoll(m[4]), std::stoi(m[5]), std::stod(m[6])});
    }
    if (badLines) *badLines = bad;
    return lines;
}

std::optional<Summary> SummaryOf(const std::string& out) {
    static const std::regex kLine(R"(summary levels=(\d+) completed=(\d+) failed=(\d+) coins=(-?\d+))");
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        // The first matching line wins; later ones are not looked at.
        if (std::regex_match(text, m, kLine)) return Summary{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoll(m[4])};
    }
    return std::nullopt;
}

std::optional<SavedProgress> ReadProgress(const std::string& dataDir) {
    engine::Json save;
    std::string problem;
    if (!engine::ParseJsonText(ReadFile(dataDir + "/data.json"), save, problem) || !save.is_object()) return std::nullopt;
    SavedProgress progress;
    // The -1 fallback cannot be mistaken for a real count of completed levels, so a missing key
    // shows up in a comparison.
    progress.levelIndex = save.value("m_CurrentLevelIndex", -1);
    progress.coins = save["m_Currencies"]["m_Coin"].value("m_Value", std::int64_t{-1});
    for (const engine::Json& upgrade : save["m_IncrementalData"]["m_Data"])
        progress.upgrades[upgrade.value("m_Id", std::string())] = upgrade.value("m_LevelIndex", -1);
    return progress;
}

std::vector<std::string> ShippedLevels() {
    const char* assets = std::getenv("RUNSHOT_ASSETS");
    engine::Json remote;
    std::string problem;
    if (!assets || !engine::ParseJsonText(ReadFile(std::string(assets) + "/data/RemoteVariables.asset.json"), remote, problem)) return {};
    std::vector<std::string> levels;
    for (const engine::Json& name : remote["m_LevelOrderData"]["m_LevelList"]) levels.push_back(name.get<std::string>());
    return levels;
}

std::vector<PlannedLevel> DesignedRun(bool buysUpgrades) {
    std::vector<PlannedLevel> run;
    for (const std::string& scene : ShippedLevels()) {
        // Levels without a row in the design table keep this default.
        std::string result = "completed";
        for (const LevelDesign& level : kLevelDesign)
            if (level.scene == scene) result = buysUpgrades ? level.withUpgrades : level.buyingNothing;
        run.push_back({scene, result});
        // The failed level is added before the loop stops. For an order of Level_1, Level_10,
        // Level_2, a run buying nothing plans two levels and ends with Level_10.
        if (result == "failed") break;
    }
    return run;
}

// Reads one JSON object per line and skips lines that are not one. Coin changes are summed while
// the balance is overwritten, so changes of 50 and then -20 give 30 beside the balance of the
// second entry.
Ledger ReadLedger(const std::string& analyticsLog) {
    Ledger ledger;
    std::istringstream in(analyticsLog);
    for (std::string line; std::getline(in, line);) {
        engine::Json entry;
        std::string problem;
        if (!engine::ParseJsonText(line, entry, problem) || !entry.is_object()) continue;
        const std::string event = entry.value("event", std::string());
        if (event == "transaction" && entry.value("currency", std::string()) == "coin") {
            ledger.change += entry.value("change", std::int64_t{0});
            ledger.lastBalance = entry.value("balance", std::int64_t{-1});
            ++ledger.transactions;
        } else if (const std::string name = entry.value("name", std::string()); event == "custom" && name.rfind("upgrade_", 0) == 0) {
            // Drops the eight characters of "upgrade_", so "upgrade_Damage" counts under "Damage",
            // the form of id the save is compared by.
            ++ledger.upgradesBought[name.substr(8)];
        }
    }
    return ledger;
}

Outcome RunBot(int levels, const std::string& dataDir, const std::vector<std::string>& more) {
    std::vector<std::string> args = {ProgramPath(), "--headless", "--autoplay", "--levels", std::to_string(levels), "--data-dir", dataDir};
    args.insert(args.end(), more.begin(), more.end());
    return Program(args).Run(std::chrono::seconds(300));
}

}  // namespace apptest
