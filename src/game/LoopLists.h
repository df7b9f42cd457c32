#pragma once
// Lists indexed by the pass through the level loop (GameData.m_LevelLoopCount): the remote
// health and damage multipliers, the stickmen's materials, the minion gates' colours. Each pass
// takes its own entry, and passes beyond the list keep its last one.
#include <cstddef>
#include <string_view>
#include <vector>

namespace Vorlek::Game {

/// The saved level loop count (0 without a player record).
int LevelLoopCount();
/// The entry for this pass of a list of `count`: min(loop count, count - 1); -1 for an empty list.
int LoopIndex(std::size_t count);

/// The entry of a per-loop list for this pass, or null when the list is empty.
template <class T>
const T* LoopEntry(const std::vector<T>& list) {
    const int i = LoopIndex(list.size());
    return i < 0 ? nullptr : &list[static_cast<std::size_t>(i)];
}

/// A remote multiplier list ("m_HealthMultiplier" ...) read for this pass. An empty list has no
/// entry to read: it counts as 1, with one warning naming it for the run.
float LoopMultiplier(const std::vector<float>& list, std::string_view name);

}  // namespace Vorlek::Game
