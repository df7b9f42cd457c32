// Hostile save files: whatever data.json holds (or is), start-up reads it without crashing,
// blocking or eating memory. A value it cannot take costs that field only; a file it cannot
// take at all is moved aside, never lost, and a fresh record is used; one warning says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "HostFiles.h"
#include "data/Local/SaveFile.h"
#include "engine/core/Files.h"
#include "game/GameTestWorld.h"
#include "game/loaders/HostileInputKit.h"

using namespace Vorlek::Data::Local;
using engine::LogKind;
namespace fs = std::filesystem;

namespace {

using namespace loadertest;

struct HostileSave {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;
    bool wholeFile;  // the file is damaged; else only the field is lost
};

// Beside a bad value the texts hold a good one (m_FinishHighScore 7) that must survive.
const HostileSave kHostileSaves[] = {
    {"number_beyond_double", [](const std::string& p) { WriteText(p, R"({"m_FinishHighScore":7,"m_CurrentLevelIndex":1e400})"); },
     "m_CurrentLevelIndex (1e400 is beyond the range of any number)", false},
    {"integer_of_400_digits",
     [](const std::string& p) { WriteText(p, R"({"m_FinishHighScore":7,"m_Currencies":{"m_Coin":{"m_Value":)" + std::string(400, '7') + "}}}"); },
     "m_Currencies.m_Coin.m_Value (777777777777777777777777... is beyond the range of any number)", false},
    {"deep_nesting_in_a_field", [](const std::string& p) { WriteText(p, R"({"m_FinishHighScore":7,"m_Settings":)" + Nested(100000) + "}"); },
     "arrays and objects nest deeper than 256 levels (at line 1, column 292)", true},
    {"deep_nesting_under_an_unknown_key",
     [](const std::string& p) { WriteText(p, R"({"m_FinishHighScore":7,"m_Gems":)" + Nested(100000, R"({"a":)", "1", "}") + "}"); },
     "arrays and objects nest deeper than 256 levels", true},
    {"fifo_without_a_writer", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is not a regular file", true},
    {"link_to_dev_zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "it is not a regular file", true},
    {"sparse_gigabyte", [](const std::string& p) { WriteSparse(p, std::uintmax_t{1} << 30); }, "it cannot be read (larger than 16 MiB)", true},
};

class HostileSaveTest : public gametest::GameTestWorld, public ::testing::WithParamInterface<HostileSave> {};

/// The part of a warning after `start` up to `end`: the reason it gives.
std::string Between(const std::string& line, const std::string& start, const std::string& end) {
    const std::size_t from = line.find(start);
    if (from == std::string::npos) return {};
    return line.substr(from + start.size(), line.find(end, from) - from - start.size());
}

}  // namespace

TEST_P(HostileSaveTest, LosesOnlyWhatItCannotReadWithOneWarning) {
    const HostileSave& hostile = GetParam();
    if (!testkit::kHostHasFifos && std::string_view(hostile.name).find("fifo") != std::string_view::npos)
        GTEST_SKIP() << "the host\'s file system has no FIFOs";
    const loadertest::MemoryCap cap(loadertest::kHostileInputMemory);
    hostile.make(SavePath());

    const SaveFile::LoadResult loaded = SaveFile(SavePath()).Load();

    const auto warnings = LogLines(LogKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    std::error_code ec;
    std::string reason;
    if (hostile.wholeFile) {
        // Moved aside, never lost, whatever it is; a fresh record instead.
        EXPECT_EQ(loaded.source, SaveFile::Source::Fresh);
        EXPECT_EQ(loaded.data.ToJson(), GameData().ToJson());
        ASSERT_FALSE(loaded.movedTo.empty());
        EXPECT_TRUE(fs::exists(fs::symlink_status(loaded.movedTo, ec))) << loaded.movedTo;
        EXPECT_FALSE(fs::exists(fs::symlink_status(SavePath(), ec)));
        reason = Between(warnings[0], SavePath() + " is damaged (", "); it was moved");
    } else {
        // The rest of the record is the file's; a copy of the file is kept.
        EXPECT_EQ(loaded.source, SaveFile::Source::File);
        EXPECT_EQ(loaded.data.m_FinishHighScore, 7);
        EXPECT_NE(warnings[0].find("the file was kept as"), std::string::npos) << warnings[0];
        reason = Between(warnings[0], "has a field that cannot be read: ", "; using");
    }
    EXPECT_NE(reason.find(hostile.reason), std::string::npos) << warnings[0];
    EXPECT_LT(reason.size(), 160u) << reason;  // an excerpt, never the text

    // The next save writes a good file in its place.
    ASSERT_TRUE(SaveFile(SavePath()).Save(loaded.data));
    EXPECT_EQ(SaveFile(SavePath()).Load().source, SaveFile::Source::File);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileSaveTest, ::testing::ValuesIn(kHostileSaves), [](const auto& p) { return std::string(p.param.name); });
