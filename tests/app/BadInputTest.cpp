// Bad input end to end: the real program, under a memory cap and a time limit, played through
// its screens (the first-session script with the debug buttons) while something is wrong: wild
// fingers, extreme remote parameters, a broken level, a data folder that cannot be written, a
// save file that is a folder or a link. Each time the game keeps running (or stops with a clear
// message), logs no exception or failed check, and loses nothing that was saved. Needs
// RUNSHOT_BIN.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Program.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

constexpr const char* kMemoryCap = "--as=2147483648";  // 2 GiB of address space; a run needs a few hundred MiB
const std::string kData = RUNSHOT_TEST_DATA;

void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// A save the game wrote, two levels in, 500 coins banked.
const std::string kGoodSave =
    R"({"m_CurrentLevelIndex":2,"m_FinishHighScore":-1,"m_LevelLoopCount":0,"m_CompletedLevelCount":0,"m_Settings":{"m_IsSoundOn":true,)"
    R"("m_IsHapticOn":true},"m_Currencies":{"m_Coin":{"m_Value":500,"m_MaxValue":0}},"m_InGameCurrencies":{"m_Coin":{"m_Value":0,)"
    R"("m_MaxValue":0}},"m_IncrementalData":{"m_Data":[{"m_Id":"Damage","m_LevelIndex":1},{"m_Id":"FireRate","m_LevelIndex":0},)"
    R"({"m_Id":"Range","m_LevelIndex":0},{"m_Id":"Muscle","m_LevelIndex":0},{"m_Id":"Income","m_LevelIndex":0},{"m_Id":"Money","m_LevelIndex":0}]}})";

/// The coins and level of a save file, or -1 when it does not read.
std::pair<long long, long long> LevelAndCoins(const std::string& path) {
    const nlohmann::json json = nlohmann::json::parse(ReadFile(path), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("m_CurrentLevelIndex")) return {-1, -1};
    return {json["m_CurrentLevelIndex"].get<long long>(), json["m_Currencies"]["m_Coin"]["m_Value"].get<long long>()};
}

/// Ten fingers at once, anywhere on (and off) the screen, for 900 frames; every seventh frame
/// ten taps inside one frame; at the end ten fingers that never lift.
std::string WildFingers() {
    std::mt19937 random(7);
    auto coordinate = [&](int span) { return static_cast<int>(random() % static_cast<unsigned>(span + 200)) - 100; };
    std::ostringstream s;
    s << R"({"size": [540, 960]})" << "\n";
    bool down[10] = {};
    for (int frame = 1; frame <= 900; ++frame) {
        for (int f = 0; f < 10; ++f) {
            if (random() % 3 != 0) continue;
            const char* kind = down[f] ? (random() % 4 == 0 ? "up" : "move") : "down";
            down[f] = std::string(kind) != "up";
            s << R"({"frame": )" << frame << R"(, "kind": ")" << kind << R"(", "finger": )" << f << R"(, "x": )" << coordinate(540)
              << R"(, "y": )" << coordinate(960) << "}\n";
        }
        if (frame % 7 == 0)
            for (int tap = 0; tap < 10; ++tap) {
                const int f = 10 + tap, x = coordinate(540), y = coordinate(960);
                s << R"({"frame": )" << frame << R"(, "kind": "down", "finger": )" << f << R"(, "x": )" << x << R"(, "y": )" << y << "}\n";
                s << R"({"frame": )" << frame << R"(, "kind": "up", "finger": )" << f << "}\n";
            }
    }
    for (int f = 0; f < 10; ++f)
        if (!down[f]) s << R"({"frame": 900, "kind": "down", "finger": )" << f << R"(, "x": 270, "y": 480})" << "\n";
    s << R"({"frame": 900, "kind": "down", "finger": 1000, "x": 1000000, "y": -1000000})" << "\n";
    return s.str();
}

/// A copy of the shipped assets with one level scene changed (a level named in the remote
/// level order before the real one).
std::string AssetsWithLevel(const std::string& folder, const std::string& name, const std::function<void(std::string&)>& edit) {
    const std::string assets = folder + "/assets";
    fs::copy(std::getenv("RUNSHOT_ASSETS") ? std::getenv("RUNSHOT_ASSETS") : RUNSHOT_DEFAULT_ASSETS, assets, fs::copy_options::recursive);
    std::string level = ReadFile(assets + "/scenes/Level_1.scene.json");
    edit(level);
    Write(assets + "/scenes/" + name + ".scene.json", level);
    return assets;
}

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    text.replace(at, what.size(), with);
}

/// Makes a folder unwritable: read-only modes, or for root (whom modes do not stop) the
/// immutable attribute. False when neither can be had here.
bool MakeUnwritable(const std::string& folder) {
    if (::geteuid() != 0) {
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            fs::permissions(e.path(), e.is_directory() ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_read);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        return true;
    }
    std::vector<std::string> args = {"/usr/bin/chattr", "+i", folder};
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) args.push_back(e.path().string());
    return fs::exists("/usr/bin/chattr") && Program(args).Run(std::chrono::seconds(10)).code == 0;
}

void MakeWritable(const std::string& folder) {
    if (::geteuid() != 0) {
        fs::permissions(folder, fs::perms::owner_all);
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            fs::permissions(e.path(), e.is_directory() ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        return;
    }
    std::vector<std::string> args = {"/usr/bin/chattr", "-i", folder};
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) args.push_back(e.path().string());
    Program(args).Run(std::chrono::seconds(10));
}

struct Start {
    std::vector<std::string> args;  // extra arguments
    std::vector<std::string> prefix;  // put before the program (a wrapper)
    bool skip = false;
    std::string why;  // when skipped
};

struct BadInput {
    const char* name;
    /// Prepares `folder` (the data folder is folder/data) and gives the extra arguments.
    std::function<Start(const std::string& folder)> setup;
    int code;                 // the exit code
    std::vector<const char*> messages;  // each on stderr
    /// What must hold afterwards (the output, the data folder).
    std::function<void(const std::string& folder, const Outcome& run)> check;
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

std::string RemoteFile(const std::string& folder, const std::string& json) {
    Write(folder + "/remote.json", json);
    return folder + "/remote.json";
}

/// The first session's script with the debug parameters plus `parameters` (JSON members).
Start Session(const std::string& folder, const std::string& remote) {
    return {{"--remote-config", RemoteFile(folder, remote), "--input", kData + "/first-session.jsonl"}};
}

/// The session with a level ahead of the real one in the level order: Level_1 with `object`
/// (JSON) added first.
Start SessionWithBrokenLevel(const std::string& folder, const std::string& object) {
    const std::string assets = AssetsWithLevel(folder, "Level_Broken", [&](std::string& level) {
        ReplaceFirst(level, R"("objects": [)", R"("objects": [)" + object + ", ");
    });
    Start s = Session(folder, R"({"Parameters": {"m_IsDebug": true}, "LevelOrder": {"m_LevelList": ["Level_Broken", "Level_1"]}})");
    s.args.insert(s.args.end(), {"--assets", assets});
    return s;
}

void ExpectTheNextLevelPlays(const std::string&, const Outcome& run) {
    EXPECT_NE(run.out.find("event PlayStart"), std::string::npos) << "the level after the broken one plays";
}

/// The save written before the run (kGoodSave, level index 2) is untouched, and the game
/// played on from it.
void ExpectTheSaveKeptAndPlayedOn(const std::string& folder, const Outcome& run) {
    EXPECT_EQ(ReadFile(folder + "/data/data.json"), kGoodSave) << "the save is untouched";
    EXPECT_NE(run.out.find(R"(event NextLevelEnd {"levelindex":3})"), std::string::npos) << "the game played on from the save";
}

void ExpectPlayedALevel(const Outcome& run) {
    EXPECT_NE(run.out.find(R"(event NextLevelEnd {"levelindex":1})"), std::string::npos) << "the level was won and the next one began";
}

const BadInput kBadInputs[] = {
    // Fingers.
    {"ten_wild_fingers_taps_faster_than_frames_and_fingers_that_never_lift",
     [](const std::string& f) {
         Write(f + "/wild.jsonl", WildFingers());
         return Start{{"--remote-config", kData + "/debug-parameters.json", "--input", f + "/wild.jsonl"}};
     },
     0, {},
     [](const std::string& f, const Outcome& run) {
         EXPECT_NE(run.out.find("event PlayStart"), std::string::npos) << "the taps started the level";
         EXPECT_GE(LevelAndCoins(f + "/data/data.json").first, 0) << "the save reads";
     }},
    // Remote parameters.
    {"negative_speeds",
     [](const std::string& f) {
         return Session(f, R"({"Parameters": {"m_IsDebug": true, "m_RunnerSpeed": -50, "m_RunnerHorizontalMoveSpeed": -3e38,
             "m_RunnerRotateSpeed": -7, "m_ChanceMeterIndicatorSpeed": -3, "m_StickmanConveyorSpeed": -15, "m_MinionConveyorSpeed": -1e30,
             "m_ClashMovementSpeed": -1, "m_StickmanRotateSpeed": -10, "m_RunnerHorizontalSmoothing": -0.5, "m_SavePeriod": -60}})");
     },
     0, {"m_SavePeriod -60.0 is below one second; saving every second"},
     [](const std::string&, const Outcome& run) { ExpectPlayedALevel(run); }},
    {"zero_rates_and_durations",
     [](const std::string& f) {
         return Session(f, R"({"Parameters": {"m_IsDebug": true, "m_RunnerSpeed": 0, "m_ChanceMeterIndicatorSpeed": 0, "m_TargetFrame": 0,
             "m_BtnCollectShowDelay": 0, "m_RunnerHorizontalSmoothing": 0, "m_EnterLevelLoop": 0, "m_StickmanGoingConveyorDuration": 0},
             "Incremental": {"m_List": [{"m_Id": "FireRate", "m_Values": [{"m_Cost": 0, "m_Value": 0}, {"m_Cost": 0, "m_Value": 0}]},
                                        {"m_Id": "Damage", "m_Values": [{"m_Cost": 0, "m_Value": 0}, {"m_Cost": 0, "m_Value": 0}]}]}})");
     },
     0, {},
     [](const std::string&, const Outcome& run) { ExpectPlayedALevel(run); }},
    {"huge_limits",
     [](const std::string& f) {
         return Session(f, R"({"Parameters": {"m_IsDebug": true, "m_RunnerHorizontalLimits": {"x": -3e38, "y": 3e38}, "m_TargetFrame": 2147483647,
             "m_StartLoopLevel": 2147483647, "m_EnterLevelLoop": -2147483648, "m_InterstitialStartLevel": 2147483647,
             "m_RunnerRotateAngle": 3e38, "m_StickmansMaxRotateAngle": -3e38, "m_FinishWeaponPointOffset": 3e38, "m_SavePeriod": 3e38,
             "m_VignetteMaxAlphaValue": 3e38, "m_HealthMultiplier": [3e38, -3e38]},
             "Incremental": {"m_List": [{"m_Id": "Damage", "m_CurrentValueIndex": 2147483647,
                                         "m_Values": [{"m_Cost": 0, "m_Value": 3e38}, {"m_Cost": 9223372036854775807, "m_Value": -3e38}]}]}})");
     },
     0, {},
     [](const std::string&, const Outcome& run) { ExpectPlayedALevel(run); }},
    {"empty_lists",
     [](const std::string& f) {
         return Session(f, R"({"Parameters": {"m_IsDebug": true, "m_HealthMultiplier": [], "m_EnemyHealthMultiplier": [],
             "m_AllyDamageMultiplier": []}, "Incremental": {"m_List": []}, "LevelOrder": {"m_LevelList": []}})");
     },
     0, {R"(the text for "LevelOrder" has an empty level list; playing the authored level order)"},
     [](const std::string&, const Outcome& run) { ExpectPlayedALevel(run); }},
    // A broken level before the real one in the level order: refused with its file named, and skipped.
    {"level_with_a_missing_template", [](const std::string& f) { return SessionWithBrokenLevel(f, R"({"name": "Ghost", "template": "NoSuchTemplate"})"); },
     0, {"Level_Broken.scene.json", "NoSuchTemplate"}, &ExpectTheNextLevelPlays},
    {"level_with_a_broken_reference",
     [](const std::string& f) {
         return SessionWithBrokenLevel(f, R"({"name": "Dangling", "components": [{"type": "PathFollower", "m_Path": {"ref": "Nowhere/Path"}}]})");
     },
     0, {"Level_Broken.scene.json", "Nowhere/Path"}, &ExpectTheNextLevelPlays},
    {"level_with_fields_of_the_wrong_type",
     [](const std::string& f) {
         return SessionWithBrokenLevel(f, R"({"name": "Odd", "position": "here", "components": [{"type": "PathFollower", "m_Speed": "fast"}]})");
     },
     0, {"Level_Broken.scene.json", "m_Speed"}, &ExpectTheNextLevelPlays},
    // The data folder.
    {"read_only_data_folder",
     [](const std::string& f) {
         Write(f + "/data/data.json", kGoodSave);
         Start s = Session(f, R"({"Parameters": {"m_IsDebug": true}})");
         if (!MakeUnwritable(f + "/data")) return Start{{}, {}, true, "no way to make a folder read-only here"};
         return s;
     },
     0, {" Player Data Loaded ", "Player Data Can't Save"},
     &ExpectTheSaveKeptAndPlayedOn},
    {"full_data_folder",
     [](const std::string& f) {
         Write(f + "/data/data.json", kGoodSave);
         // No file the game writes may grow past 100 bytes: every save fails as on a full disk
         // (with "File too large"; a full disk raises no signal, so the one of the size limit is
         // ignored). Its output reaches the test through pipes, not files, so the test still
         // reads all of it.
         Start s = Session(f, R"({"Parameters": {"m_IsDebug": true}})");
         s.prefix = {"/bin/bash", "-c", "trap '' XFSZ; /usr/bin/prlimit --fsize=100 -- \"$@\" > >(cat) 2> >(cat >&2); code=$?; wait; exit $code", "bash"};
         return s;
     },
     0, {" Player Data Loaded ", "Player Data Can't Save"},
     &ExpectTheSaveKeptAndPlayedOn},
    {"save_file_that_is_a_directory",
     [](const std::string& f) {
         Write(f + "/data/data.json/keep.txt", "a file of the player's");
         return Session(f, R"({"Parameters": {"m_IsDebug": true}})");
     },
     0, {"is damaged (it is a directory, not a file); it was moved to"},
     [](const std::string& f, const Outcome&) {
         bool kept = false;
         for (const fs::directory_entry& e : fs::directory_iterator(f + "/data"))
             kept = kept || (e.path().filename().string().rfind("data.json.damaged-", 0) == 0 && ReadFile(e.path() / "keep.txt") == "a file of the player's");
         EXPECT_TRUE(kept) << "the folder was kept aside whole";
         EXPECT_EQ(LevelAndCoins(f + "/data/data.json").first, 1) << "a new save holds the level played";
     }},
    {"save_file_that_is_a_link_to_a_save",
     [](const std::string& f) {
         Write(f + "/elsewhere/real.json", kGoodSave);
         fs::create_directories(f + "/data");
         fs::create_symlink(f + "/elsewhere/real.json", f + "/data/data.json");
         return Session(f, R"({"Parameters": {"m_IsDebug": true}})");
     },
     0, {" Player Data Loaded "},
     [](const std::string& f, const Outcome&) {
         EXPECT_TRUE(fs::is_symlink(f + "/data/data.json")) << "the link stays";
         EXPECT_EQ(LevelAndCoins(f + "/elsewhere/real.json").first, 3) << "saves went through the link";
     }},
    {"save_file_that_is_a_dangling_link",
     [](const std::string& f) {
         fs::create_directories(f + "/data");
         fs::create_symlink(f + "/nowhere/real.json", f + "/data/data.json");
         return Session(f, R"({"Parameters": {"m_IsDebug": true}})");
     },
     0, {"is a link to a file that cannot be written", "the save is written in its place"},
     [](const std::string& f, const Outcome&) { EXPECT_EQ(LevelAndCoins(f + "/data/data.json").first, 1) << "the level played is saved"; }},
    {"save_file_that_is_a_link_loop",
     [](const std::string& f) {
         fs::create_directories(f + "/data");
         fs::create_symlink("data.json", f + "/data/data.json");
         return Session(f, R"({"Parameters": {"m_IsDebug": true}})");
     },
     0, {"is damaged (it cannot be read ("},
     [](const std::string& f, const Outcome&) { EXPECT_EQ(LevelAndCoins(f + "/data/data.json").first, 1) << "the level played is saved"; }},
};

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

}  // namespace

TEST_P(BadInputTest, TheGamePlaysOnOrStopsWithAMessageAndKeepsWhatWasSaved) {
    if (ProgramPath().empty()) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program)";
    const BadInput& c = GetParam();
    const std::string name = "bad_" + std::string(c.name);
    // A run that stopped half way may have left its data folder unwritable.
    if (const fs::path left = fs::path(FolderFor(name)) / "data"; fs::exists(left)) MakeWritable(left.string());
    const std::string folder = FreshFolder(name);
    const Start setup = c.setup(folder);
    if (setup.skip) GTEST_SKIP() << setup.why;
    std::vector<std::string> args = setup.prefix;
    for (const char* a : {"/usr/bin/prlimit", kMemoryCap, "--"}) args.push_back(a);
    for (const std::string& a : {ProgramPath(), std::string("--headless"), std::string("--frames"), std::string("900"), std::string("--fixed-dt"),
                                 std::string("0.016666668"), std::string("--trace-events"), std::string("--data-dir"), folder + "/data"})
        args.push_back(a);
    args.insert(args.end(), setup.args.begin(), setup.args.end());

    const Outcome run = Program(args).Run(std::chrono::seconds(120));
    if (fs::exists(folder + "/data")) MakeWritable(folder + "/data");

    ASSERT_TRUE(run.exited) << (run.timedOut ? "timed out" : "killed") << "\n" << run.err.substr(0, 3000);
    EXPECT_EQ(run.code, c.code) << run.err.substr(0, 3000);
    for (const char* message : c.messages) EXPECT_NE(run.err.find(message), std::string::npos) << message << "\n" << run.err.substr(0, 3000);
    for (const char* never : {"exception", "check failed", "terminate", "Sanitizer"})
        EXPECT_EQ(run.err.find(never), std::string::npos) << never << "\n" << run.err.substr(0, 3000);
    if (c.check) c.check(folder, run);
    auto lines = [&](const std::string& start) {
        int n = 0;
        std::istringstream in(run.err);
        for (std::string line; std::getline(in, line);) n += line.rfind(start, 0) == 0;
        return n;
    };
    std::printf("%s: exit %d, %d error and %d warning lines\n", c.name, run.code, lines("error: "), lines("warning: "));
    if (!HasFailure()) fs::remove_all(folder);  // the copies of the assets are large
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kBadInputs), [](const auto& p) { return std::string(p.param.name); });
