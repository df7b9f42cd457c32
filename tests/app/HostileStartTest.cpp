// The program started with hostile files, as a damaged phone or a broken remote text would
// start it, under a memory cap and a time limit: it plays on with a warning (losing no more
// than what it could not read), or (broken content opened with --scene) exits 2 with a message
// naming the file; it never crashes, blocks or exits 0 having shown nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Program.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

// prlimit applies this to itself and then runs the program in its place, so the test process keeps
// its own limits.
constexpr const char* kMemoryCap = "--as=2147483648";  // 2 GiB of address space; a start needs less than half

// Creates the parent folders first, since opening a stream does not. The temporary stream closes
// at the end of its statement, so the file is complete before the program starts.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// One row of the table. The name also becomes the folder's name and the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct HostileStart {
    const char* name;
    /// Makes the files in `folder` (the data folder is folder/data) and gives the extra arguments.
    std::function<std::vector<std::string>(const std::string& folder)> setup;
    // The exit status wanted. A row with 0 must also show in the trace that a level was set up.
    int code;
    const char* message;  // on stderr
};

// googletest finds this by its name and signature and prints the row's name in failures, instead
// of the bytes of the struct.
void PrintTo(const HostileStart& c, std::ostream* os) { *os << c.name; }

const HostileStart kHostileStarts[] = {
    {"save_with_a_number_beyond_double",
     [](const std::string& f) {
         Write(f + "/data/data.json", R"({"m_CurrentLevelIndex": 1e400})");
         return std::vector<std::string>{};
     },
     0, "has a field that cannot be read: m_CurrentLevelIndex (1e400 is beyond the range of any number); using its default"},
    {"save_that_is_a_fifo",
     [](const std::string& f) {
         // mkfifo does not create parent folders, so the data folder has to exist first. Nothing
         // ever writes to the pipe, so a plain blocking open for reading would hang until the time
         // limit.
         fs::create_directories(f + "/data");
         ::mkfifo((f + "/data/data.json").c_str(), 0600);
         return std::vector<std::string>{};
     },
     0, "is damaged (it is not a regular file); it was moved to"},
    {"remote_file_nested_100000_deep",
     [](const std::string& f) {
         // 100000 opening brackets and as many closing ones: well-formed JSON, refused for its
         // depth alone.
         Write(f + "/remote.json", R"({"Parameters": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
         return std::vector<std::string>{"--remote-config", f + "/remote.json"};
     },
     0, "cannot be read (arrays and objects nest deeper than 256 levels"},
    {"remote_file_that_is_a_fifo",
     [](const std::string& f) {
         ::mkfifo((f + "/remote.json").c_str(), 0600);
         return std::vector<std::string>{"--remote-config", f + "/remote.json"};
     },
     0, "cannot be read (not a regular file); using the built-in values"},
    {"remote_text_with_a_number_beyond_double",
     [](const std::string& f) {
         // The parameters are JSON inside a JSON string. The outer file parses, and the number out
         // of range appears only when the inner text is read.
         Write(f + "/remote.json", R"({"Parameters": "{\"m_RunnerSpeed\": 1e400}"})");
         return std::vector<std::string>{"--remote-config", f + "/remote.json"};
     },
     0, R"(the text for "Parameters" cannot be read (m_RunnerSpeed: 1e400 is beyond the range of any number); keeping its authored values)"},
    {"scene_with_a_number_beyond_double",
     [](const std::string& f) {
         Write(f + "/assets/scenes/Bomb.scene.json", R"({"objects": [{"name": "A", "position": [0, 0, 1e400]}]})");
         return std::vector<std::string>{"--assets", f + "/assets", "--scene", "Bomb"};
     },
     2, "Bomb.scene.json: the number 1e400 is out of range"},
    {"scene_of_templates_fanning_out",
     [](const std::string& f) {
         // Fan0 to Fan14 each hold four children of the next template and Fan15 holds none. There
         // is no cycle, yet Fan0 would expand to 4^15, about 1.07 billion, copies of Fan15 from 16
         // small files.
         for (int i = 0; i < 16; ++i) {
             std::string children;
             // The i < 15 test leaves the last template without children, which ends the chain.
             // The comma goes before every child but the first.
             for (int c = 0; c < 4 && i < 15; ++c) children += std::string(c ? "," : "") + R"({"template": "Fan)" + std::to_string(i + 1) + R"("})";
             Write(f + "/assets/templates/Fan" + std::to_string(i) + ".template.json", R"({"name": "F", "children": [)" + children + "]}");
         }
         Write(f + "/assets/scenes/Bomb.scene.json", R"({"objects": [{"template": "Fan0"}]})");
         return std::vector<std::string>{"--assets", f + "/assets", "--scene", "Bomb"};
     },
     2, "this load builds more than 100000 objects"},
};

class HostileStartTest : public ::testing::TestWithParam<HostileStart> {};

}  // namespace

TEST_P(HostileStartTest, PlaysOnWithAWarningOrStopsWithAMessage) {
    if (ProgramPath().empty()) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program)";
    const HostileStart& c = GetParam();
    const std::string folder = FreshFolder(c.name);
    // The full path to prlimit is needed because Program::Run starts its first argument without
    // searching PATH. The "--" ends prlimit's own options, so those after the program's path go to
    // the program.
    std::vector<std::string> args = {"/usr/bin/prlimit", kMemoryCap, "--",       ProgramPath(), "--headless",
                                      "--frames",         "30",       "--trace-events", "--data-dir", folder + "/data"};
    // Must come after FreshFolder, which empties the folder, and before the run, which reads the
    // files made here.
    const std::vector<std::string> extra = c.setup(folder);
    args.insert(args.end(), extra.begin(), extra.end());

    const Outcome run = Program(args).Run(std::chrono::seconds(60));

    // False both for a run stopped at the limit and for one ended by a signal such as a crash. The
    // exit code means something only past this point.
    ASSERT_TRUE(run.exited) << (run.timedOut ? "timed out" : "killed") << "\n" << run.err.substr(0, 2000);
    EXPECT_EQ(run.code, c.code) << run.err.substr(0, 2000);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(0, 2000);
    if (c.code == 0) {
        EXPECT_NE(run.out.find("event LevelSetupStart"), std::string::npos) << "the game started";
    }
    // Checked for both exit codes: even a start that is meant to fail must not report an
    // exception.
    EXPECT_EQ(run.err.find("exception"), std::string::npos) << run.err.substr(0, 2000);
}

// The last argument names each test after its row instead of its index, so one case can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Files, HostileStartTest, ::testing::ValuesIn(kHostileStarts), [](const auto& p) { return std::string(p.param.name); });
