// The program as testers, bots and newcomers meet it: input scripts and recordings that replay
// to the same trace, watches, errors that stop a run before it starts, no window without a
// display, and prompt quitting on a signal. Needs RUNSHOT_BIN (set by the build); the windowed
// cases need a display (the suites run under xvfb-run in `make test`).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "Program.h"

using namespace apptest;

namespace {

// The std::string around the macro makes the plus a string join. Args uses this script unless it
// is handed another one, such as a recording.
const std::string kScript = std::string(RUNSHOT_TEST_DATA) + "/tap-and-swipe.jsonl";

// Looks at DISPLAY alone, and a variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// Puts the flag right behind the program's path, so args must hold at least that path. The list
// comes in by value, so the caller's own list stays as it was.
std::vector<std::string> Headless(std::vector<std::string> args) {
    args.insert(args.begin() + 1, "--headless");
    return args;
}

class RunTest : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test body from running, so the tests built on this fixture
    // use ProgramPath() without checking it again.
    void SetUp() override {
        if (ProgramPath().empty()) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program)";
    }
};

/// A play of the example script (a tap, then swipes) with a seed and a fixed frame time.
struct Play {
    // Ends up both in the test's name and in its folder names, so it must stay unique and hold
    // letters and digits alone, as GoogleTest asks of parameter names.
    const char* name;
    std::vector<std::string> setup;  // what runs and what is watched
    const char* expected;            // a line the trace holds
};

// GoogleTest finds this by argument-dependent lookup and prints the play's name in its reports in
// place of the raw bytes of the struct.
void PrintTo(const Play& play, std::ostream* os) { *os << play.name; }

class ReplayTest : public RunTest, public ::testing::WithParamInterface<Play> {
protected:
    // Builds a command line that differs between two runs of one play only in the data folder and,
    // for a replay, in the script. Seed, frame count and frame time are pinned: 200 frames of 0.02
    // s make 4 s of game time whatever the machine's speed.
    std::vector<std::string> Args(const std::string& dataDir, const std::string& script = kScript) const {
        std::vector<std::string> args = {ProgramPath(), "--frames", "200", "--seed", "7", "--fixed-dt", "0.02", "--input", script,
                                         "--trace-events", "--data-dir", dataDir};
        args.insert(args.end(), GetParam().setup.begin(), GetParam().setup.end());
        return args;
    }
    // The folder is emptied first, so a run cannot start from a save left behind by another. The
    // suffix keeps the runs of one test apart, as in "FirstLevel_a" and "FirstLevel_b".
    std::string Folder(const char* what) const { return FreshFolder(std::string(GetParam().name) + "_" + what); }
};

TEST_P(ReplayTest, TheSameScriptTwiceGivesTheSameTraceByteForByte) {
    const Outcome first = Program(Headless(Args(Folder("a")))).Run();
    const Outcome second = Program(Headless(Args(Folder("b")))).Run();
    ASSERT_TRUE(first.exited && first.code == 0) << first.err;
    ASSERT_TRUE(second.exited && second.code == 0) << second.err;
    // Guards against two traces that are equal because both are empty or stuck. Checking the first
    // is enough, since the comparison that follows carries the line over to the second.
    EXPECT_NE(first.out.find(GetParam().expected), std::string::npos) << first.out;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.err.find("error"), std::string::npos) << first.err;
}

TEST_P(ReplayTest, AWindowedRunAndItsRecordingReplayToTheHeadlessTrace) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a display";
    // This trace is the yardstick for both comparisons below: first the windowed run, then the
    // replay of what that run recorded.
    const Outcome headless = Program(Headless(Args(Folder("h")))).Run();
    ASSERT_TRUE(headless.exited && headless.code == 0) << headless.err;

    const std::string recording = Folder("rec") + "/play.jsonl";
    std::vector<std::string> windowed = Args(Folder("w"));
    // Only the windowed run records; the rest of its command line matches the headless one, so a
    // difference in the trace comes from the window or the recording.
    windowed.insert(windowed.end(), {"--record-input", recording});
    const Outcome window = Program(windowed).Run();
    ASSERT_TRUE(window.exited && window.code == 0) << window.err;
    EXPECT_NE(window.err.find("window 540x960"), std::string::npos) << "a real window: " << window.err;
    EXPECT_EQ(window.out, headless.out) << "the window steps the fixed frame time, whatever the clock says";

    // A search with rfind from position 0 can match only at the very start, so a result of 0 means
    // the recording opens with the size line.
    ASSERT_EQ(ReadFile(recording).rfind("{\"size\": [540, 960]}\n", 0), 0u) << ReadFile(recording);
    const Outcome replay = Program(Headless(Args(Folder("r"), recording))).Run();
    ASSERT_TRUE(replay.exited && replay.code == 0) << replay.err;
    EXPECT_EQ(replay.out, headless.out) << "the recording replays the same play";
}

INSTANTIATE_TEST_SUITE_P(
    Plays, ReplayTest,
    ::testing::Values(
        // The game from its start: the first level, the tap to play, the swipes.
        Play{"FirstLevel", {"--watch", "GameManager:GameManager.m_State", "--watch", "Main Camera"}, "event WaitTapToPlayStart"},
        // A runner carried along a track by time and steered by the swipes.
        Play{"TrackCheck", {"--scene", "TrackCheck", "--watch", "Runner"}, "watch 200 Runner "}),
    [](const auto& param) { return std::string(param.param.name); });

// Runs without --trace-events, so stdout must hold nothing but lines of the form "watch", frame,
// target, value. One target exists from the first frame, one appears later and one never does.
TEST_F(RunTest, WatchesPrintOnlyOnChangeAndWaitForWhatIsNotThereYet) {
    const std::string data = FreshFolder("watch");
    const std::vector<std::string> targets = {"GameManager:GameManager.m_State", "Sun:Transform.position", "Nobody/Here"};
    std::vector<std::string> args = {ProgramPath(), "--headless", "--frames", "60", "--data-dir", data};
    for (const std::string& t : targets) args.insert(args.end(), {"--watch", t});
    const Outcome run = Program(args).Run();
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    // A target gets an entry only when a line for it is read, which is why the missing one is
    // looked up with count at the end: indexing would create it.
    std::map<std::string, std::vector<std::pair<long, std::string>>> seen;  // target -> (frame, value)
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string watch, rest;
        long frame = 0;
        words >> watch >> frame;
        // Skips the blank after the frame number and then takes the whole remainder, so that
        // spaces inside a target or a value survive.
        std::getline(words >> std::ws, rest);
        ASSERT_EQ(watch, "watch") << line;
        bool matched = false;
        for (const std::string& t : targets)  // a target may hold spaces; its value follows one more
            if (rest.rfind(t + " ", 0) == 0) {
                // Cuts off the target and one blank. From GameManager:GameManager.m_State
                // "Initializing" this leaves "Initializing" with its quotes, which is how the
                // check below spells it.
                seen[t].emplace_back(frame, rest.substr(t.size() + 1));
                matched = true;
            }
        EXPECT_TRUE(matched) << line;
    }
    // Must be fatal, because the next line calls front(), which needs a list that is not empty.
    ASSERT_GE(seen["GameManager:GameManager.m_State"].size(), 3u) << run.out;
    EXPECT_EQ(seen["GameManager:GameManager.m_State"].front(), std::make_pair(1L, std::string("\"Initializing\"")));
    // Compares neighbours from the second entry on. Frames must strictly rise, so a target prints
    // at most once per frame, and a value may come back later but not twice in a row.
    for (const auto& [target, values] : seen)
        for (std::size_t i = 1; i < values.size(); ++i) {
            EXPECT_GT(values[i].first, values[i - 1].first) << target;
            EXPECT_NE(values[i].second, values[i - 1].second) << target << " printed without a change";
        }
    ASSERT_EQ(seen["Sun:Transform.position"].size(), 1u) << "the level's light appears with the level and stays put";
    EXPECT_GT(seen["Sun:Transform.position"][0].first, 1) << "it was not there on the first frame";
    EXPECT_EQ(seen.count("Nobody/Here"), 0u);

    std::size_t warnings = 0;
    std::istringstream errors(run.err);
    // The comparison adds 1 for a line that names the target and 0 for any other, so this counts
    // lines and not mentions.
    for (std::string line; std::getline(errors, line);) warnings += line.find("Nobody/Here") != std::string::npos;
    EXPECT_EQ(warnings, 1u) << "one warning, then it keeps watching:\n" << run.err;
}

TEST_F(RunTest, BrokenScriptsAndTargetsStopTheRunBeforeItStarts) {
    const std::string dir = FreshFolder("broken");
    const std::string bad = dir + "/bad.jsonl";
    {
        // The inner block closes the file, and so flushes it, before the program reads it. The
        // third line is the faulty one, which is why the expected message says ":3:".
        std::ofstream out(bad);
        out << "{\"size\": [540, 960]}\n{\"frame\": 10, \"kind\": \"down\", \"finger\": 0, \"x\": 1, \"y\": 2}\n{\"frame\": 12, \"kind\": \"tap\"}\n";
    }
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Messages are searched for inside stderr, so a case may give just the part that matters, as
    // the last one does.
    const Case cases[] = {
        {{"--input", bad}, "--input: " + bad + ":3: \"kind\" is one of down, move, up, key-down, key-up"},
        {{"--input", dir + "/missing.jsonl"}, "--input: cannot read " + dir + "/missing.jsonl (no such file)"},
        {{"--record-input", dir + "/no/such/folder.jsonl"}, "--record-input: cannot write " + dir + "/no/such/folder.jsonl"},
        {{"--watch", "Runner/Movement:"}, "--watch: \"Runner/Movement:\": after \":\" comes Component.field"},
        {{"--watch", "Runner:Transform.position[x]"}, "--watch: \"Runner:Transform.position[x]\""},
    };
    for (const Case& c : cases) {
        // Emptied again for each case, so a data.json found below can only come from the run just
        // made.
        const std::string data = FreshFolder("broken_data");
        // Events are traced here so that an empty stdout proves that none was raised.
        std::vector<std::string> args = {ProgramPath(), "--headless", "--frames", "30", "--trace-events", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Program(args).Run();
        EXPECT_TRUE(run.exited && run.code == 2) << c.message << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "no event was raised: nothing started";
        EXPECT_FALSE(FileExists(data + "/data.json")) << "nothing loaded, nothing saved";
    }
}

TEST_F(RunTest, WithoutADisplayTheGameRefusesToOpenAWindow) {
    const std::string data = FreshFolder("no_display");
    // A bare name removes the variable. SDL_VIDEODRIVER goes too, because a value such as
    // "offscreen" would let the program open a window without a display.
    const Outcome run =
        Program({ProgramPath(), "--frames", "30", "--data-dir", data}).Env("DISPLAY").Env("WAYLAND_DISPLAY").Env("SDL_VIDEODRIVER").Run();
    // The exact code is left open, but exited must be true, so a crash by a signal does not pass
    // for a refusal.
    EXPECT_TRUE(run.exited && run.code != 0) << run.err;
    EXPECT_NE(run.err.find("cannot open the game window"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(run with --headless where there is no display)"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("window 540x960"), std::string::npos) << "no pretend window: " << run.err;
    EXPECT_EQ(run.err.find("audio"), std::string::npos) << "nothing else started: " << run.err;
    EXPECT_FALSE(FileExists(data + "/data.json"));
}

struct SignalCase {
    const char* name;
    std::vector<std::string> mode;  // extra arguments
    std::vector<std::string> env;
    int signal;
    bool needsDisplay;
    // Counted in real seconds from the first look that finds the start event in the output, not
    // from the launch.
    double playSeconds;  // how long it plays before the signal
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalTest : public RunTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, EndsTheGameWithinMomentsAndSavesOnTheWayOut) {
    const SignalCase& c = GetParam();
    if (c.needsDisplay && !HasDisplay()) GTEST_SKIP() << "needs a display";
    const std::string data = FreshFolder(std::string("signal_") + c.name);
    std::vector<std::string> args = {ProgramPath(), "--trace-events", "--data-dir", data};
    args.insert(args.end(), c.mode.begin(), c.mode.end());
    Program program(args);
    for (const std::string& e : c.env) program.Env(e);
    // The generous limit only stops a hung run; quitting takes a few frames.
    std::chrono::steady_clock::time_point playing{};
    // Called at each look with the output so far. It waits for the start event, lets the game play
    // for playSeconds, then sends the signal; returning true ends the calls and starts the clock
    // behind run.seconds.
    const Outcome run = program.Run(std::chrono::seconds(40), [&](const std::string& out, int pid) {
        if (out.find("event WaitTapToPlayStart") == std::string::npos) return false;
        const auto now = std::chrono::steady_clock::now();
        // The zero time point means the event has not been seen yet, so later looks keep the first
        // moment. With playSeconds 0 the signal goes out at that same look, since an elapsed time
        // of 0 is not below 0.
        if (playing == std::chrono::steady_clock::time_point{}) playing = now;
        if (std::chrono::duration<double>(now - playing).count() < c.playSeconds) return false;
        kill(pid, c.signal);
        return true;
    });
    // If the start event never appears, no signal is sent, the run is killed at the limit and the
    // test ends here.
    ASSERT_FALSE(run.timedOut) << run.err;
    EXPECT_TRUE(run.exited) << "it quits, it is not killed";
    // The program itself must return this code: 130 for SIGINT (2) and 143 for SIGTERM (15). A
    // process killed by the signal would leave exited false and code at -1.
    EXPECT_EQ(run.code, 128 + c.signal) << run.err;
    EXPECT_LT(run.seconds, 10.0) << "quitting waited for something";
    EXPECT_TRUE(FileExists(data + "/data.json")) << "saved on the way out: " << run.err;
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << "the sound library's own lines stay off the console:\n" << run.err;
    std::cout << "[ signal   ] " << c.name << ": quit " << run.seconds << " s after the signal\n";
}

// Only "Window" is skipped where there is no display; the offscreen case removes DISPLAY and picks
// its driver through the environment.
INSTANTIATE_TEST_SUITE_P(Modes, SignalTest,
                         // Nothing paces the offscreen driver's frames: a while of play once left a
                         // long queue of frames for the driver to finish before it could quit.
                         ::testing::Values(SignalCase{"Headless", {"--headless"}, {}, SIGINT, false, 0},
                                           SignalCase{"OffscreenWindow", {}, {"SDL_VIDEODRIVER=offscreen", "DISPLAY"}, SIGTERM, false, 2},
                                           SignalCase{"Window", {}, {}, SIGTERM, true, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
