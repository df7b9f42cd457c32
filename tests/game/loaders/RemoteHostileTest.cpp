// Hostile remote configuration: the file standing in for the service, or one of its texts, can
// hold anything; every player's start-up then keeps the authored values of what it cannot take,
// with one warning that says why, and never crashes, blocks or eats memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "HostFiles.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/Files.h"
#include "engine/serialize/Json.h"
#include "engine/services/Services.h"
#include "game/GameTestWorld.h"
#include "game/loaders/HostileInputKit.h"

using namespace Vorlek::Data::Remote;
using engine::LogKind;
namespace fs = std::filesystem;

namespace {

using namespace loadertest;

// Builds the JSON text of a level order with the given number of entries, alternating Level_1 and
// Level_2, so the names repeat and only the length of the list is extreme. The first entry gets no
// comma, which keeps the JSON well formed for any count.
std::string LevelList(int names) {
    std::string list;
    for (int i = 0; i < names; ++i) list += (i ? ",\"Level_" : "\"Level_") + std::to_string(i % 2 + 1) + "\"";
    return R"({"m_LevelList":[)" + list + "]}";
}

/// The remote file, written as the service would hold it: a key to a text.
std::string FileOf(const std::string& key, const std::string& text) { return engine::Json{{key, text}}.dump(); }

// One row is one test. The name becomes part of the GoogleTest name, so it must be unique and use
// only letters, digits and underscores; the warning is a fragment looked up in the logged line,
// not the whole line.
struct HostileRemote {
    const char* name;
    std::function<void(const std::string& path)> makeFile;  // the --remote-config file
    const char* warning;
};

// The first rows spoil the file as a whole; the later ones keep the file valid and spoil the text
// held under one key. Sizes are picked to hit one limit and not another: 30000 names of 10
// characters make about 300000 bytes, over the 262144 for a text, while the file with its escaped
// quotes stays under 1 MiB. Likewise 1e39 fits a double but not a float, and 1001 names is one too
// many.
const HostileRemote kHostileRemotes[] = {
    // The file itself.
    {"file_is_a_fifo_without_a_writer", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "cannot be read (not a regular file)"},
    {"file_links_to_dev_zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "cannot be read (not a regular file)"},
    {"file_over_a_mebibyte",
     [](const std::string& p) { WriteSparse(p, std::uintmax_t{2} << 20); },
     "cannot be read (larger than 1 MiB)"},
    {"file_with_a_number_beyond_double", [](const std::string& p) { WriteText(p, R"({"Parameters": {"m_RunnerSpeed": 1e400}})"); },
     "the number 1e400 is out of range"},
    {"file_nested_100000_deep", [](const std::string& p) { WriteText(p, R"({"Parameters": )" + Nested(100000) + "}"); }, "nest deeper than 256 levels"},
    // One text in it.
    {"text_with_a_number_beyond_double", [](const std::string& p) { WriteText(p, FileOf("Parameters", R"({"m_RunnerSpeed": -1e999})")); },
     "m_RunnerSpeed: -1e999 is beyond the range of any number"},
    {"text_nested_100000_deep", [](const std::string& p) { WriteText(p, FileOf("Parameters", R"({"m_Gems": )" + Nested(100000) + "}")); },
     "nest deeper than 256 levels"},
    {"text_with_an_integer_beyond_its_field", [](const std::string& p) { WriteText(p, FileOf("Parameters", R"({"m_TargetFrame": 1e12})")); },
     "m_TargetFrame: 1000000000000.0 is outside the range of a 32-bit integer"},
    {"text_with_a_float_beyond_float", [](const std::string& p) { WriteText(p, FileOf("Parameters", R"({"m_RunnerSpeed": 1e39})")); },
     "m_RunnerSpeed: the number 1e+39 is out of range for a float"},
    {"text_with_1001_level_names", [](const std::string& p) { WriteText(p, FileOf("LevelOrder", LevelList(1001))); },
     "m_LevelList: a list of 1001 items is longer than the 1000 allowed here"},
    {"text_of_300_kilobytes", [](const std::string& p) { WriteText(p, FileOf("LevelOrder", LevelList(30000))); },
     "bytes, more than the 262144 allowed"},
};

class HostileRemoteTest : public gametest::GameTestWorld, public ::testing::WithParamInterface<HostileRemote> {};

// Joins all three groups into one string, so a bad text for one group that disturbed another also
// shows up in the comparison.
std::string Groups(const RemoteVariables& r) {
    return engine::ToJsonText(r.m_Parameters) + engine::ToJsonText(r.m_IncrementalData) + engine::ToJsonText(r.m_LevelOrderData);
}

}  // namespace

TEST_P(HostileRemoteTest, KeepsTheAuthoredValuesWithOneWarning) {
    const HostileRemote& hostile = GetParam();
    // The skip goes by the row's name, so a new row that makes a FIFO needs "fifo" in its name.
    if (!testkit::kHostHasFifos && std::string_view(hostile.name).find("fifo") != std::string_view::npos)
        GTEST_SKIP() << "the host\'s file system has no FIFOs";
    // Declared before the file is made and released by its destructor, so the cap covers loading,
    // Initialize and the checks.
    const loadertest::MemoryCap cap(loadertest::kHostileInputMemory);
    const std::string path = DataDir() + "/remote.json";
    hostile.makeFile(path);
    RemoteVariables& remote = Remote();
    ASSERT_TRUE(remote.m_UseRemote);
    // Taken before Initialize, as this is the reference that the values after it are compared
    // with.
    const std::string authored = Groups(remote);

    engine::Services::SetRemoteConfig(engine::FileRemoteConfig::Load(path));
    remote.Initialize();

    EXPECT_TRUE(remote.m_IsReady);
    EXPECT_EQ(Groups(remote), authored);
    const auto warnings = LogLines(LogKind::Warning);
    // An ASSERT, because the checks below index warnings[0], which does not exist when nothing was
    // logged.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(hostile.warning), std::string::npos) << warnings[0];
    // Holds the warning to a short excerpt: the 300000-byte text must not end up in the log.
    EXPECT_LT(warnings[0].size(), 300u) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileRemoteTest, ::testing::ValuesIn(kHostileRemotes), [](const auto& p) { return std::string(p.param.name); });
