/*
 * Registers the parts of the saved player record with the engine's reflection, inner records
 * before those that contain them, and turns the whole record into JSON text through it. The field
 * names given as strings are the keys of the save file, so renaming one cuts existing saves off
 * from that field.
 */
#include "data/Local/GameData.h"

#include "engine/core/Register.h"
#include "engine/serialize/Json.h"

namespace Vorlek::Data::Local {

RS_REGISTER(SettingsData, "SettingsData") {
    b.Field<&SettingsData::m_IsSoundOn>("m_IsSoundOn");
    b.Field<&SettingsData::m_IsHapticOn>("m_IsHapticOn");
}

RS_REGISTER(Currency, "Currency") {
    b.Field<&Currency::m_Value>("m_Value");
    b.Field<&Currency::m_MaxValue>("m_MaxValue");
}

RS_REGISTER(CurrencyData, "CurrencyData") { b.Field<&CurrencyData::m_Coin>("m_Coin"); }

// Qualified names: the upgrade tables have records of the same short names.
RS_REGISTER(IncrementalProperty, "Local.IncrementalProperty") {
    b.Field<&IncrementalProperty::m_Id>("m_Id");
    b.Field<&IncrementalProperty::m_LevelIndex>("m_LevelIndex");
}

RS_REGISTER(IncrementalData, "Local.IncrementalData") { b.Field<&IncrementalData::m_Data>("m_Data"); }

// It has no fields and is not a member of GameData, so nothing of it is in the save file.
RS_REGISTER(InventoryData, "InventoryData") {}

RS_REGISTER(GameData, "GameData") {
    b.Field<&GameData::m_CurrentLevelIndex>("m_CurrentLevelIndex");
    b.Field<&GameData::m_FinishHighScore>("m_FinishHighScore");
    b.Field<&GameData::m_LevelLoopCount>("m_LevelLoopCount");
    b.Field<&GameData::m_CompletedLevelCount>("m_CompletedLevelCount");
    b.Field<&GameData::m_Settings>("m_Settings");
    b.Field<&GameData::m_Currencies>("m_Currencies");
    b.Field<&GameData::m_InGameCurrencies>("m_InGameCurrencies");
    b.Field<&GameData::m_IncrementalData>("m_IncrementalData");
}

std::string GameData::ToJson() const { return engine::ToJsonText(*this); }

}  // namespace Vorlek::Data::Local
