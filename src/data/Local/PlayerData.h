#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/Utilities/SingletonAsset.h"
#include "data/Local/GameData.h"

namespace engine {
class Transform;
}

namespace Vorlek::Data::Local {

class SaveQueue;

/// The shared player record and its money operations. The record is loaded from the save file
/// at start-up and written back at every level end, periodically, when the app loses focus or
/// goes to the background, on quit and on reset (see SaveFile for how a save never loses what
/// the player earned). Every money change reports an analytics transaction: (kind "coin" or
/// "ingame_coin", 1-based level number, signed change, coin balance after the change, source);
/// the balance passed is always the banked coin, for both kinds. Money and counters stop at the
/// limits of their types instead of wrapping round.
class PlayerData : public Core::Utilities::SingletonAsset<PlayerData> {
    RS_CLASS(PlayerData, engine::DataAsset)
public:
    PlayerData();
    /// Waits for the saves still being written.
    ~PlayerData() override;

    GameData m_Data;

    /// The persistent data folder + "/data.json".
    static std::string GetSavePath();

    /// Reads the save file into m_Data (after any save still being written has landed).
    void LoadData();
    /// Saves the record: it is copied and serialised now, on the calling (main) thread, and
    /// written to disk by the save worker, so the frame never waits for the disk. Saves land in
    /// the order asked; " Player Data Saved <path>" is logged once the file is written (see
    /// ReportFinishedSaves), an error when it could not be.
    void SaveData();
    /// Blocks until every save asked for is on disk, then logs how they went. Quitting calls it.
    void FlushSaves();
    /// Logs how the saves finished since the last call went; the game manager calls it every frame.
    void ReportFinishedSaves();
    /// A new default record, saved at once.
    void ResetData();

    /// Ends a completed level in one step, so that no quit or kill can keep one part without the
    /// other: the level index moves on by one (counting a level loop when the new index is a
    /// multiple of the remote m_EnterLevelLoop), `reward` coins are banked into the balance
    /// (source "ingame_coin_save"), and the record is saved.
    void AdvanceLevelAndBank(std::int64_t reward);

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
    SaveQueue& Queue();

    std::unique_ptr<SaveQueue> m_SaveQueue;  // made with the first save
};

}  // namespace Vorlek::Data::Local
