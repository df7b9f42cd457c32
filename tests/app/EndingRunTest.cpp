// The ending played by the program from an input script (tests/data/ending-run.jsonl): tap to
// play, the ready screen, then the EndingCheck level's squad runs over the finish and the
// platforms to the end object; the completed screen's claim moves on to the next level. The
// trace holds "OnFinish", one "TriggerFinishPlatform" per platform with only the last one last,
// and the completion; the marker counts the best platform up from the saved one; the save holds
// the reset high score and one more completed level. Needs RUNSHOT_BIN (set by the build).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Program.h"

using namespace apptest;

namespace {

TEST(EndingRunTest, AScriptedRunCrossesTheFinishAndThePlatformsAndItsEndCompletesTheLevel) {
    if (ProgramPath().empty()) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program)";
    const std::string data = FreshFolder("ending_run");
    // A player whose best so far is platform 3, with two levels completed.
    std::ofstream(data + "/data.json") << R"({"m_CurrentLevelIndex":0,"m_FinishHighScore":3,"m_LevelLoopCount":0,"m_CompletedLevelCount":2})";
    const std::string dir = RUNSHOT_TEST_DATA;
    const std::string text = "Ending/HighScore/Marker/Distance:TextLabel.m_Text";
    const Outcome run = Program({ProgramPath(), "--headless", "--frames", "1400", "--data-dir", data, "--remote-config",
                                 dir + "/debug-parameters.json", "--level", "EndingCheck", "--input", dir + "/ending-run.jsonl",
                                 "--trace-events", "--watch", text})
                            .Run();
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;

    std::vector<std::string> ending, shownInPlay;
    std::string shownBeforePlay;
    bool playing = false;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("event PlayStart ", 0) == 0) playing = true;
        if (line.rfind("event OnFinish ", 0) == 0 || line.rfind("event TriggerFinishPlatform ", 0) == 0 ||
            line.rfind("event LevelCompleteStart ", 0) == 0)
            ending.push_back(line);
        if (line.rfind("event LevelCompleteStart ", 0) == 0) playing = false;
        const std::string watch = " " + text + " ";
        if (line.rfind("watch ", 0) != 0 || line.find(watch) == std::string::npos) continue;
        const std::string value = line.substr(line.find(watch) + watch.size());
        if (playing) shownInPlay.push_back(value);
        else if (shownInPlay.empty()) shownBeforePlay = value;
    }
    std::vector<std::string> expected = {"event OnFinish null"};
    expected.insert(expected.end(), 11, R"(event TriggerFinishPlatform {"_isLast":false})");
    expected.push_back(R"(event TriggerFinishPlatform {"_isLast":true})");
    expected.push_back(R"(event LevelCompleteStart {"levelindex":0})");
    EXPECT_EQ(ending, expected) << run.out;
    // The marker stands at the saved best when the level starts and rises with platforms 4 to
    // 10; the last platform resets the score, which hides the marker with its text as it was.
    EXPECT_EQ(shownBeforePlay, R"("30.0M")");
    EXPECT_EQ(shownInPlay, (std::vector<std::string>{R"("40.0M")", R"("50.0M")", R"("60.0M")", R"("70.0M")", R"("80.0M")", R"("90.0M")",
                                                     R"("100.0M")"}))
        << run.out;
    EXPECT_NE(run.out.find("event NextLevelEnd {\"levelindex\":1}"), std::string::npos) << "the claim moves on";
    const std::string save = ReadFile(data + "/data.json");
    EXPECT_NE(save.find(R"({"m_CurrentLevelIndex":1,"m_FinishHighScore":-1,"m_LevelLoopCount":0,"m_CompletedLevelCount":3,)"), std::string::npos)
        << save;
}

}  // namespace
