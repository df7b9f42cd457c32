// The shipped level played by the program from an input script, as a player would: tap to play,
// the ready screen, then swipes across the curved track (tests/data/runner-track.jsonl). The
// runner starts with "PlayStart", its sideways offset follows the swipes and stops at the limits,
// the speed pads change its speed, the jump and fly pads its height, and in the enemy area it slows
// to the clash speed with the stickmen it gathered on the way (so the level is not lost there).
// Needs RUNSHOT_BIN (set by the build).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Program.h"

using namespace apptest;

namespace {

struct Sample {
    long frame;
    float x, y, z;
};

/// "[x,y,z]" as three numbers.
bool ReadVector(const std::string& text, Sample& s) {
    char open = 0, c1 = 0, c2 = 0;
    std::istringstream in(text);
    return static_cast<bool>(in >> open >> s.x >> c1 >> s.y >> c2 >> s.z);
}

TEST(RunnerTrackTest, AScriptedPlayStartsTheRunnerSteersItAndThePadsChangeItsSpeedAndHeight) {
    if (ProgramPath().empty()) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program)";
    const std::string speed = "Runner/Body:PathFollower.m_Speed";
    const std::string place = "Runner/Body/MovementContainer:Transform.localPosition";
    const Outcome run = Program({ProgramPath(), "--headless", "--frames", "2100", "--data-dir", FreshFolder("runner_track"), "--input",
                                 std::string(RUNSHOT_TEST_DATA) + "/runner-track.jsonl", "--trace-events", "--watch", speed, "--watch", place})
                            .Run();
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;

    std::vector<float> speedsBeforePlay, speeds;
    std::vector<Sample> places;
    bool playing = false, failed = false;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("event PlayStart ", 0) == 0) playing = true;
        if (line.rfind("event LevelFailStart ", 0) == 0) failed = true;
        std::istringstream words(line);
        std::string kind, target, value;
        long frame = 0;
        if (!(words >> kind >> frame >> target) || kind != "watch") continue;
        std::getline(words >> std::ws, value);
        if (value == "null") continue;
        if (target == speed) (playing ? speeds : speedsBeforePlay).push_back(std::stof(value));
        Sample s{frame, 0, 0, 0};
        if (target == place && ReadVector(value, s)) places.push_back(s);
    }
    ASSERT_TRUE(playing) << "the taps start the level:\n" << run.out;
    for (float v : speedsBeforePlay) EXPECT_EQ(v, 0) << "standing until \"PlayStart\"";
    ASSERT_FALSE(speeds.empty());
    EXPECT_FLOAT_EQ(speeds.front(), 7.5f) << "the remote runner speed from \"PlayStart\"";
    EXPECT_FLOAT_EQ(*std::max_element(speeds.begin(), speeds.end()), 12) << "the first pad: x 1.6";
    EXPECT_FLOAT_EQ(speeds.back(), 3) << "the remote clash speed in the enemy area";
    EXPECT_NE(std::find(speeds.begin(), speeds.end(), 11.5f), speeds.end()) << "the second pad: + 4";

    ASSERT_FALSE(places.empty());
    float left = 0, right = 0, high = 0, jump = 0;
    for (const Sample& s : places) {
        left = std::min(left, s.x);
        right = std::max(right, s.x);
        high = std::max(high, s.y);
        if (s.frame < 1000) jump = std::max(jump, s.y);
    }
    EXPECT_NEAR(right, 4, 1e-3f) << "a 300-pixel swipe asks 9 units; the limit holds 4";
    EXPECT_NEAR(left, -4, 1e-3f);
    EXPECT_GE(right, -left - 1e-3f);
    EXPECT_NEAR(jump, 2.5f, 1e-3f) << "the jump ramp's height";
    EXPECT_NEAR(high, 3, 1e-3f) << "the fly pad's height";
    const auto at = [&](long frame) {
        Sample last = places.front();
        for (const Sample& s : places)
            if (s.frame <= frame) last = s;
        return last;
    };
    EXPECT_NEAR(at(880).x, 0, 0.02f) << "back on the centre line";
    EXPECT_NEAR(at(1280).x, 2.49f, 0.02f) << "right, where the fly pad was";
    EXPECT_NEAR(at(1900).x, -2.49f, 0.02f) << "left, where the second speed pad was";
    EXPECT_FALSE(failed) << "the soldiers gathered on the way fight the clash";
}

}  // namespace
