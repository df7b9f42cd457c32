#pragma once
#include <cstdint>
#include <string>

#include "core/Utilities/SingletonAsset.h"
#include "data/Local/GameData.h"

namespace engine {
class Transform;
}

namespace Vorlek::Data::Local {

/// The shared player record and its money operations. The record is loaded from the save file
/// at start-up and written back periodically, on quit and on reset (see SaveFile for how a save
/// never loses what the player earned). Every money change reports an analytics transaction:
/// (kind "coin" or "ingame_coin", 1-based level number, signed change, coin balance after the
/// change, source); the balance passed is always the banked coin, for both kinds.
class PlayerData : public Core::Utilities::SingletonAsset<PlayerData> {
    RS_CLASS(PlayerData, engine::DataAsset)
public:
    GameData m_Data;

    /// The persistent data folder + "/data.json".
    static std::string GetSavePath();

    void LoadData();
    void SaveData();
    /// A new default record, saved at once.
    void ResetData();

    void IncreaseCoin(std::int64_t amount, const std::string& source);
    void DecreaseCoin(std::int64_t amount, const std::string& source);
    /// Adds to the in-level coin (one second later when the flying-coin effect is on, so the
    /// number rises as the coins arrive), counts the money as earned, reports the transaction
    /// and raises "OnCollectMoney" with "_amount", "_isUIEffectActive", "_uiEffectStartTransform".
    void IncreaseInGameCoin(std::int32_t amount, const std::string& source, bool isUIEffectActive, engine::Transform* uiEffectStartTransform);
    void DecreaseInGameCoin(std::int32_t amount, const std::string& source);
    /// The in-level coin starts again from 0.
    void CreateInGameCurrencies();
    /// Banks the in-level coin into the balance (source "ingame_coin_save"); the in-level coin
    /// itself is left as it is.
    void SaveInGameCurrencies();

    std::int64_t GetCoin() const { return m_Data.m_Currencies.m_Coin.m_Value; }

    /// Run time only, never saved: low memory holds sound and vibration off without changing the
    /// player's own choice (the performance manager sets them; a settings toggle lifts its own).
    bool m_SoundSuspended = false;
    bool m_HapticSuspended = false;
    /// Whether sound and vibration are on now: the player's switch, unless held off.
    bool IsSoundOn() const { return m_Data.m_Settings.m_IsSoundOn && !m_SoundSuspended; }
    bool IsHapticOn() const { return m_Data.m_Settings.m_IsHapticOn && !m_HapticSuspended; }
    std::int64_t GetInGameCoin() const { return m_Data.m_InGameCurrencies.m_Coin.m_Value; }

private:
    void Transaction(const std::string& currency, std::int64_t change, const std::string& source) const;
};

}  // namespace Vorlek::Data::Local
