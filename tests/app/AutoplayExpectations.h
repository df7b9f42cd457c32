#pragma once
// What the autoplay bot makes of the shipped levels, from a fresh save, headless, with the
// default seed and frame time. The runs are deterministic, so these are exact.
//
// When the levels change, run the tests: a failure prints the rows the run produced in this
// file's syntax, ready to paste over the old ones (after a look at whether the change is meant:
// every level should stay winnable with the upgrades a player can afford by then, and some later
// level should fail a player who buys nothing).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace apptest {

/// One level line of a run: the scene played, its result, the saved balance after it and the
/// furthest ending platform touched (-1: none). A level failed and tried again is a row per try.
struct ExpectedLevel {
    std::string scene;
    std::string result;
    std::int64_t coins;
    int platform;
};

/// The save once the run is over.
struct ExpectedSave {
    int levelIndex;
    std::int64_t coins;
    std::map<std::string, int> upgrades;  // upgrade id -> level reached
};

struct ExpectedRun {
    std::vector<ExpectedLevel> levels;  // the run plays as many levels as there are rows
    ExpectedSave save;
};

/// The bot buying what it can afford (`--autoplay`): every shipped level, in the level order.
inline const ExpectedRun kBotWithUpgrades = {
    {
        {"Level_1", "failed", 0, -1},
        {"Level_1", "failed", 0, -1},
    },
    {0, 0, {{"Damage", 0}, {"FireRate", 0}, {"Range", 0}, {"Muscle", 0}, {"Income", 0}, {"Money", 0}}},
};

/// The bot buying nothing (`--autoplay --bot-shop none`).
inline const ExpectedRun kBotBuyingNothing = {
    {
        {"Level_1", "failed", 0, -1},
        {"Level_1", "failed", 0, -1},
    },
    {0, 0, {{"Damage", 0}, {"FireRate", 0}, {"Range", 0}, {"Muscle", 0}, {"Income", 0}, {"Money", 0}}},
};

}  // namespace apptest
