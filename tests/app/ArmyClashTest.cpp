// The clash on the shipped level, played by the program from input scripts. Running down the
// centre line (tests/data/army-clash-won.jsonl: tap to play and the ready screen, then no swipe)
// the gun frees the stickmen in its line and trains the gates: they join the formation, the army
// wins the clash ("SimulationExit" once no enemy is left), runs on over the finish and completes
// the level. Hugging the left edge the whole way (army-clash-lost.jsonl) the gun hits nothing that
// joins, and the empty army loses the level at the enemy area. Needs RUNSHOT_BIN.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Program.h"

using namespace apptest;

namespace {

/// The level's course in the trace: the clash's end, the finish and the level's outcome.
std::vector<std::string> Course(const std::string& out) {
    std::vector<std::string> course;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        for (const char* name : {"event SimulationExit ", "event OnFinish ", "event LevelCompleteStart ", "event LevelFailStart "})
            if (line.rfind(name, 0) == 0) course.push_back(line.substr(6, line.find(' ', 6) - 6));
    return course;
}

TEST(ArmyClashTest, GatheredStickmenWinTheClashAndAnEmptyArmyLosesIt) {
    if (ProgramPath().empty()) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program)";
    struct Case {
        const char* script;
        std::vector<std::string> course;
    } cases[] = {{"army-clash-won.jsonl", {"SimulationExit", "OnFinish", "LevelCompleteStart"}},
                 {"army-clash-lost.jsonl", {"LevelFailStart"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string formation = "Runner/Body/MovementContainer/RotationContainer/Army/Formation/Slot_9:WeaponPointPositioner.m_IsFull";
        const Outcome run = Program({ProgramPath(), "--headless", "--frames", "3000", "--data-dir", FreshFolder("army_clash"), "--input",
                                     std::string(RUNSHOT_TEST_DATA) + "/" + c.script, "--trace-events", "--watch", formation})
                                .Run();
        ASSERT_TRUE(run.exited && run.code == 0) << run.err;
        EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
        EXPECT_EQ(Course(run.out), c.course) << run.out;
        const bool joined = run.out.find(formation + " true") != std::string::npos;
        EXPECT_EQ(joined, c.course.size() > 1) << "a freed stickman takes its slot in the formation";
    }
}

}  // namespace
