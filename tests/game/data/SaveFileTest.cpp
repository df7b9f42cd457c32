/*
 * Checks how the player's progress is saved to disk and read back: the JSON text, the rotation
 * into a backup, and what is salvaged when a file is damaged. Tests put files of known content
 * into a data folder, then load or save through SaveFile directly or through PlayerData, which
 * writes on a worker. They compare the loaded record, the files left behind and the logged
 * warnings and errors. Three parameterized suites cover whole-file damage, single unreadable
 * fields, and pairings of main file and backup. Expected texts are compared byte for byte, so a
 * change to key order, spacing or defaults breaks many tests at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>

#include "game/GameTestWorld.h"
#include "data/Local/PlayerData.h"
#include "data/Local/SaveFile.h"
#include "engine/core/Files.h"

using namespace Vorlek::Data::Local;
using engine::LogKind;

namespace {

// Doubles as the expected result wherever a test ends on a default record, such as a damaged file
// without a backup or a reset. The high score starts at -1 rather than 0, which lets tests tell a
// defaulted score from a zero.
constexpr const char* kFreshRecord =
    R"({"m_CurrentLevelIndex":0,"m_FinishHighScore":-1,"m_LevelLoopCount":0,"m_CompletedLevelCount":0,)"
    R"("m_Settings":{"m_IsSoundOn":true,"m_IsHapticOn":true},"m_Currencies":{"m_Coin":{"m_Value":0,"m_MaxValue":0}},)"
    R"("m_InGameCurrencies":{"m_Coin":{"m_Value":0,"m_MaxValue":0}},"m_IncrementalData":{"m_Data":[]}})";

// Nearly all values set here differ from the defaults, so a field dropped on the way to disk and
// back shows up in the JSON comparison. The haptic flag and the maximum values stay at their
// defaults; the haptic flag gets its own check in the clone test.
GameData SampleRecord() {
    GameData d;
    d.m_CurrentLevelIndex = 12;
    d.m_FinishHighScore = 3;
    d.m_LevelLoopCount = 1;
    d.m_CompletedLevelCount = 11;
    d.m_Settings.m_IsSoundOn = false;
    // Larger than 32 bits can hold (the unsigned limit is 4294967295), so narrowing the coin count
    // anywhere would change it.
    d.m_Currencies.m_Coin.m_Value = 9876543210LL;
    // A negative amount must survive as it is; only the level index and loop count are raised to
    // zero on loading, which a later test checks.
    d.m_InGameCurrencies.m_Coin.m_Value = -5;
    d.m_IncrementalData.m_Data = {{"Damage", 4}, {"FireRate", 0}, {"Income", 17}};
    return d;
}

// Adds a view of the kept-aside files to the shared test world. It compares them by content,
// because their full names are chosen during the load or save and a test can't predict them.
class SaveFileTest : public gametest::GameTestWorld {
protected:
    /// The contents of the damaged copies beside the save, sorted.
    std::vector<std::string> DamagedCopies() const {
        std::vector<std::string> out;
        for (const std::string& f : DataFiles())
            if (f.find(".damaged-") != std::string::npos) out.push_back(ReadDataFile(f));
        // Sorting by content makes the result independent of file names and listing order;
        // expected lists must be sorted the same way before comparing.
        std::sort(out.begin(), out.end());
        return out;
    }
};

/// Lowers the largest file this process may write (a full disk, for one test), then restores it.
class FileSizeLimit {
public:
    /// WebAssembly (the browser build's tests under node) has no file size limits to set.
    static constexpr bool Works() {
#ifdef __EMSCRIPTEN__
        return false;
#else
        return true;
#endif
    }

    // Reads the current limit first so the destructor can put it back. The limit covers the whole
    // process, not one file, so an instance should live only around the save under test.
    explicit FileSizeLimit(long bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_Saved);
        // Must come before the limit is lowered: the default action of SIGXFSZ ends the process,
        // which would take the whole test run down instead of failing one write.
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        // Starting from the saved limits keeps the hard limit unchanged. Only the soft one drops,
        // and a process without privileges may raise that again, which the destructor depends on.
        rlimit limit = m_Saved;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse order: the limit goes up while the signal is still
    // ignored, so there is no moment when a low limit meets the default, fatal handler.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_Saved);
        std::signal(SIGXFSZ, m_OldHandler);
    }

private:
    // Both the soft and the hard limit as they stood before the constructor ran.
    rlimit m_Saved{};
    void (*m_OldHandler)(int) = nullptr;
};

}  // namespace

TEST_F(SaveFileTest, FreshRecordIsTheCompactTextOfItsDefaults) {
    EXPECT_EQ(GameData().ToJson(), kFreshRecord);
    // A clone of an untouched record must give the same text, so cloning may neither drop a
    // default nor add a key.
    EXPECT_EQ(GameData().Clone().ToJson(), kFreshRecord);
}

TEST_F(SaveFileTest, EveryRecordClonesDeeplyThroughItsSavedFields) {
    const GameData record = SampleRecord();
    GameData copy = record.Clone();
    EXPECT_EQ(copy.ToJson(), record.ToJson());
    // Changes only the copy's first upgrade. If the two records shared the list, the original's
    // level 4 would turn into 99 as well.
    copy.m_IncrementalData.m_Data[0].m_LevelIndex = 99;
    EXPECT_EQ(record.m_IncrementalData.m_Data[0].m_LevelIndex, 4) << "a deep copy";
    EXPECT_EQ(copy.m_Currencies.GetTitle(), "Currency") << "construction labels, which are not saved, stay";
    // The nested record types are cloned on their own from here on, since each has its own Clone
    // and a whole-record clone need not reveal a fault in one of them.
    const IncrementalData upgrades = record.m_IncrementalData.Clone();
    ASSERT_EQ(upgrades.m_Data.size(), 3u);
    EXPECT_EQ(upgrades.m_Data[2].m_Id, "Income");
    // Haptics is the setting SampleRecord leaves at its default of true, so it has to be switched
    // off here for the clone to prove anything.
    SettingsData quiet;
    quiet.m_IsHapticOn = false;
    EXPECT_FALSE(quiet.Clone().m_IsHapticOn);
    EXPECT_EQ(record.m_Currencies.m_Coin.Clone().m_Value, 9876543210LL);
}

// Goes to disk and back, checking the text in the file as well as the loaded record; comparing
// only the record would miss a change in format that writer and reader share.
TEST_F(SaveFileTest, RoundTripKeepsEveryFieldAndKeyOrder) {
    const GameData record = SampleRecord();
    SaveFile file(SavePath());
    ASSERT_TRUE(file.Save(record));
    EXPECT_EQ(ReadDataFile("data.json"), record.ToJson());
    // Pins the order inside an upgrade entry, id before level, independently of ToJson, which the
    // previous check uses on both sides.
    EXPECT_EQ(record.ToJson().find(R"({"m_Id":"Damage","m_LevelIndex":4})") != std::string::npos, true);

    const SaveFile::LoadResult loaded = file.Load();
    EXPECT_EQ(loaded.source, SaveFile::Source::File);
    EXPECT_EQ(loaded.data.ToJson(), record.ToJson());
    // Titles are not in the JSON, so they survive only if loading fills in a normally constructed
    // record instead of building one from the file alone.
    EXPECT_EQ(loaded.data.m_Currencies.GetTitle(), "Currency");
    EXPECT_EQ(loaded.data.m_InGameCurrencies.m_Coin.GetTitle(), "Coin");
}

TEST_F(SaveFileTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    // A file from an older version: no upgrade list, no settings; plus keys this version lacks.
    WriteDataFile("data.json", R"({"m_CurrentLevelIndex":7,"m_Currencies":{"m_Coin":{"m_Value":250}},"m_Gems":3,"m_Settings":{"m_Volume":0.5}})");
    const SaveFile::LoadResult loaded = SaveFile(SavePath()).Load();
    ASSERT_EQ(loaded.source, SaveFile::Source::File);
    EXPECT_EQ(loaded.data.m_CurrentLevelIndex, 7);
    // The key is absent from the file, so the value has to be the constructed -1, not a zeroed
    // integer.
    EXPECT_EQ(loaded.data.m_FinishHighScore, -1);
    EXPECT_EQ(loaded.data.m_Currencies.m_Coin.m_Value, 250);
    // The settings object is there but holds only an unknown key, so its own fields keep their
    // defaults too.
    EXPECT_TRUE(loaded.data.m_Settings.m_IsSoundOn);
    EXPECT_TRUE(loaded.data.m_IncrementalData.m_Data.empty());
    // Absent and unknown keys count as normal differences between versions, not as damage, so the
    // player's log stays quiet.
    EXPECT_TRUE(LogLines(LogKind::Warning).empty());
}

namespace {

// One way for a whole file to be unusable. The name becomes part of a test name, where GoogleTest
// accepts only letters, digits and underscores; the reason is a piece of text the warning must
// contain.
struct DamagedCase {
    const char* name;
    const char* text;
    const char* reasonFragment;
};

// The cases fail at successive stages: no content, text that doesn't parse, JSON whose top level
// isn't an object, and an object with no known field. Whitespace alone counts as empty, so " \n"
// expects the same reason as "".
const DamagedCase kDamaged[] = {
    {"empty", "", "empty"},
    {"blank", " \n", "empty"},
    {"truncated", R"({"m_CurrentLevelIndex":4,"m_Currencies":{"m_Coin":{"m_Val)", "not valid JSON"},
    {"not_json", "level=4 coins=100", "not valid JSON"},
    {"top_level_array", R"([{"m_CurrentLevelIndex":4}])", "object"},
    {"top_level_number", "42", "object"},
    // Reads, but says nothing: accepting it would rotate it over the good backup.
    {"empty_object", "{}", "none of the save record's fields"},
    {"only_unknown_keys", R"({"foo":1,"m_Gems":3})", "none of the save record's fields"},
};

// The flag in the parameter says whether a good backup lies beside the damaged file.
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
    // Loading frees the name but writes nothing in its place; the next save creates the new file.
    EXPECT_FALSE(engine::Files::Exists(SavePath()));
    if (withBackup) {
        EXPECT_EQ(loaded.source, SaveFile::Source::Backup);
        EXPECT_EQ(loaded.data.ToJson(), backup.ToJson());
        // Reading the backup must leave it where it is. Until the next save it is the only good
        // record on disk.
        EXPECT_EQ(ReadDataFile("data.json.bak"), backup.ToJson());
    } else {
        // Fresh means a damaged file was found and nothing could replace it. A start with no files
        // at all reports Missing instead, so the two can be told apart.
        EXPECT_EQ(loaded.source, SaveFile::Source::Fresh);
        EXPECT_EQ(loaded.data.ToJson(), kFreshRecord);
    }
    // One warning, naming the damaged file, where it went and why.
    const auto warnings = LogLines(LogKind::Warning);
    // Exactly one line, so the loss is reported once and not again while the backup is tried.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(SavePath() + " is damaged"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(loaded.movedTo), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(damaged.reasonFragment), std::string::npos) << warnings[0];
}

// Eight kinds of damage, each with and without a backup, give 16 tests.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSaveFileTest, ::testing::Combine(::testing::ValuesIn(kDamaged), ::testing::Bool()),
                         [](const auto& p) {
                             // Builds names such as truncated_with_backup. The suffix is needed
                             // because GoogleTest requires unique names within a suite and each
                             // kind appears twice.
                             return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_with_backup" : "_without_backup");
                         });

// The two loads run back to back, so the new name must be unique even when both files are moved
// aside within the same instant; otherwise the second would replace the first.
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
    // The first save finds no earlier file, so there is nothing to rotate and no backup may
    // appear.
    EXPECT_FALSE(engine::Files::Exists(file.GetBackupPath()));
    GameData second = first;
    second.m_CurrentLevelIndex = 13;
    ASSERT_TRUE(file.Save(second));
    EXPECT_EQ(ReadDataFile("data.json"), second.ToJson());
    EXPECT_EQ(ReadDataFile("data.json.bak"), first.ToJson());
}

// Save has to examine what is on disk at that moment instead of relying on the last load or save.
// Rotating blindly would put "{broken" over the good backup, and overwriting blindly would lose
// it.
TEST_F(SaveFileTest, AFileDamagedAfterLoadingIsMovedAsideNotOverwrittenNorBackedUp) {
    SaveFile file(SavePath());
    ASSERT_TRUE(file.Save(SampleRecord()));
    // The first save creates data.json; only the second has a file to rotate into data.json.bak.
    ASSERT_TRUE(file.Save(SampleRecord()));  // a good backup now exists
    WriteDataFile("data.json", "{broken");
    ASSERT_TRUE(file.Save(GameData()));
    EXPECT_EQ(ReadDataFile("data.json.bak"), SampleRecord().ToJson());
    EXPECT_EQ(ReadDataFile("data.json"), kFreshRecord);
    const auto files = DataFiles();
    const bool keptBroken = std::any_of(files.begin(), files.end(), [&](const std::string& f) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test on the file name.
        return f.rfind("data.json.damaged-", 0) == 0 && ReadDataFile(f) == "{broken";
    });
    EXPECT_TRUE(keptBroken);
}

// With room for 16 bytes, neither the backup copy of the old record nor the new record fits. Save
// must then return false with data.json untouched, which requires that the new text is never
// written straight into the existing file.
TEST_F(SaveFileTest, AFailedWriteLeavesTheOldFileIntactAndIsReported) {
    if (!FileSizeLimit::Works()) GTEST_SKIP() << "no file size limit here to fill the disk with";
    // Both errors are announced before the save that causes them: the backup is attempted first,
    // then the main file.
    ExpectError("could not write " + SavePath() + ":", 1);
    ExpectError("the backup was not written", 1);
    SaveFile file(SavePath());
    const GameData old = SampleRecord();
    // Done before the limit applies, so there is a complete old file to protect. It is the first
    // save and so makes no backup.
    ASSERT_TRUE(file.Save(old));
    GameData next = old;
    next.m_CurrentLevelIndex = 99;
    {
        // The inner scope ends right after the failing save, which restores the limit before the
        // checks and later tests write anything.
        const FileSizeLimit full(16);  // the disk is full: nothing longer than 16 bytes can be written
        EXPECT_FALSE(file.Save(next));
    }
    EXPECT_EQ(ReadDataFile("data.json"), old.ToJson());
    // The old file must still be readable as well as present: level 12 is the old record's, while
    // 99 would mean the failed save got through.
    EXPECT_EQ(file.Load().data.m_CurrentLevelIndex, 12);
    EXPECT_EQ(LogLines(LogKind::Error, "could not write " + SavePath() + ":").size(), 1u);
    EXPECT_EQ(LogLines(LogKind::Error, "the backup was not written").size(), 1u) << "the backup write failed first";
}

// A backup that can't be written is reported but doesn't block the save, because the player's
// newest progress matters more than the older copy.
TEST_F(SaveFileTest, AFailedBackupWriteIsReportedAndTheSaveGoesOn) {
    if (!FileSizeLimit::Works()) GTEST_SKIP() << "no file size limit here to fill the disk with";
    // The closing words are the C library's text for EFBIG, the error a write past the size limit
    // gives once the signal is ignored.
    ExpectError("the backup was not written (could not write " + SavePath() + ".bak: File too large)", 1);
    SaveFile file(SavePath());
    GameData old = SampleRecord();
    // Each extra entry adds at least 35 characters with its comma, so 40 of them make the old
    // record at least 1400 characters longer than the new one.
    for (int i = 0; i < 40; ++i) old.m_IncrementalData.m_Data.emplace_back("Extra" + std::to_string(i), i);
    ASSERT_TRUE(file.Save(old));
    GameData next = SampleRecord();  // much shorter than the old record, which goes to the backup
    {
        // Leaves eight bytes more than the new record needs. The new record fits and the padded
        // old one does not, so only the backup write fails.
        const FileSizeLimit limit(static_cast<long>(next.ToJson().size()) + 8);
        EXPECT_TRUE(file.Save(next));
    }
    EXPECT_EQ(ReadDataFile("data.json"), next.ToJson());
    // A backup write that fails halfway must not leave a shortened file under the backup's name.
    // No earlier backup existed, so none may exist now.
    EXPECT_EQ(ReadDataFile("data.json.bak"), "<missing>");
}

// Puts three obstacles in turn where the save's temporary file goes: a leftover file, a directory
// and a symbolic link. Each save must succeed without logging an error.
TEST_F(SaveFileTest, StaleTemporariesNeverStopASaveNorLeadOutOfTheDataFolder) {
    SaveFile file(SavePath());
    ASSERT_TRUE(file.Save(SampleRecord()));
    // A crash left a temporary file; then something left a directory in its place.
    WriteDataFile("data.json.tmp", "half a reco");
    GameData next = SampleRecord();
    next.m_CurrentLevelIndex = 20;
    ASSERT_TRUE(file.Save(next));
    EXPECT_EQ(ReadDataFile("data.json"), next.ToJson());
    // The directory isn't empty, so a plain file removal or rmdir can't clear it; the whole tree
    // has to go or the save must get round it.
    std::filesystem::create_directories(SavePath() + ".tmp/inside");
    next.m_CurrentLevelIndex = 21;
    ASSERT_TRUE(file.Save(next));
    EXPECT_EQ(ReadDataFile("data.json"), next.ToJson());
    // A link in the temporary's place, pointing out of the folder, is not followed.
    std::filesystem::remove_all(SavePath() + ".tmp");
    // Lies beside the data folder, not in it, so a write that escapes through the link would be
    // visible here.
    const std::string outside = DataDir() + "-outside.txt";
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(outside, "not yours"));
    // Opening this path for writing in the ordinary way would follow the link and cut the outside
    // file short. The text "not yours" must come through unchanged.
    std::filesystem::create_symlink(outside, SavePath() + ".tmp");
    next.m_CurrentLevelIndex = 22;
    ASSERT_TRUE(file.Save(next));
    EXPECT_EQ(engine::Files::ReadAllText(outside).value_or(""), "not yours");
    EXPECT_EQ(ReadDataFile("data.json"), next.ToJson());
    // The file is outside the data folder, so the test removes it itself.
    std::filesystem::remove(outside);
    EXPECT_TRUE(LogLines(LogKind::Error).empty());
}

// Covers a player who keeps the save in another folder and links to it. Renaming a finished
// temporary onto data.json would replace the link with a plain file, so the save has to work on
// the link's target.
TEST_F(SaveFileTest, ALinkedSaveFileIsSavedThroughAndStaysALink) {
    const std::string elsewhere = DataDir() + "/synced";
    std::filesystem::create_directories(elsewhere);
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(elsewhere + "/progress.json", SampleRecord().ToJson()));
    std::filesystem::create_symlink(elsewhere + "/progress.json", SavePath());
    SaveFile file(SavePath());
    ASSERT_EQ(file.Load().data.m_CurrentLevelIndex, 12);
    GameData next = SampleRecord();
    next.m_CurrentLevelIndex = 13;
    ASSERT_TRUE(file.Save(next));
    EXPECT_TRUE(std::filesystem::is_symlink(SavePath()));
    EXPECT_EQ(engine::Files::ReadAllText(elsewhere + "/progress.json").value_or(""), next.ToJson());
    // The backup appears beside the link, under the usual name, and not beside the target in the
    // other folder.
    EXPECT_EQ(ReadDataFile("data.json.bak"), SampleRecord().ToJson());
    // Damaged through the link: the content is kept aside, the link stays and is written through.
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(elsewhere + "/progress.json", "{oops"));
    // Falls back to the backup made by the save above, which still holds the sample record.
    ASSERT_EQ(file.Load().source, SaveFile::Source::Backup);
    ASSERT_TRUE(file.Save(next));
    EXPECT_TRUE(std::filesystem::is_symlink(SavePath()));
    EXPECT_EQ(engine::Files::ReadAllText(elsewhere + "/progress.json").value_or(""), next.ToJson());
    // The damaged text is kept in the data folder itself, once, and the save that followed added
    // no second copy.
    EXPECT_EQ(DamagedCopies(), (std::vector<std::string>{"{oops"}));
}

TEST_F(SaveFileTest, ADirectoryNamedLikeTheSaveIsMovedAsideAndNamedForWhatItIs) {
    // The inner folder shows later that the directory was moved whole, with its content.
    std::filesystem::create_directories(SavePath() + "/stuff");
    WriteDataFile("data.json.bak", SampleRecord().ToJson());
    const SaveFile::LoadResult loaded = SaveFile(SavePath()).Load();
    EXPECT_EQ(loaded.source, SaveFile::Source::Backup);
    EXPECT_TRUE(std::filesystem::is_directory(loaded.movedTo + "/stuff"));
    const auto warnings = LogLines(LogKind::Warning, "is a directory, not a file");
    ASSERT_EQ(warnings.size(), 1u);
    // A directory yields no text, so a reader that doesn't check for one could easily report it as
    // an empty file and mislead whoever reads the log.
    EXPECT_EQ(warnings[0].find("empty"), std::string::npos) << warnings[0];
    // Succeeds only because the load has freed the name; a file can't be renamed over a directory.
    EXPECT_TRUE(SaveFile(SavePath()).Save(loaded.data));
    EXPECT_EQ(ReadDataFile("data.json"), SampleRecord().ToJson());
}

TEST_F(SaveFileTest, ALinkThatLeadsNowhereReadableIsMovedAsideItself) {
    // The relative target is resolved from the link's own folder, so data.json points to itself
    // and can never be opened.
    std::filesystem::create_symlink("data.json", SavePath());  // a loop
    WriteDataFile("data.json.bak", SampleRecord().ToJson());
    SaveFile file(SavePath());
    const SaveFile::LoadResult loaded = file.Load();
    EXPECT_EQ(loaded.source, SaveFile::Source::Backup);
    // Here the link itself is moved, since it has no content to copy. The check looks at the link
    // without following it, so it works on a loop too.
    EXPECT_TRUE(std::filesystem::is_symlink(loaded.movedTo));
    EXPECT_EQ(LogLines(LogKind::Warning, std::strerror(ELOOP)).size(), 1u);  // the C library's words for a link loop
    ASSERT_TRUE(file.Save(loaded.data));
    // With the loop out of the way, the save creates an ordinary file instead of writing through a
    // link.
    EXPECT_FALSE(std::filesystem::is_symlink(SavePath()));
    EXPECT_EQ(ReadDataFile("data.json"), SampleRecord().ToJson());
}

// A link to a file in a folder that is gone held nothing, and every save through it failed, so
// nothing the player earned was ever saved.
TEST_F(SaveFileTest, ALinkIntoAFolderThatIsGoneIsKeptAsideAndTheSaveWrittenInItsPlace) {
    std::filesystem::create_symlink(DataDir() + "/gone/progress.json", SavePath());
    SaveFile file(SavePath());
    // Loading follows the link, finds nothing and treats this as a first start. The link stays in
    // place until a save fails to write through it.
    EXPECT_EQ(file.Load().source, SaveFile::Source::Missing);
    ASSERT_TRUE(file.Save(SampleRecord()));
    EXPECT_FALSE(std::filesystem::is_symlink(SavePath()));
    EXPECT_EQ(ReadDataFile("data.json"), SampleRecord().ToJson());
    const auto warnings = LogLines(LogKind::Warning, "is a link to a file that cannot be written");
    ASSERT_EQ(warnings.size(), 1u);
    // Cuts the new path out of the warning, between "moved to " (nine characters, hence the 9) and
    // " and the save". Rewording that message breaks this line.
    const std::string aside = warnings[0].substr(warnings[0].find("moved to ") + 9, warnings[0].find(" and the save") - warnings[0].find("moved to ") - 9);
    EXPECT_TRUE(std::filesystem::is_symlink(aside)) << "the link itself is kept: " << aside;
    // Reads the stored target without resolving it, so the player can still see where the link
    // used to lead.
    EXPECT_EQ(std::filesystem::read_symlink(aside), DataDir() + "/gone/progress.json");
    // A link into a folder that exists is still written through.
    std::filesystem::remove(SavePath());
    std::filesystem::create_directories(DataDir() + "/synced");
    // The target file doesn't exist yet, but its folder does. A missing target alone is therefore
    // no reason to set a link aside; the save creates the file there.
    std::filesystem::create_symlink(DataDir() + "/synced/progress.json", SavePath());
    ASSERT_TRUE(file.Save(SampleRecord()));
    EXPECT_TRUE(std::filesystem::is_symlink(SavePath()));
    EXPECT_EQ(engine::Files::ReadAllText(DataDir() + "/synced/progress.json").value_or(""), SampleRecord().ToJson());
}

// A negative index or loop count is valid JSON of the right type, so it isn't treated as damage:
// it is raised to 0 with a warning, and the other fields, such as the 70 coins, are kept.
TEST_F(SaveFileTest, NegativeLevelIndexAndLoopCountReadAsZeroAndAreSavedAsZero) {
    WriteDataFile("data.json", R"({"m_CurrentLevelIndex":-3,"m_LevelLoopCount":-1,"m_Currencies":{"m_Coin":{"m_Value":70}}})");
    Player().LoadData();
    EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, 0);
    EXPECT_EQ(Player().m_Data.m_LevelLoopCount, 0);
    EXPECT_EQ(Player().GetCoin(), 70);
    EXPECT_EQ(LogLines(LogKind::Warning, "m_CurrentLevelIndex -3").size(), 1u);
    Player().SaveData();
    // Finding the text at position 0 means the file starts with it, so the corrected zeros are
    // what reached the disk.
    EXPECT_EQ(ReadDataFile("data.json").rfind(R"({"m_CurrentLevelIndex":0,"m_FinishHighScore":-1,"m_LevelLoopCount":0,)", 0), 0u);
}

TEST_F(SaveFileTest, AMissingSaveWithABackupLoadsTheBackup) {
    WriteDataFile("data.json.bak", SampleRecord().ToJson());
    const SaveFile::LoadResult loaded = SaveFile(SavePath()).Load();
    EXPECT_EQ(loaded.source, SaveFile::Source::Backup);
    // Level 12 comes from the backup; a default record would give 0.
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
    player.FlushSaves();  // the write runs on the save worker; its line is logged once it landed
    EXPECT_TRUE(m_Log.Contains("[PlayerData]  Player Data Saved " + SavePath()));
    // Clears the record in memory, so the 3 found after loading can only have come from the file.
    player.m_Data = GameData();
    player.LoadData();
    EXPECT_TRUE(m_Log.Contains("[PlayerData]  Player Data Loaded " + SavePath()));
    EXPECT_EQ(player.m_Data.m_CurrentLevelIndex, 3);
}

TEST_F(SaveFileTest, ResetDataSavesAFreshRecordAndKeepsTheOldOneAsBackup) {
    PlayerData& player = Player();
    player.m_Data = SampleRecord();
    player.SaveData();
    player.FlushSaves();  // else the reset's save may replace this one before it is written
    player.ResetData();
    // A reset goes through the normal save, which is why the old progress rotates into the backup
    // and can still be recovered.
    EXPECT_EQ(ReadDataFile("data.json"), kFreshRecord);
    EXPECT_EQ(ReadDataFile("data.json.bak"), SampleRecord().ToJson());
}

// --- one field that cannot be read costs that field only -----------------------------------------

namespace {

// A good save and a good backup (older) that differ in every value the cases touch.
constexpr const char* kMain =
    R"({"m_CurrentLevelIndex":5,"m_FinishHighScore":2,"m_LevelLoopCount":0,"m_CompletedLevelCount":5,)"
    R"("m_Settings":{"m_IsSoundOn":false,"m_IsHapticOn":true},"m_Currencies":{"m_Coin":{"m_Value":500,"m_MaxValue":0}},)"
    R"("m_InGameCurrencies":{"m_Coin":{"m_Value":20,"m_MaxValue":0}},"m_IncrementalData":{"m_Data":[{"m_Id":"Damage","m_LevelIndex":3},{"m_Id":"Range","m_LevelIndex":2}]}})";
// The coin maximum of 7 matters: in the main text it equals the default 0, so only a different
// value here shows whether a repaired field came from the backup.
constexpr const char* kBackup =
    R"({"m_CurrentLevelIndex":4,"m_FinishHighScore":1,"m_LevelLoopCount":0,"m_CompletedLevelCount":4,)"
    R"("m_Settings":{"m_IsSoundOn":true,"m_IsHapticOn":false},"m_Currencies":{"m_Coin":{"m_Value":400,"m_MaxValue":7}},)"
    R"("m_InGameCurrencies":{"m_Coin":{"m_Value":10,"m_MaxValue":0}},"m_IncrementalData":{"m_Data":[{"m_Id":"Range","m_LevelIndex":1},{"m_Id":"Damage","m_LevelIndex":2}]}})";

// Changes the first match only, so a piece must be unique in the text. A piece that isn't found
// fails the test, which keeps a case from passing on unaltered text after the records are edited.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Describes one bad value and both acceptable repairs. The same piece of the main text is swapped
// three ways: to make the damaged file, and to make the expected record with and without a backup.
struct FieldCase {
    const char* name;
    const char* from;        // a piece of kMain ...
    const char* to;          // ... what stands there instead in the damaged file
    const char* field;       // the field the warning names
    const char* reason;      // a piece of the true reason
    const char* withBackup;  // what the piece reads as when the backup reads
    const char* alone;       // what it reads as without a backup
};

// Several cases sit on number limits. 4294967296 is 2^32 and would become 0 if cut to 32 bits;
// 9223372036854775808 is one past the largest signed 64-bit value; 9223372036854775807.0 rounds up
// to that same number as a double; 1e400 exceeds the largest double, about 1.8e308. Each must be
// refused, not wrapped or clamped.
const FieldCase kFields[] = {
    {"unused_field_of_the_wrong_type", R"("m_Value":500,"m_MaxValue":0)", R"("m_Value":500,"m_MaxValue":false)", "m_Currencies.m_Coin.m_MaxValue",
     "expected an integer, got a boolean", R"("m_Value":500,"m_MaxValue":7)", R"("m_Value":500,"m_MaxValue":0)"},
    {"string_for_an_integer", R"("m_FinishHighScore":2)", R"("m_FinishHighScore":"x")", "m_FinishHighScore", "expected an integer, got a string",
     R"("m_FinishHighScore":1)", R"("m_FinishHighScore":-1)"},
    {"above_32_bits", R"("m_CurrentLevelIndex":5)", R"("m_CurrentLevelIndex":4294967296)", "m_CurrentLevelIndex",
     "4294967296 is outside the range of a 32-bit integer", R"("m_CurrentLevelIndex":4)", R"("m_CurrentLevelIndex":0)"},
    {"whole_float_above_32_bits", R"("m_CurrentLevelIndex":5)", R"("m_CurrentLevelIndex":1e20)", "m_CurrentLevelIndex",
     "is outside the range of a 32-bit integer", R"("m_CurrentLevelIndex":4)", R"("m_CurrentLevelIndex":0)"},
    {"beyond_int64", R"("m_Value":500)", R"("m_Value":9223372036854775808)", "m_Currencies.m_Coin.m_Value",
     "9223372036854775808 is outside the range of a 64-bit integer", R"("m_Value":400)", R"("m_Value":0)"},
    {"float_rounding_past_int64", R"("m_Value":500)", R"("m_Value":9223372036854775807.0)", "m_Currencies.m_Coin.m_Value",
     "is outside the range of a 64-bit integer", R"("m_Value":400)", R"("m_Value":0)"},
    {"beyond_double", R"("m_Value":500)", R"("m_Value":1e400)", "m_Currencies.m_Coin.m_Value", "1e400 is beyond the range of any number",
     R"("m_Value":400)", R"("m_Value":0)"},
    {"fraction_for_an_integer", R"("m_Value":20)", R"("m_Value":1.5)", "m_InGameCurrencies.m_Coin.m_Value", "expected a whole number, got 1.5",
     R"("m_Value":10)", R"("m_Value":0)"},
    {"number_for_a_record", R"("m_Settings":{"m_IsSoundOn":false,"m_IsHapticOn":true})", R"("m_Settings":1)", "m_Settings",
     "expected an object, got a number", R"("m_Settings":{"m_IsSoundOn":true,"m_IsHapticOn":false})",
     R"("m_Settings":{"m_IsSoundOn":true,"m_IsHapticOn":true})"},
    // The backup lists its upgrades in another order: entries match by id.
    {"upgrade_level_of_the_wrong_type", R"({"m_Id":"Range","m_LevelIndex":2})", R"({"m_Id":"Range","m_LevelIndex":"two"})",
     "m_IncrementalData.m_Data[1].m_LevelIndex", "expected an integer, got a string", R"({"m_Id":"Range","m_LevelIndex":1})",
     R"({"m_Id":"Range","m_LevelIndex":0})"},
    {"object_for_the_upgrade_list", R"("m_Data":[{"m_Id":"Damage","m_LevelIndex":3},{"m_Id":"Range","m_LevelIndex":2}])", R"("m_Data":{"m_Id":"Damage"})",
     "m_IncrementalData.m_Data", "expected a list, got an object", R"("m_Data":[{"m_Id":"Range","m_LevelIndex":1},{"m_Id":"Damage","m_LevelIndex":2}])",
     R"("m_Data":[])"},
};

// The flag says whether the backup text is present, which decides between the two expected
// repairs.
class FieldSaveFileTest : public gametest::GameTestWorld, public ::testing::WithParamInterface<std::tuple<FieldCase, bool>> {};

}  // namespace

TEST_P(FieldSaveFileTest, KeepsEveryOtherFieldAndTakesTheBackupsValueOrTheDefault) {
    const auto& [c, withBackup] = GetParam();
    const std::string text = Replace(kMain, c.from, c.to);
    if (withBackup) WriteDataFile("data.json.bak", kBackup);
    WriteDataFile("data.json", text);

    Player().LoadData();
    const std::string loaded = Player().m_Data.ToJson();
    // For the string in place of the high score, the expected text is the main record with 1 from
    // the backup, or -1 without one. Comparing the whole text shows that nothing else moved.
    EXPECT_EQ(loaded, Replace(kMain, c.from, withBackup ? c.withBackup : c.alone)) << "every other field is the save file's";
    // One warning naming the field and the true reason; the original is kept, byte for byte.
    const auto warnings = LogLines(LogKind::Warning);
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    // The opening bracket after the name pins the end of the path, so a warning about
    // m_Settings.m_IsSoundOn would not pass for one about m_Settings.
    EXPECT_NE(warnings[0].find(std::string(c.field) + " ("), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
    // Whole numbers that are merely too large, such as 1e20, must not be explained as having a
    // fraction.
    EXPECT_EQ(warnings[0].find("with a fraction"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(withBackup ? "the backup's value" : "its default"), std::string::npos) << warnings[0];
    std::vector<std::string> copies;
    for (const std::string& f : DataFiles())
        if (f.find(".damaged-") != std::string::npos) copies.push_back(ReadDataFile(f));
    // One copy holding the entire original text, even though most of it was used: the unreadable
    // value itself would otherwise be lost at the next save.
    EXPECT_EQ(copies, (std::vector<std::string>{text}));
    EXPECT_TRUE(LogLines(LogKind::Error).empty());

    // The next saves write the mended record; the file with the bad field never becomes the backup.
    Player().SaveData();
    EXPECT_EQ(ReadDataFile("data.json"), loaded);
    // The damaged main file isn't rotated, so an existing backup stays as it was, and without one
    // none is created.
    EXPECT_EQ(ReadDataFile("data.json.bak"), withBackup ? std::string(kBackup) : std::string("<missing>"));
    Player().LoadData();  // a start after that: a clean load, no second copy
    // The log still holds the first load's warning, so a count of one means the second load added
    // none.
    EXPECT_EQ(LogLines(LogKind::Warning).size(), 1u);
    // The save, the one kept copy and, where given, the backup. An exact count also catches a
    // leftover temporary file.
    EXPECT_EQ(DataFiles().size(), withBackup ? 3u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldSaveFileTest, ::testing::Combine(::testing::ValuesIn(kFields), ::testing::Bool()), [](const auto& p) {
    return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_with_backup" : "_without_backup");
});

// --- the save file and its backup, each missing, good, damaged or with a bad field ---------------

namespace {

// Names the possible file contents so the table below can state both what lies on disk at the
// start and what should be there later. Damaged doesn't parse at all, a bad field parses with one
// unreadable value, and partial is sound but lacks most keys.
enum class Text { Nothing, MainGood, MainDamaged, MainBadField, MainPartial, BackupGood, BackupDamaged, BackupBadField };

// Nothing maps to the marker that reading an absent file gives in these tests, so an expected
// absence can be compared like any other content.
std::string TextOf(Text t) {
    switch (t) {
        case Text::Nothing: return "<missing>";
        case Text::MainGood: return kMain;
        case Text::MainDamaged: return R"({"m_CurrentLevelIndex":5,"m_Curr)";
        case Text::MainBadField: return Replace(kMain, R"("m_FinishHighScore":2)", R"("m_FinishHighScore":"x")");
        // Holds only a level and a coin count, so the high score must load as the default -1 even
        // when the backup has a 1.
        case Text::MainPartial: return R"({"m_CurrentLevelIndex":6,"m_Currencies":{"m_Coin":{"m_Value":600}}})";
        case Text::BackupGood: return kBackup;
        case Text::BackupDamaged: return "garbage";
        case Text::BackupBadField: return Replace(kBackup, R"("m_FinishHighScore":1)", R"("m_FinishHighScore":"x")");
    }
    return "";
}

// One starting pair with the results expected at three points: after the load, after the first
// save and after the second.
struct PairCase {
    const char* name;
    Text main, backup;
    // What is loaded.
    SaveFile::Source source;
    // These three values show where the record came from. Level 5 with 500 coins is the main file
    // and level 4 with 400 the backup; a score of 1 beside level 5 is a single field taken from
    // the backup.
    std::int32_t level, highScore;
    std::int64_t coin;
    // What is kept aside after the load, what the backup holds after the first save (the main
    // file holds the new record), and what is kept aside after the second save (when both files
    // hold the new records).
    std::vector<Text> keptAfterLoad;
    // Tells whether the original main file was fit to rotate: it becomes the backup only if it was
    // complete and readable.
    Text backupAfterFirstSave;
    std::vector<Text> keptAtEnd;
};

using T = Text;
using S = SaveFile::Source;
// In good_badfield the backup isn't needed at load, so it is copied aside only when a save is
// about to push it out. In none_badfield it is used at load, so it is copied then while staying in
// place as the backup, and the later saves must not copy it again.
const PairCase kPairs[] = {
    {"none_none", T::Nothing, T::Nothing, S::Missing, 0, -1, 0, {}, T::Nothing, {}},
    {"none_good", T::Nothing, T::BackupGood, S::Backup, 4, 1, 400, {}, T::BackupGood, {}},
    {"none_damaged", T::Nothing, T::BackupDamaged, S::Missing, 0, -1, 0, {T::BackupDamaged}, T::Nothing, {T::BackupDamaged}},
    {"none_badfield", T::Nothing, T::BackupBadField, S::Backup, 4, -1, 400, {T::BackupBadField}, T::BackupBadField, {T::BackupBadField}},
    {"good_none", T::MainGood, T::Nothing, S::File, 5, 2, 500, {}, T::MainGood, {}},
    {"good_good", T::MainGood, T::BackupGood, S::File, 5, 2, 500, {}, T::MainGood, {}},
    {"good_damaged", T::MainGood, T::BackupDamaged, S::File, 5, 2, 500, {T::BackupDamaged}, T::MainGood, {T::BackupDamaged}},
    {"good_badfield", T::MainGood, T::BackupBadField, S::File, 5, 2, 500, {}, T::MainGood, {T::BackupBadField}},
    {"damaged_none", T::MainDamaged, T::Nothing, S::Fresh, 0, -1, 0, {T::MainDamaged}, T::Nothing, {T::MainDamaged}},
    {"damaged_good", T::MainDamaged, T::BackupGood, S::Backup, 4, 1, 400, {T::MainDamaged}, T::BackupGood, {T::MainDamaged}},
    {"damaged_damaged", T::MainDamaged, T::BackupDamaged, S::Fresh, 0, -1, 0, {T::MainDamaged, T::BackupDamaged}, T::Nothing,
     {T::MainDamaged, T::BackupDamaged}},
    {"damaged_badfield", T::MainDamaged, T::BackupBadField, S::Backup, 4, -1, 400, {T::MainDamaged, T::BackupBadField}, T::BackupBadField,
     {T::MainDamaged, T::BackupBadField}},
    {"badfield_none", T::MainBadField, T::Nothing, S::File, 5, -1, 500, {T::MainBadField}, T::Nothing, {T::MainBadField}},
    {"badfield_good", T::MainBadField, T::BackupGood, S::File, 5, 1, 500, {T::MainBadField}, T::BackupGood, {T::MainBadField}},
    {"badfield_damaged", T::MainBadField, T::BackupDamaged, S::File, 5, -1, 500, {T::MainBadField, T::BackupDamaged}, T::Nothing,
     {T::MainBadField, T::BackupDamaged}},
    // Both lost the same field: the backup has no value to give.
    {"badfield_badfield", T::MainBadField, T::BackupBadField, S::File, 5, -1, 500, {T::MainBadField}, T::BackupBadField,
     {T::MainBadField, T::BackupBadField}},
    // An older version's file: it loads, but never pushes the complete backup out.
    {"partial_none", T::MainPartial, T::Nothing, S::File, 6, -1, 600, {}, T::Nothing, {}},
    {"partial_good", T::MainPartial, T::BackupGood, S::File, 6, -1, 600, {}, T::BackupGood, {}},
};

// Builds on the plain fixture to reuse its sorted list of kept-aside contents.
class SavePairTest : public SaveFileTest, public ::testing::WithParamInterface<PairCase> {
protected:
    // Sorted like the list it is compared with, so the order in which the table names the contents
    // has no meaning.
    std::vector<std::string> Texts(const std::vector<Text>& texts) {
        std::vector<std::string> out;
        for (Text t : texts) out.push_back(TextOf(t));
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_P(SavePairTest, LoadsTheBestRecordKeepsEveryDamagedFileAndTheNextTwoSavesRotate) {
    const PairCase& c = GetParam();
    if (c.main != Text::Nothing) WriteDataFile("data.json", TextOf(c.main));
    if (c.backup != Text::Nothing) WriteDataFile("data.json.bak", TextOf(c.backup));

    // Loads through a temporary SaveFile, and only its record is handed to the player below. The
    // saves that follow therefore have to judge the files on disk for themselves.
    const SaveFile::LoadResult loaded = SaveFile(SavePath()).Load();
    EXPECT_EQ(loaded.source, c.source);
    EXPECT_EQ(loaded.data.m_CurrentLevelIndex, c.level);
    EXPECT_EQ(loaded.data.m_FinishHighScore, c.highScore);
    EXPECT_EQ(loaded.data.m_Currencies.m_Coin.m_Value, c.coin);
    EXPECT_EQ(DamagedCopies(), Texts(c.keptAfterLoad));

    // Through the player record and its save worker, as the game saves.
    Player().m_Data = loaded.data;
    // Makes each record distinct: a main file at level 5 leads to saves at 15 and then 25, so the
    // texts show which one ended up in which file.
    Player().m_Data.m_CurrentLevelIndex += 10;
    const std::string first = Player().m_Data.ToJson();
    Player().SaveData();
    EXPECT_EQ(ReadDataFile("data.json"), first);
    EXPECT_EQ(ReadDataFile("data.json.bak"), TextOf(c.backupAfterFirstSave));

    Player().m_Data.m_CurrentLevelIndex += 10;
    Player().SaveData();
    EXPECT_EQ(ReadDataFile("data.json"), Player().m_Data.ToJson());
    // From whatever state the files started, two saves are enough to have a sound main file and a
    // sound backup again.
    EXPECT_EQ(ReadDataFile("data.json.bak"), first);
    EXPECT_EQ(DamagedCopies(), Texts(c.keptAtEnd));

    // Each damaged copy is named by a warning; nothing went wrong on the way.
    for (const std::string& f : DataFiles()) {
        if (f.find(".damaged-") == std::string::npos) continue;
        // Searches the log for the copy's own name, so a player can find each kept file from the
        // warnings.
        EXPECT_FALSE(LogLines(LogKind::Warning, f).empty()) << f;
    }
    EXPECT_TRUE(LogLines(LogKind::Error).empty()) << ::testing::PrintToString(LogLines(LogKind::Error));
}

INSTANTIATE_TEST_SUITE_P(Pairs, SavePairTest, ::testing::ValuesIn(kPairs), [](const auto& p) { return std::string(p.param.name); });

// A damaged backup is moved out of its place at load, although there is no main file to compare it
// with. Left there, it would be overwritten as soon as a save had an earlier file to rotate.
TEST_F(SaveFileTest, ADamagedBackupBesideAMissingSaveIsKeptNotSilentlyOverwritten) {
    WriteDataFile("data.json.bak", "{\"m_CurrentLevelIndex\":40,");
    Player().LoadData();
    const auto warnings = LogLines(LogKind::Warning, "the backup " + SavePath() + ".bak is damaged");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("moved to"), std::string::npos) << warnings[0];
    // The first save has nothing to rotate; the second and third do replace the backup, which is
    // when a damaged text still in its place would be lost.
    for (int i = 0; i < 3; ++i) {
        ++Player().m_Data.m_CurrentLevelIndex;
        Player().SaveData();
    }
    EXPECT_EQ(DamagedCopies(), (std::vector<std::string>{"{\"m_CurrentLevelIndex\":40,"}));
}
