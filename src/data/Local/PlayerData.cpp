/*
 * Holds the player's progress in m_Data, changes its coin balances and level, and moves it to and
 * from the save file. Changes are made in memory and reach the disk only with SaveData, which
 * turns the record into text and hands it to a SaveQueue created on first use. Finished writes
 * come back as reports, which are logged at a later save or flush at the latest. Loading flushes
 * the queue first, and so does destruction.
 */
#include "data/Local/PlayerData.h"

#include "core/Logger.h"
#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Utilities/Saturating.h"
#include "core/Utilities/Utilities.h"
#include "data/LocalVariables.h"
#include "data/Local/SaveFile.h"
#include "data/Local/SaveQueue.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/Files.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/services/Services.h"

namespace Vorlek::Data::Local {

RS_REGISTER(PlayerData, "PlayerData") { b.Field<&PlayerData::m_Data>("m_Data"); }

namespace {

constexpr const char* kTag = "PlayerData";

using Core::Utilities::SaturatingAdd;
using Core::Utilities::SaturatingNegate;
using Core::Utilities::SaturatingSub;

/// Logs how one write went. While the world is torn down the game logger (which looks for its
/// on-screen text in the scenes) is not used: the lines go to the engine log alone.
void LogReport(const SaveQueue::Report& report, bool gameLogger) {
    if (gameLogger) {
        SaveFile::LogNotes(report.result.notes);
        if (report.result.ok) Core::Logger::Log(kTag, " Player Data Saved " + report.path);
        else Core::Logger::LogError(kTag, " Player Data Can't Save " + report.path + "; the previous save is kept");
        return;
    }
    for (const SaveFile::Note& note : report.result.notes) engine::Log::Write(note.kind, Core::Logger::FormatLine(kTag, note.text));
    if (report.result.ok) engine::Log::Info(Core::Logger::FormatLine(kTag, " Player Data Saved " + report.path));
    else engine::Log::Error(Core::Logger::FormatLine(kTag, " Player Data Can't Save " + report.path + "; the previous save is kept"));
}

}  // namespace

PlayerData::PlayerData() = default;

// Pending writes are finished here so that a requested save is not dropped at shutdown; false
// keeps LogReport off the game logger.
PlayerData::~PlayerData() {
    if (!m_SaveQueue) return;
    m_SaveQueue->Flush();
    for (const SaveQueue::Report& report : m_SaveQueue->TakeReports()) LogReport(report, false);
}

std::string PlayerData::GetSavePath() { return engine::Files::PersistentDataPath() + "/data.json"; }

SaveQueue& PlayerData::Queue() {
    if (!m_SaveQueue) m_SaveQueue = std::make_unique<SaveQueue>();
    return *m_SaveQueue;
}

void PlayerData::LoadData() {
    // Waiting writes must land first, or the load could read an older save than the one last asked
    // for.
    FlushSaves();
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
    // The text is made here, so later changes to m_Data do not get into this write. Its report may
    // be ready only at a later save or flush.
    Queue().Request(GetSavePath(), m_Data.ToJson());
    ReportFinishedSaves();
}

void PlayerData::FlushSaves() {
    if (!m_SaveQueue) return;
    m_SaveQueue->Flush();
    ReportFinishedSaves();
}

void PlayerData::ReportFinishedSaves() {
    if (!m_SaveQueue) return;
    for (const SaveQueue::Report& report : m_SaveQueue->TakeReports()) LogReport(report, true);
}

void PlayerData::ResetData() {
    m_Data = GameData();
    SaveData();
}

void PlayerData::AdvanceLevelAndBank(std::int64_t reward) {
    const Remote::RemoteVariables* remote = Remote::RemoteVariables::Instance();
    const std::int32_t every = remote ? remote->m_Parameters.m_EnterLevelLoop : Remote::Parameters().m_EnterLevelLoop;
    // The level moves before the reward is banked, so the transaction sent by IncreaseCoin carries
    // the new level. With m_EnterLevelLoop at 10, going from index 9 to 10 also counts a loop; 0
    // turns loop counting off and must be tested before the modulo.
    m_Data.m_CurrentLevelIndex = SaturatingAdd(m_Data.m_CurrentLevelIndex, 1);
    if (every != 0 && m_Data.m_CurrentLevelIndex % every == 0) m_Data.m_LevelLoopCount = SaturatingAdd(m_Data.m_LevelLoopCount, 1);
    IncreaseCoin(reward, "ingame_coin_save");
    SaveData();
}

// The level is sent counting from 1. The coin balance is read at the time of the call, so
// IncreaseCoin and DecreaseCoin change it before they call.
void PlayerData::Transaction(const std::string& currency, std::int64_t change, const std::string& source) const {
    engine::Services::GetAnalytics().Transaction(currency, SaturatingAdd(m_Data.m_CurrentLevelIndex, 1), change, m_Data.m_Currencies.m_Coin.m_Value, source);
}

void PlayerData::IncreaseCoin(std::int64_t amount, const std::string& source) {
    m_Data.m_Currencies.m_Coin.m_Value = SaturatingAdd(m_Data.m_Currencies.m_Coin.m_Value, amount);
    Transaction("coin", amount, source);
}

// The balance can go below zero: taking 8 from 5 leaves -3. Saturation acts only at the limits of
// the integer type.
void PlayerData::DecreaseCoin(std::int64_t amount, const std::string& source) {
    m_Data.m_Currencies.m_Coin.m_Value = SaturatingSub(m_Data.m_Currencies.m_Coin.m_Value, amount);
    Transaction("coin", SaturatingNegate(amount), source);
}

void PlayerData::IncreaseInGameCoin(std::int32_t amount, const std::string& source, bool isUIEffectActive, engine::Transform* uiEffectStartTransform) {
    // With the UI effect only the balance waits for a second; the earned total, the analytics and
    // the event below do not, so an OnCollectMoney listener may still see the old balance. Passing
    // this as the owner drops the addition if this object is destroyed meanwhile.
    if (isUIEffectActive) {
        // Adds to whatever record is current a second from now (a save in between replaces it).
        Core::Utilities::Utilities::DelayedCall(
            1.f, [this, amount] { m_Data.m_InGameCurrencies.m_Coin.m_Value = SaturatingAdd<std::int64_t>(m_Data.m_InGameCurrencies.m_Coin.m_Value, amount); },
            this);
    } else {
        m_Data.m_InGameCurrencies.m_Coin.m_Value = SaturatingAdd<std::int64_t>(m_Data.m_InGameCurrencies.m_Coin.m_Value, amount);
    }
    if (LocalVariables* local = LocalVariables::Instance()) local->m_TotalEarnedMoney = SaturatingAdd<std::int64_t>(local->m_TotalEarnedMoney, amount);
    Transaction("ingame_coin", amount, source);

    namespace Keys = Managers::GameEvents::Keys;
    Managers::EventPayload payload;
    payload.Set(Keys::_amount, amount);
    payload.Set(Keys::_isUIEffectActive, isUIEffectActive);
    payload.Set(Keys::_uiEffectStartTransform, uiEffectStartTransform);
    Managers::EventManager::TriggerEvent(Managers::GameEvents::OnCollectMoney, payload);
}

void PlayerData::DecreaseInGameCoin(std::int32_t amount, const std::string& source) {
    m_Data.m_InGameCurrencies.m_Coin.m_Value = SaturatingSub<std::int64_t>(m_Data.m_InGameCurrencies.m_Coin.m_Value, amount);
    if (LocalVariables* local = LocalVariables::Instance()) local->m_TotalSpentMoney = SaturatingAdd<std::int64_t>(local->m_TotalSpentMoney, amount);
    // Widened before negating, as the lowest int32 has no positive counterpart in 32 bits.
    Transaction("ingame_coin", -static_cast<std::int64_t>(amount), source);
}

void PlayerData::CreateInGameCurrencies() { m_Data.m_InGameCurrencies.m_Coin = Currency("Coin"); }

// Adds the in-game balance to the persistent coins without clearing it, so a second call would add
// it again. Neither this nor CreateInGameCurrencies writes the save.
void PlayerData::SaveInGameCurrencies() { IncreaseCoin(m_Data.m_InGameCurrencies.m_Coin.m_Value, "ingame_coin_save"); }

}  // namespace Vorlek::Data::Local
