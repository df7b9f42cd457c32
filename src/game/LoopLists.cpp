/*
 * Turns the saved loop count into a list entry, with a fallback and a single warning for empty
 * multiplier lists.
 */
#include "game/LoopLists.h"

#include <set>
#include <string>

#include "data/Local/PlayerData.h"
#include "core/Logger.h"
#include "engine/core/World.h"

namespace Vorlek::Game {

namespace {

/// The lists already reported empty in this world.
struct WarnedLists {
    std::set<std::string, std::less<>> names;
};

}  // namespace

int LevelLoopCount() {
    const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    return player ? player->m_Data.m_LevelLoopCount : 0;
}

int LoopIndex(std::size_t count) {
    if (count == 0) return -1;
    const int loop = LevelLoopCount();
    const int last = static_cast<int>(count) - 1;
    // With three entries, loop counts 0, 1, 2 and 7 give 0, 1, 2 and 2; a negative count gives 0.
    return loop < 0 ? 0 : loop > last ? last : loop;
}

float LoopMultiplier(const std::vector<float>& list, std::string_view name) {
    if (const float* entry = LoopEntry(list)) return *entry;
    if (engine::World* world = engine::World::TryCurrent()) {
        WarnedLists& warned = world->Statics<WarnedLists>();
        // The insertion succeeds only the first time a name is seen, which limits the warning to
        // one per list.
        if (warned.names.emplace(name).second) Core::Logger::LogWarning("Parameters", std::string(name) + " is empty; 1 is used");
    }
    return 1;
}

}  // namespace Vorlek::Game
