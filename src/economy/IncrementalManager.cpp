/*
 * Joins the upgrade tables held by the remote variables to the levels saved in the player record,
 * and sells the next row of a table for coins. Init copies the saved levels into the live row
 * indices; from then on IncrementValue moves a live index and UpdatePlayerData carries it back to
 * the saved list. The two lists are matched by upgrade id alone. Init has to run before the first
 * purchase, because a purchase prices the row after the live index, not after the saved level.
 */
#include "economy/IncrementalManager.h"

#include "core/Logger.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"

namespace Vorlek::IncrementalIdle {

RS_REGISTER(IncrementalManager, "IncrementalManager") { b.Field<&IncrementalManager::m_CSVFile>("m_CSVFile"); }

// Returns the remote variables' own list, so a change made through the reference changes the live
// tables. Without remote variables it returns a per-thread scratch list, cleared on every call, so
// nothing written there lasts.
std::vector<IncrementalProperty>& IncrementalManager::m_IncrementalProperties() {
    if (Data::Remote::RemoteVariables* remote = Data::Remote::RemoteVariables::Instance()) return remote->m_IncrementalData.m_List;
    static thread_local std::vector<IncrementalProperty> none;
    none.clear();
    return none;
}

// Works like m_IncrementalProperties: without a player record, the entries Init adds go to the
// scratch list and are dropped at the next call.
std::vector<Data::Local::IncrementalProperty>& IncrementalManager::m_PlayerPropertyData() {
    if (Data::Local::PlayerData* player = Data::Local::PlayerData::Instance()) return player->m_Data.m_IncrementalData.m_Data;
    static thread_local std::vector<Data::Local::IncrementalProperty> none;
    none.clear();
    return none;
}

void IncrementalManager::Init() {
    std::vector<IncrementalProperty>& live = m_IncrementalProperties();
    std::vector<Data::Local::IncrementalProperty>& saved = m_PlayerPropertyData();
    // A remote table may hold any row index: bring it into the table before anything adds to it.
    for (IncrementalProperty& p : live) {
        // With 5 rows, index 9 becomes 4 and -2 becomes 0.
        const int row = p.ClampIndex(p.m_CurrentValueIndex);
        if (row == p.m_CurrentValueIndex) continue;
        Core::Logger::LogWarning(p.m_Id, "row index " + std::to_string(p.m_CurrentValueIndex) + " of the upgrade table is outside its " +
                                             std::to_string(p.GetRowCount()) + " rows; using row " + std::to_string(row));
        p.m_CurrentValueIndex = row;
    }
    // An empty saved list counts as a first start. It is filled with level 0 whatever row the
    // tables carried, and the loop below then sets the live rows to 0 too.
    if (saved.empty()) {
        saved.clear();
        for (const IncrementalProperty& p : live) saved.emplace_back(p.m_Id, 0);
    }
    // A saved id without a live record is passed over, and a live record without a saved entry
    // keeps its own row. If an id is saved twice, the later entry wins.
    for (const Data::Local::IncrementalProperty& entry : saved) {
        for (IncrementalProperty& p : live) {
            if (p.m_Id != entry.m_Id) continue;
            const int level = p.ClampIndex(entry.m_LevelIndex);
            if (level != entry.m_LevelIndex)
                Core::Logger::LogWarning(p.m_Id, "saved level " + std::to_string(entry.m_LevelIndex) + " is outside its table of " +
                                                     std::to_string(p.GetRowCount()) + " rows; using row " + std::to_string(level) +
                                                     " (the saved level is kept)");
            p.m_CurrentValueIndex = level;
            break;
        }
    }
}

void IncrementalManager::LogNotFound(const std::string& id) const { Core::Logger::LogError(GetGameObject().GetName(), "Property Not Found (" + id + ")"); }

// The pointer leads into the live list, so it must not be kept across a change to that list's
// size.
IncrementalProperty* IncrementalManager::GetProperty(const std::string& id) const {
    for (IncrementalProperty& p : m_IncrementalProperties())
        if (p.m_Id == id) return &p;
    LogNotFound(id);
    return nullptr;
}

// Every refusal returns before the first change, so a failed purchase leaves the coins, the row
// and the saved levels as they were.
void IncrementalManager::IncrementValue(const std::string& id) {
    IncrementalProperty* property = nullptr;
    for (IncrementalProperty& p : m_IncrementalProperties())
        if (p.m_Id == id) {
            property = &p;
            break;
        }
    if (!property) {
        LogNotFound(id);
        return;
    }
    Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    if (!player) {
        engine::Log::Error("[IncrementalManager] there is no player record; nothing was bought");
        return;
    }
    const std::int64_t balance = player->m_Data.m_Currencies.m_Coin.m_Value;
    const IncrementalValue* next = property->GetNextValue();
    if (!next) {
        engine::Log::Info("Max Level (" + id + ")");
        return;
    }
    // Whole coins, compared exactly: no purchase leaves the balance below 0.
    if (next->m_Cost > balance) {
        engine::Log::Info("Insufficient Coin (" + id + ")");
        return;
    }
    player->DecreaseCoin(next->m_Cost, "incremental_" + id + "_payout");
    property->IncrementValue();
    UpdatePlayerData();
    // Listeners run last, when coins, row and saved level already agree. GetCurrentValue is null
    // only for an empty table, which was turned away above for having no next row.
    if (onPropertyUpgraded.HasListeners()) onPropertyUpgraded.Invoke(id, *property->GetCurrentValue());
}

void IncrementalManager::UpdatePlayerData() {
    std::vector<Data::Local::IncrementalProperty>& saved = m_PlayerPropertyData();
    // Built apart from the saved list, because both loops still read the old entries while the new
    // ones are collected.
    std::vector<Data::Local::IncrementalProperty> updated;
    updated.reserve(saved.size() + m_IncrementalProperties().size());
    auto savedEntry = [&saved](const std::string& id) -> const Data::Local::IncrementalProperty* {
        for (const Data::Local::IncrementalProperty& e : saved)
            if (e.m_Id == id) return &e;
        return nullptr;
    };
    for (const IncrementalProperty& p : m_IncrementalProperties()) {
        // A saved level beyond a (shorter) table reads as the last row but is written back as
        // saved: the row index only grows during a run, so a saved level above it was clamped.
        const Data::Local::IncrementalProperty* entry = savedEntry(p.m_Id);
        // Saved 9 in a table of 5 rows has live row 4 and is written back as 9; saved 2 after a
        // purchase has live row 3 and is written as 3.
        const std::int32_t level = entry && entry->m_LevelIndex > p.m_CurrentValueIndex ? entry->m_LevelIndex : p.m_CurrentValueIndex;
        updated.emplace_back(p.m_Id, level);
    }
    // Levels of upgrades that the live tables lack (a remote text that left one out) stay saved.
    for (const Data::Local::IncrementalProperty& e : saved) {
        bool live = false;
        for (const Data::Local::IncrementalProperty& u : updated) live = live || u.m_Id == e.m_Id;
        if (!live) updated.push_back(e);
    }
    saved = std::move(updated);
}

}  // namespace Vorlek::IncrementalIdle
