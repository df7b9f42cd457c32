// Hostile save files: whatever data.json holds (or is), start-up reads it without crashing,
// blocking or eating memory; a file it cannot take is moved aside, never lost, and a fresh
// record is used, with one warning that says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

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
};

const HostileSave kHostileSaves[] = {
    {"number_beyond_double", [](const std::string& p) { WriteText(p, R"({"m_CurrentLevelIndex":1e400})"); },
     "the number 1e400 is out of range (at line 1, column 24)"},
    {"integer_of_400_digits", [](const std::string& p) { WriteText(p, R"({"m_Currencies":{"m_Coin":{"m_Value":)" + std::string(400, '7') + "}}}"); },
     "the number 777777777777777777777777... is out of range"},
    {"integer_beyond_its_field", [](const std::string& p) { WriteText(p, R"({"m_CurrentLevelIndex":4294967296})"); },
     "m_CurrentLevelIndex: integer 4294967296 is out of range (-2147483648..2147483647)"},
    {"float_at_the_int64_limit", [](const std::string& p) { WriteText(p, R"({"m_Currencies":{"m_Coin":{"m_Value":9.3e18}}})"); },
     "m_Value: integer 9.3e+18 is out of range"},
    {"deep_nesting_in_a_field", [](const std::string& p) { WriteText(p, R"({"m_Settings":)" + Nested(100000) + "}"); },
     "nest deeper than 256 levels"},
    {"deep_nesting_under_an_unknown_key", [](const std::string& p) { WriteText(p, R"({"m_Gems":)" + Nested(100000, R"({"a":)", "1", "}") + "}"); },
     "nest deeper than 256 levels"},
    {"fifo_without_a_writer", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it cannot be read: not a regular file"},
    {"link_to_dev_zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "it cannot be read: not a regular file"},
    {"sparse_gigabyte",
     [](const std::string& p) { WriteSparse(p, std::uintmax_t{1} << 30); },
     "it cannot be read: larger than 16 MiB"},
};

class HostileSaveTest : public gametest::GameTestWorld, public ::testing::WithParamInterface<HostileSave> {};

}  // namespace

TEST_P(HostileSaveTest, IsMovedAsideAndAFreshRecordIsUsedWithOneWarning) {
    const HostileSave& hostile = GetParam();
    const loadertest::MemoryCap cap(loadertest::kHostileInputMemory);
    hostile.make(SavePath());

    const SaveFile::LoadResult loaded = SaveFile(SavePath()).Load();

    EXPECT_EQ(loaded.source, SaveFile::Source::Fresh);
    EXPECT_EQ(loaded.data.ToJson(), GameData().ToJson());
    ASSERT_FALSE(loaded.movedTo.empty());
    std::error_code ec;
    EXPECT_TRUE(fs::exists(fs::symlink_status(loaded.movedTo, ec))) << loaded.movedTo;  // kept, whatever it is
    EXPECT_FALSE(fs::exists(fs::symlink_status(SavePath(), ec)));
    const auto warnings = LogLines(LogKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    const std::string damaged = SavePath() + " is damaged (";
    const std::size_t from = warnings[0].find(damaged);
    ASSERT_NE(from, std::string::npos) << warnings[0];
    const std::string reason = warnings[0].substr(from + damaged.size(), warnings[0].find("); it was moved") - from - damaged.size());
    EXPECT_NE(reason.find(hostile.reason), std::string::npos) << warnings[0];
    EXPECT_LT(reason.size(), 160u) << reason;  // an excerpt, never the text

    // The next save writes a good file in its place.
    ASSERT_TRUE(SaveFile(SavePath()).Save(loaded.data));
    EXPECT_EQ(SaveFile(SavePath()).Load().source, SaveFile::Source::File);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileSaveTest, ::testing::ValuesIn(kHostileSaves), [](const auto& p) { return std::string(p.param.name); });
