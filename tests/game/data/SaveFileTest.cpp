#include <gtest/gtest.h>

#include <filesystem>

#include "game/GameTestWorld.h"
#include "data/Local/PlayerData.h"
#include "data/Local/SaveFile.h"
#include "engine/core/Files.h"

using namespace Vorlek::Data::Local;
using engine::LogKind;

namespace {

constexpr const char* kFreshRecord =
    R"({"m_CurrentLevelIndex":0,"m_FinishHighScore":-1,"m_LevelLoopCount":0,"m_CompletedLevelCount":0,)"
    R"("m_Settings":{"m_IsSoundOn":true,"m_IsHapticOn":true},"m_Currencies":{"m_Coin":{"m_Value":0,"m_MaxValue":0}},)"
    R"("m_InGameCurrencies":{"m_Coin":{"m_Value":0,"m_MaxValue":0}},"m_IncrementalData":{"m_Data":[]}})";

GameData SampleRecord() {
    GameData d;
    d.m_CurrentLevelIndex = 12;
    d.m_FinishHighScore = 3;
    d.m_LevelLoopCount = 1;
    d.m_CompletedLevelCount = 11;
    d.m_Settings.m_IsSoundOn = false;
    d.m_Currencies.m_Coin.m_Value = 9876543210LL;
    d.m_InGameCurrencies.m_Coin.m_Value = -5;
    d.m_IncrementalData.m_Data = {{"Damage", 4}, {"FireRate", 0}, {"Income", 17}};
    return d;
}

class SaveFileTest : public gametest::GameTestWorld {};

}  // namespace

TEST_F(SaveFileTest, FreshRecordIsTheCompactTextOfItsDefaults) {
    EXPECT_EQ(GameData().ToJson(), kFreshRecord);
    EXPECT_EQ(GameData().Clone().ToJson(), kFreshRecord);
}

TEST_F(SaveFileTest, RoundTripKeepsEveryFieldAndKeyOrder) {
    const GameData record = SampleRecord();
    SaveFile file(SavePath());
    ASSERT_TRUE(file.Save(record));
    EXPECT_EQ(ReadDataFile("data.json"), record.ToJson());
    EXPECT_EQ(record.ToJson().find(R"({"m_Id":"Damage","m_LevelIndex":4})") != std::string::npos, true);

    const SaveFile::LoadResult loaded = file.Load();
    EXPECT_EQ(loaded.source, SaveFile::Source::File);
    EXPECT_EQ(loaded.data.ToJson(), record.ToJson());
    EXPECT_EQ(loaded.data.m_Currencies.GetTitle(), "Currency");
    EXPECT_EQ(loaded.data.m_InGameCurrencies.m_Coin.GetTitle(), "Coin");
}

TEST_F(SaveFileTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    // A file from an older version: no upgrade list, no settings; plus keys this version lacks.
    WriteDataFile("data.json", R"({"m_CurrentLevelIndex":7,"m_Currencies":{"m_Coin":{"m_Value":250}},"m_Gems":3,"m_Settings":{"m_Volume":0.5}})");
    const SaveFile::LoadResult loaded = SaveFile(SavePath()).Load();
    ASSERT_EQ(loaded.source, SaveFile::Source::File);
    EXPECT_EQ(loaded.data.m_CurrentLevelIndex, 7);
    EXPECT_EQ(loaded.data.m_FinishHighScore, -1);
    EXPECT_EQ(loaded.data.m_Currencies.m_Coin.m_Value, 250);
    EXPECT_TRUE(loaded.data.m_Settings.m_IsSoundOn);
    EXPECT_TRUE(loaded.data.m_IncrementalData.m_Data.empty());
    EXPECT_TRUE(LogLines(LogKind::Warning).empty());
}

namespace {

struct DamagedCase {
    const char* name;
    const char* text;
    const char* reasonFragment;
};

const DamagedCase kDamaged[] = {
    {"empty", "", "empty"},
    {"blank", " \n", "empty"},
    {"truncated", R"({"m_CurrentLevelIndex":4,"m_Currencies":{"m_Coin":{"m_Val)", "not valid JSON"},
    {"not_json", "level=4 coins=100", "not valid JSON"},
    {"top_level_array", R"([{"m_CurrentLevelIndex":4}])", "object"},
    {"string_for_integer", R"({"m_CurrentLevelIndex":"four"})", "m_CurrentLevelIndex"},
    {"number_for_record", R"({"m_Settings":1})", "m_Settings"},
    {"object_for_list", R"({"m_IncrementalData":{"m_Data":{"m_Id":"Damage"}}})", "m_IncrementalData.m_Data"},
    {"fraction_for_integer", R"({"m_Currencies":{"m_Coin":{"m_Value":1.5}}})", "m_Value"},
};

class DamagedSaveFileTest : public gametest::GameTestWorld, public ::testing::WithParamInterface<std::tuple<DamagedCase, bool>> {};

}  // namespace

TEST_P(DamagedSaveFileTest, IsMovedAsideAndTheBackupOrAFreshRecordIsUsed) {
    const auto& [damaged, withBackup] = GetParam();
    const GameData backup = SampleRecord();
    if (withBackup) WriteDataFile("data.json.bak", backup.ToJson());
    WriteDataFile("data.json", damaged.text);

    const SaveFile::LoadResult loaded = SaveFile(SavePath()).Load();

    // The damaged copy survives, byte for byte, under a new name.
    ASSERT_FALSE(loaded.movedTo.empty());
    EXPECT_EQ(engine::Files::ReadAllText(loaded.movedTo).value_or("<missing>"), damaged.text);
    EXPECT_FALSE(engine::Files::Exists(SavePath()));
    if (withBackup) {
        EXPECT_EQ(loaded.source, SaveFile::Source::Backup);
        EXPECT_EQ(loaded.data.ToJson(), backup.ToJson());
        EXPECT_EQ(ReadDataFile("data.json.bak"), backup.ToJson());
    } else {
        EXPECT_EQ(loaded.source, SaveFile::Source::Fresh);
        EXPECT_EQ(loaded.data.ToJson(), kFreshRecord);
    }
    // One warning, naming the damaged file, where it went and why.
    const auto warnings = LogLines(LogKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(SavePath() + " is damaged"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(loaded.movedTo), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(damaged.reasonFragment), std::string::npos) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSaveFileTest, ::testing::Combine(::testing::ValuesIn(kDamaged), ::testing::Bool()),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_with_backup" : "_without_backup");
                         });

TEST_F(SaveFileTest, TwoDamagedFilesInARowBothSurvive) {
    SaveFile file(SavePath());
    WriteDataFile("data.json", "first");
    const std::string first = file.Load().movedTo;
    WriteDataFile("data.json", "second");
    const std::string second = file.Load().movedTo;
    EXPECT_NE(first, second);
    EXPECT_EQ(engine::Files::ReadAllText(first).value_or(""), "first");
    EXPECT_EQ(engine::Files::ReadAllText(second).value_or(""), "second");
}

TEST_F(SaveFileTest, SavingKeepsThePreviousGoodSaveAsTheBackup) {
    SaveFile file(SavePath());
    GameData first = SampleRecord();
    ASSERT_TRUE(file.Save(first));
    EXPECT_FALSE(engine::Files::Exists(file.GetBackupPath()));
    GameData second = first;
    second.m_CurrentLevelIndex = 13;
    ASSERT_TRUE(file.Save(second));
    EXPECT_EQ(ReadDataFile("data.json"), second.ToJson());
    EXPECT_EQ(ReadDataFile("data.json.bak"), first.ToJson());
}

TEST_F(SaveFileTest, AFileDamagedAfterLoadingIsMovedAsideNotOverwrittenNorBackedUp) {
    SaveFile file(SavePath());
    ASSERT_TRUE(file.Save(SampleRecord()));
    ASSERT_TRUE(file.Save(SampleRecord()));  // a good backup now exists
    WriteDataFile("data.json", "{broken");
    ASSERT_TRUE(file.Save(GameData()));
    EXPECT_EQ(ReadDataFile("data.json.bak"), SampleRecord().ToJson());
    EXPECT_EQ(ReadDataFile("data.json"), kFreshRecord);
    const auto files = DataFiles();
    const bool keptBroken = std::any_of(files.begin(), files.end(), [&](const std::string& f) {
        return f.rfind("data.json.damaged-", 0) == 0 && ReadDataFile(f) == "{broken";
    });
    EXPECT_TRUE(keptBroken);
}

TEST_F(SaveFileTest, AFailedWriteLeavesTheOldFileIntact) {
    ExpectError("could not write " + SavePath(), 1);
    SaveFile file(SavePath());
    const GameData old = SampleRecord();
    ASSERT_TRUE(file.Save(old));
    // The temporary file cannot be created: a directory stands in its place.
    std::filesystem::create_directories(SavePath() + ".tmp");
    GameData next = old;
    next.m_CurrentLevelIndex = 99;
    EXPECT_FALSE(file.Save(next));
    EXPECT_EQ(ReadDataFile("data.json"), old.ToJson());
    EXPECT_EQ(file.Load().data.m_CurrentLevelIndex, 12);
}

TEST_F(SaveFileTest, AMissingSaveWithABackupLoadsTheBackup) {
    WriteDataFile("data.json.bak", SampleRecord().ToJson());
    const SaveFile::LoadResult loaded = SaveFile(SavePath()).Load();
    EXPECT_EQ(loaded.source, SaveFile::Source::Backup);
    EXPECT_EQ(loaded.data.m_CurrentLevelIndex, 12);
}

// --- PlayerData's log lines and its use of the file ---------------------------------------------

TEST_F(SaveFileTest, PlayerDataLogsLoadsAndSavesWithItsTag) {
    PlayerData& player = Player();
    player.LoadData();
    EXPECT_TRUE(m_Log.Contains("[PlayerData]  Player Data Can't Load. New Data Created"));
    EXPECT_FALSE(engine::Files::Exists(SavePath())) << "a first start writes nothing until the first save";

    player.m_Data.m_CurrentLevelIndex = 3;
    player.SaveData();
    EXPECT_TRUE(m_Log.Contains("[PlayerData]  Player Data Saved " + SavePath()));
    player.m_Data = GameData();
    player.LoadData();
    EXPECT_TRUE(m_Log.Contains("[PlayerData]  Player Data Loaded " + SavePath()));
    EXPECT_EQ(player.m_Data.m_CurrentLevelIndex, 3);
}

TEST_F(SaveFileTest, ResetDataSavesAFreshRecordAndKeepsTheOldOneAsBackup) {
    PlayerData& player = Player();
    player.m_Data = SampleRecord();
    player.SaveData();
    player.ResetData();
    EXPECT_EQ(ReadDataFile("data.json"), kFreshRecord);
    EXPECT_EQ(ReadDataFile("data.json.bak"), SampleRecord().ToJson());
}
