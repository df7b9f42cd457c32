#include "economy/IncrementalManager.h"

#include "core/Logger.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"

namespace Vorlek::IncrementalIdle {

RS_REGISTER(IncrementalManager, "IncrementalManager") { b.Field<&IncrementalManager::m_CSVFile>("m_CSVFile"); }

std::vector<IncrementalProperty>& IncrementalManager::m_IncrementalProperties() {
    if (Data::Remote::RemoteVariables* remote = Data::Remote::RemoteVariables::Instance()) return remote->m_IncrementalData.m_List;
    static thread_local std::vector<IncrementalProperty> none;
    none.clear();
    return none;
}

std::vector<Data::Local::IncrementalProperty>& IncrementalManager::m_PlayerPropertyData() {
    if (Data::Local::PlayerData* player = Data::Local::PlayerData::Instance()) return player->m_Data.m_IncrementalData.m_Data;
    static thread_local std::vector<Data::Local::IncrementalProperty> none;
    none.clear();
    return none;
}

void IncrementalManager::Init() {
    std::vector<IncrementalProperty>& live = m_IncrementalProperties();
    std::vector<Data::Local::IncrementalProperty>& saved = m_PlayerPropertyData();
    if (saved.empty()) {
        saved.clear();
        for (const IncrementalProperty& p : live) saved.emplace_back(p.m_Id, 0);
    }
    for (const Data::Local::IncrementalProperty& entry : saved) {
        for (IncrementalProperty& p : live) {
            if (p.m_Id != entry.m_Id) continue;
            const int level = p.ClampIndex(entry.m_LevelIndex);
            if (level != entry.m_LevelIndex)
                Core::Logger::LogWarning(p.m_Id, "saved level " + std::to_string(entry.m_LevelIndex) + " is outside its table of " +
                                                     std::to_string(p.GetRowCount()) + " rows; using row " + std::to_string(level));
            p.m_CurrentValueIndex = level;
            break;
        }
    }
}

void IncrementalManager::LogNotFound(const std::string& id) const { Core::Logger::LogError(GetGameObject().GetName(), "Property Not Found (" + id + ")"); }

IncrementalProperty* IncrementalManager::GetProperty(const std::string& id) const {
    for (IncrementalProperty& p : m_IncrementalProperties())
        if (p.m_Id == id) return &p;
    LogNotFound(id);
    return nullptr;
}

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
    if (static_cast<float>(next->m_Cost) > static_cast<float>(balance)) {
        engine::Log::Info("Insufficient Coin (" + id + ")");
        return;
    }
    player->DecreaseCoin(next->m_Cost, "incremental_" + id + "_payout");
    property->IncrementValue();
    UpdatePlayerData();
    if (onPropertyUpgraded.HasListeners()) onPropertyUpgraded.Invoke(id, *property->GetCurrentValue());
}

void IncrementalManager::UpdatePlayerData() {
    std::vector<Data::Local::IncrementalProperty>& saved = m_PlayerPropertyData();
    saved.clear();
    for (const IncrementalProperty& p : m_IncrementalProperties()) saved.emplace_back(p.m_Id, p.m_CurrentValueIndex);
}

}  // namespace Vorlek::IncrementalIdle
