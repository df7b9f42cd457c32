#pragma once
// How the shipped levels are meant to go for the autoplay bot: the one table level designers
// edit when a level's intended result changes. The end-to-end runs (AutoplayTest.cpp) play the
// shipped level order (assets/data/RemoteVariables.asset.json) from a fresh save, headless, with
// the default seed and frame time, and hold each level's result against this table; a level the
// table does not name is meant to be completed both ways, so a new level joins the runs as soon
// as it is in the level order.
//
// - withUpgrades: the bot buying the cheapest upgrade it can afford before each level (every
//   level should be winnable with what a player can afford by then);
// - buyingNothing: the bot with --bot-shop none (some later level should fail it).
// A failed level is tried again exactly as before (a failed level banks nothing, so nothing can
// be bought), so a run ends at its first designed failure.
#include <string>
#include <vector>

namespace apptest {

struct LevelDesign {
    std::string scene;
    std::string withUpgrades;   // "completed" or "failed"
    std::string buyingNothing;  // "completed" or "failed"
    std::string why;            // what the result rests on
};

/// Rows look like {"Level_7", "completed", "failed", "its crowd outnumbers an army without upgrades"}.
inline const std::vector<LevelDesign> kLevelDesign = {
    {"Level_10", "completed", "failed", "its 32 enemies of levels 2-4 behind four cube obstacles outlast an army and a gun without upgrades"},
};

/// Seconds of game time a completed level's play takes (from "PlayStart" to its completion).
inline constexpr double kShortestLevelSeconds = 30;
inline constexpr double kLongestLevelSeconds = 60;

}  // namespace apptest
