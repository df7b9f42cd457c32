#include "data/Local/PlayerData.h"

#include "core/Logger.h"
#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Utilities/Utilities.h"
#include "data/LocalVariables.h"
#include "data/Local/SaveFile.h"
#include "engine/core/Files.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/services/Services.h"

namespace Vorlek::Data::Local {

RS_REGISTER(PlayerData, "PlayerData") { b.Field<&PlayerData::m_Data>("m_Data"); }

namespace {
constexpr const char* kTag = "PlayerData";
}

std::string PlayerData::GetSavePath() { return engine::Files::PersistentDataPath() + "/data.json"; }

void PlayerData::LoadData() {
    SaveFile file(GetSavePath());
    SaveFile::LoadResult result = file.Load();
    m_Data = std::move(result.data);
    switch (result.source) {
        case SaveFile::Source::File:
        case SaveFile::Source::Backup: Core::Logger::Log(kTag, " Player Data Loaded " + result.loadedPath); break;
        case SaveFile::Source::Fresh:
        case SaveFile::Source::Missing: Core::Logger::Log(kTag, " Player Data Can't Load. New Data Created"); break;
    }
}

void PlayerData::SaveData() {
    m_Data = m_Data.Clone();
    const std::string path = GetSavePath();
    if (SaveFile(path).Save(m_Data)) Core::Logger::Log(kTag, " Player Data Saved " + path);
    else Core::Logger::LogError(kTag, " Player Data Can't Save " + path + "; the previous save is kept");
}

void PlayerData::ResetData() {
    m_Data = GameData();
    SaveData();
}

void PlayerData::Transaction(const std::string& currency, std::int64_t change, const std::string& source) const {
    engine::Services::GetAnalytics().Transaction(currency, m_Data.m_CurrentLevelIndex + 1, change, m_Data.m_Currencies.m_Coin.m_Value, source);
}

void PlayerData::IncreaseCoin(std::int64_t amount, const std::string& source) {
    m_Data.m_Currencies.m_Coin.m_Value += amount;
    Transaction("coin", amount, source);
}

void PlayerData::DecreaseCoin(std::int64_t amount, const std::string& source) {
    m_Data.m_Currencies.m_Coin.m_Value -= amount;
    Transaction("coin", -amount, source);
}

void PlayerData::IncreaseInGameCoin(std::int32_t amount, const std::string& source, bool isUIEffectActive, engine::Transform* uiEffectStartTransform) {
    if (isUIEffectActive) {
        // Adds to whatever record is current a second from now (a save in between replaces it).
        Core::Utilities::Utilities::DelayedCall(1.f, [this, amount] { m_Data.m_InGameCurrencies.m_Coin.m_Value += amount; }, this);
    } else {
        m_Data.m_InGameCurrencies.m_Coin.m_Value += amount;
    }
    if (LocalVariables* local = LocalVariables::Instance()) local->m_TotalEarnedMoney += amount;
    Transaction("ingame_coin", amount, source);

    namespace Keys = Managers::GameEvents::Keys;
    Managers::EventPayload payload;
    payload.Set(Keys::_amount, amount);
    payload.Set(Keys::_isUIEffectActive, isUIEffectActive);
    payload.Set(Keys::_uiEffectStartTransform, uiEffectStartTransform);
    Managers::EventManager::TriggerEvent(Managers::GameEvents::OnCollectMoney, payload);
}

void PlayerData::DecreaseInGameCoin(std::int32_t amount, const std::string& source) {
    m_Data.m_InGameCurrencies.m_Coin.m_Value -= amount;
    if (LocalVariables* local = LocalVariables::Instance()) local->m_TotalSpentMoney += amount;
    Transaction("ingame_coin", -static_cast<std::int64_t>(amount), source);
}

void PlayerData::CreateInGameCurrencies() { m_Data.m_InGameCurrencies.m_Coin = Currency("Coin"); }

void PlayerData::SaveInGameCurrencies() { IncreaseCoin(m_Data.m_InGameCurrencies.m_Coin.m_Value, "ingame_coin_save"); }

}  // namespace Vorlek::Data::Local
