// The bot in a window: an autoplayed run of the shipped levels pictures a level's start, its
// clash and its ending, and plays exactly as the same run without a window. The moments' frames
// come from a headless run's watches (the runs are deterministic), and the window run pictures
// them with --screenshot-at. To keep it short the window is small, steps 20 frames a second and
// is not held to real time. Needs RUNSHOT_BIN and a display (`make test` runs under xvfb-run).
//
// Each moment is taken from the first level of the designed run (AutoplayExpectations.h) that
// shows it: the start from the first level, the clash from the first level whose army meets an
// enemy crowd and fights it for a while, the ending from the first level the bot completes. The
// start is always there; a run whose levels have no such clash or no completed level pictures
// what it has and says what it lacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "AutoplayKit.h"

using namespace apptest;

namespace {

constexpr const char* kFrameTime = "0.05";
constexpr long kFramesPerSecond = 20;

/// A stretch of frames in which both watched values held still: the game state and the runner's.
struct Phase {
    int level = 0;  // 0-based count of level lines printed before it
    std::string state, runner;
    long from = 0, to = 0;  // first frame, and the frame the next change came (to == from: none)
};

/// The phases of a run's watches, in order: "watch FRAME TARGET VALUE" lines of the game state
/// (GameManager.m_State) and the runner's state (Runner.m_RunnerState), among the level lines.
std::vector<Phase> PhasesOf(const std::string& out) {
    std::vector<Phase> phases;
    Phase now;
    int level = 0;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("level ", 0) == 0) ++level;
        std::istringstream words(line);
        std::string watch, target, value;
        long frame = 0;
        if (!(words >> watch >> frame >> target >> value) || watch != "watch") continue;
        if (frame != now.from) {
            now.to = frame;
            if (!phases.empty() || !now.state.empty()) phases.push_back(now);
            now.from = frame;
        }
        now.level = level;
        if (target.ends_with(".m_State")) now.state = value;
        else if (target.ends_with(".m_RunnerState")) now.runner = value;
    }
    now.to = now.from;
    phases.push_back(now);
    return phases;
}

/// The frame to picture in the first phase of the state pair that lasts: `after` frames in, or
/// half way through a shorter phase; 0 when no phase of that pair lasts two frames.
long MomentOf(const std::vector<Phase>& phases, const char* state, const char* runner, long after, int& level) {
    for (const Phase& p : phases) {
        if (p.state != state || p.runner != runner || p.to - p.from < 2) continue;
        level = p.level;
        return p.from + std::min(after, (p.to - p.from) / 2);
    }
    return 0;
}

/// The width and height a PNG file says it has (0 x 0 when it is not a PNG).
std::pair<int, int> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) << 24 | static_cast<unsigned char>(bytes[at + 1]) << 16 |
                                static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]));
    };
    return {be32(16), be32(20)};
}

std::string Listed(const std::vector<LevelLine>& lines) {
    std::ostringstream s;
    for (const LevelLine& l : lines) s << l.index << " " << l.scene << " " << l.result << " " << l.coins << " " << l.platform << " " << l.time << "\n";
    return s.str();
}

TEST(AutoplayWindowTest, AnAutoplayedWindowPicturesALevelStartAClashAndTheEndingAndPlaysAsHeadless) {
    const char* display = std::getenv("DISPLAY");
    if (ProgramPath().empty() || !display || !*display) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program) and a display";
    const std::vector<PlannedLevel> planned = DesignedRun(true);
    ASSERT_FALSE(planned.empty()) << "no shipped level order (RUNSHOT_ASSETS)";
    const std::vector<std::string> play = {"--fixed-dt", kFrameTime};

    std::vector<std::string> watched = play;
    watched.insert(watched.end(), {"--watch", "GameManager:GameManager.m_State", "--watch", "Runner/Body:Runner.m_RunnerState"});
    const Outcome headless = RunBot(static_cast<int>(planned.size()), FreshFolder("window_bot_headless"), watched);
    ASSERT_TRUE(headless.exited && headless.code == 0) << headless.err;
    const std::vector<Phase> phases = PhasesOf(headless.out);

    // A second into the play, half a second into the fight, two seconds past the finish line.
    struct Moment {
        const char* name;
        long frame;
        int level;
    };
    Moment moments[] = {{"start", 0, 0}, {"clash", 0, 0}, {"ending", 0, 0}};
    moments[0].frame = MomentOf(phases, "\"Playing\"", "\"Shooter\"", kFramesPerSecond, moments[0].level);
    moments[1].frame = MomentOf(phases, "\"Playing\"", "\"Clash\"", kFramesPerSecond / 2, moments[1].level);
    moments[2].frame = MomentOf(phases, "\"Playing\"", "\"Finish\"", 2 * kFramesPerSecond, moments[2].level);
    if (!moments[2].frame) moments[2].frame = MomentOf(phases, "\"Finishing\"", "\"Finish\"", 2 * kFramesPerSecond, moments[2].level);
    ASSERT_GT(moments[0].frame, 0) << "the bot's run never plays:\n" << headless.out;
    bool completes = false;
    for (const PlannedLevel& level : planned) completes = completes || level.result == "completed";
    if (completes) {
        EXPECT_GT(moments[2].frame, 0) << "a completed level without an ending:\n" << headless.out;
    }

    // The window plays as far as the last moment's level.
    int levels = 1;
    const std::string dir = FreshFolder("window_bot");
    std::vector<std::string> shots;
    for (const Moment& m : moments) {
        if (!m.frame) {
            std::printf("the designed run shows no %s to picture\n", m.name);
            continue;
        }
        levels = std::max(levels, m.level + 1);
        shots.insert(shots.end(), {"--screenshot-at", std::to_string(m.frame) + ":" + dir + "/" + m.name + ".png"});
    }
    std::vector<std::string> args = {ProgramPath(), "--autoplay", "--levels", std::to_string(levels), "--unpaced", "--size", "270x480",
                                      "--data-dir", dir + "/data"};
    args.insert(args.end(), play.begin(), play.end());
    args.insert(args.end(), shots.begin(), shots.end());
    const Outcome window = Program(args).Run(std::chrono::seconds(300));
    ASSERT_TRUE(window.exited && window.code == 0) << window.err;
    EXPECT_EQ(window.err.find("error"), std::string::npos) << window.err;

    // The same play as headless: the same level lines.
    std::vector<LevelLine> headlessLines = LevelLines(headless.out);
    ASSERT_GE(headlessLines.size(), static_cast<std::size_t>(levels)) << headless.out;
    headlessLines.resize(static_cast<std::size_t>(levels));
    EXPECT_EQ(Listed(LevelLines(window.out)), Listed(headlessLines));

    // A picture of each moment, each its own.
    std::map<std::string, std::string> pictures;
    for (const Moment& m : moments) {
        if (!m.frame) continue;
        const std::string png = ReadFile(dir + "/" + m.name + ".png");
        EXPECT_EQ(PngSize(png), std::make_pair(270, 480)) << m.name << ": no picture of frame " << m.frame;
        EXPECT_GT(png.size(), 20000u) << m.name << ": a picture of a frame this plain is no picture of the game";
        for (const auto& [other, bytes] : pictures) EXPECT_NE(png, bytes) << m.name << " and " << other << " are the same picture";
        pictures[m.name] = png;
    }
}

TEST(AutoplayWindowTest, AScreenshotAtThatMakesNoSenseOrCannotBeWrittenEndsTheRun) {
    const char* display = std::getenv("DISPLAY");
    if (ProgramPath().empty() || !display || !*display) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program) and a display";
    struct Case {
        std::string shotArg;
        int code;
        const char* message;
    };
    const std::string dir = FreshFolder("window_bad_shots");
    const Case cases[] = {
        {"0:" + dir + "/a.png", 2, "FRAME:FILE"},  // frames count from 1
        {"12", 2, "FRAME:FILE"},
        {"x:" + dir + "/a.png", 2, "FRAME:FILE"},
        {"5:", 2, "FRAME:FILE"},
        {"5:" + dir + "/a-file/a.png", 4, "a.png"},  // a picture asked for must come
    };
    std::ofstream(dir + "/a-file") << "not a folder";
    for (const Case& c : cases) {
        const Outcome run = Program({ProgramPath(), "--frames", "20", "--size", "270x480", "--data-dir", dir + "/data", "--screenshot-at", c.shotArg}).Run();
        EXPECT_TRUE(run.exited && run.code == c.code) << c.shotArg << ": exit " << run.code << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.shotArg << ": " << run.err;
    }
}

}  // namespace
