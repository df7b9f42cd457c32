#pragma once
// The saved player record and its parts. The save file is the compact JSON of GameData: keys in
// the declaration order below, nested records as objects, lists as arrays.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Data/LocalData.h"
#include "core/Data/PrettyValue.h"

namespace Vorlek::Data::Local {

/// Which balance a currency display shows.
enum class PlayerDataType { PersistentData = 0, TempData = 1, Specific = 2 };

class SettingsData : public Core::Data::Local::LocalData {
    RS_LOCAL_DATA(SettingsData)
public:
    bool m_IsSoundOn = true;
    bool m_IsHapticOn = true;
};

class Currency : public Core::Data::Local::LocalData {
    RS_LOCAL_DATA(Currency)
public:
    Currency() = default;
    explicit Currency(std::string title) : GroupTitle(std::move(title)) {}

    std::int64_t m_Value = 0;
    std::int64_t m_MaxValue = 0;  // saved, not used

    Core::Data::PrettyValue m_PrettyValue() const { return Core::Data::PrettyValue(m_Value); }
    const std::string& GetTitle() const { return GroupTitle; }

private:
    std::string GroupTitle;  // a label; neither saved nor read
};

class CurrencyData : public Core::Data::Local::LocalData {
    RS_LOCAL_DATA(CurrencyData)
public:
    CurrencyData() = default;
    explicit CurrencyData(std::string title) : GroupTitle(std::move(title)) {}

    Currency m_Coin{"Coin"};

    const std::string& GetTitle() const { return GroupTitle; }

private:
    std::string GroupTitle;  // a label; neither saved nor read
};

/// The saved level of one upgrade.
class IncrementalProperty : public Core::Data::Local::LocalData {
    RS_LOCAL_DATA(IncrementalProperty)
public:
    IncrementalProperty() = default;
    IncrementalProperty(std::string id, std::int32_t levelIndex) : m_Id(std::move(id)), m_LevelIndex(levelIndex) {}

    std::string m_Id;
    std::int32_t m_LevelIndex = 0;
};

class IncrementalData : public Core::Data::Local::LocalData {
    RS_LOCAL_DATA(IncrementalData)
public:
    std::vector<IncrementalProperty> m_Data;
};

class InventoryData : public Core::Data::Local::LocalData {
    RS_LOCAL_DATA(InventoryData)
};

/// The player's progress: the one record of the save file.
class GameData : public Core::Data::Local::LocalData {
    RS_LOCAL_DATA(GameData)
public:
    std::int32_t m_CurrentLevelIndex = 0;
    std::int32_t m_FinishHighScore = -1;
    std::int32_t m_LevelLoopCount = 0;
    std::int32_t m_CompletedLevelCount = 0;
    SettingsData m_Settings;
    CurrencyData m_Currencies{"Currency"};
    CurrencyData m_InGameCurrencies{"In Game Currency"};
    IncrementalData m_IncrementalData;

    /// The save-file text: one compact JSON object, keys in declaration order.
    std::string ToJson() const;
};

}  // namespace Vorlek::Data::Local

RS_ENUM(Vorlek::Data::Local::PlayerDataType, PersistentData, TempData, Specific)
