// The shipped level's gun and track objects, played by the program from the runner's input
// script (tests/data/runner-track.jsonl) and read through --trace-events and --watch: bullets
// wear down the card, the figure and a gate's lock, the opened gate rises under fire and its
// fire rate reaches the gun when it is passed, the muscle gate evolves the weapon, and coins
// raise the in-level coin. Needs RUNSHOT_BIN (set by the build).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Program.h"

using namespace apptest;

namespace {

// One printed reading of a watched field. The value stays as raw JSON text, so a string keeps its
// quotes and has to be compared with "\"Broken\"", not "Broken".
struct Change {
    long frame;
    std::string value;
};

// A single run supplies all the evidence: its output is sorted into a history per watched field
// plus two lists of events, and the checks then compare values and the frames at which they
// appeared.
TEST(GunTrackTest, BulletsOpenALockRaiseItsGateAndThePassedGatesReachTheGunAndTheCoin) {
    if (ProgramPath().empty()) GTEST_SKIP() << "needs RUNSHOT_BIN (the runshot program)";
    const std::string lock = "Level/GateRow_1/Right/Lock:ModuleDamageable.m_Health";
    const std::string lockState = "Level/GateRow_1/Right/Lock:ObstacleGateLock.m_State";
    const std::string gate = "Level/GateRow_1/Right:GateDefault.m_Value";
    const std::string gateState = "Level/GateRow_1/Right:GateDefault.m_State";
    const std::string shots = "Runner/Body:RunnerShooterController.m_ShootData";
    const std::string figure = "Level/GalleryFigure_1/GalleryFigure:ObstacleEnemy.m_Type";
    const std::string card = "Level/SoldierCard_1/SoldierCard:ModuleDamageable.m_DamageCount";
    const std::string coin = "GameScreen/Content/CoinBar/Amount:Text.m_Text";
    std::vector<std::string> args = {ProgramPath(), "--headless", "--frames", "2000", "--data-dir", FreshFolder("gun_track"), "--input",
                                     std::string(RUNSHOT_TEST_DATA) + "/runner-track.jsonl", "--trace-events"};
    // The same strings later serve as keys into the parsed readings, so each must match the target
    // the program prints, character for character.
    for (const std::string* w : {&lock, &lockState, &gate, &gateState, &shots, &figure, &card, &coin}) {
        args.push_back("--watch");
        args.push_back(*w);
    }
    const Outcome run = Program(args).Run();
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;

    std::map<std::string, std::vector<Change>> seen;
    std::vector<std::string> weapons, coins;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // The space that ends the prefix keeps a longer event name with the same beginning from
        // matching.
        if (line.rfind("event OnChangeWeapon ", 0) == 0) weapons.push_back(line);
        if (line.rfind("event OnCollectMoney ", 0) == 0) coins.push_back(line);
        std::istringstream words(line);
        std::string kind, target, value;
        long frame = 0;
        // A watch line reads as kind, frame, target, value. An event line has no number in second
        // place, so the extraction fails and the line is passed over.
        if (!(words >> kind >> frame >> target) || kind != "watch") continue;
        // The value is the rest of the line rather than one word, because JSON text may contain
        // spaces.
        std::getline(words >> std::ws, value);
        seen[target].push_back({frame, value});
    }
    auto last = [&](const std::string& target) { return seen[target].empty() ? std::string() : seen[target].back().value; };
    // Gives -1 when the value never appeared. The L suffix matters: both returns must have type
    // long for the lambda's return type to be deduced.
    auto firstFrame = [&](const std::string& target, const std::string& value) {
        for (const Change& c : seen[target])
            if (c.value == value) return c.frame;
        return -1L;
    };

    EXPECT_GE(seen[card].size(), 2u) << "bullets fill the first soldier card";
    EXPECT_EQ(last(figure), "\"Death\"") << "the shooting-gallery figure falls";
    EXPECT_EQ(last(lock), "0.0") << "bullets break the lock";
    EXPECT_EQ(last(lockState), "\"Broken\"");
    const long opened = firstFrame(lockState, "\"Broken\"");
    ASSERT_FALSE(seen[gate].empty());
    EXPECT_EQ(seen[gate].front().value, "20.0");
    ASSERT_GE(seen[gate].size(), 2u) << "then they raise the gate behind it";
    // The second reading is the gate's first move away from 20.0, and it must come after the frame
    // that broke the lock.
    EXPECT_GT(seen[gate][1].frame, opened);
    const float value = std::stof(last(gate));
    EXPECT_GT(value, 20);
    const long passed = firstFrame(gateState, "\"Interacted\"");
    // No reading of the gate's value may come at or after the passing, so the last one is the
    // value the gun received. A gate never passed gives -1 and fails here too.
    ASSERT_GT(passed, seen[gate].back().frame);
    // The fire rate gate's value x 0.01 (the preset's collect multiplier) joins the upgrade's 1.
    auto fireRate = [](const std::string& json) {
        // 13 is the length of the searched key with its quotes and colon, so the number parsed
        // starts right after it. A missing key gives -1.
        const std::size_t at = json.find("\"m_FireRate\":");
        return at == std::string::npos ? -1.f : std::stof(json.substr(at + 13));
    };
    ASSERT_FALSE(seen[shots].empty());
    EXPECT_FLOAT_EQ(fireRate(seen[shots].front().value), 1) << "the upgrade's fire rate";
    float atPassing = -1;
    // Only a reading from the very frame of the passing counts, as later gates could change the
    // rate again. With none on that frame, atPassing stays -1 and the check below fails. A gate at
    // 25.0 would need 1 + 0.25 = 1.25.
    for (const Change& c : seen[shots])
        if (c.frame == passed) atPassing = fireRate(c.value);
    EXPECT_NEAR(atPassing, 1 + value * 0.01f, 1e-4f) << "passing the gate raises the gun's fire rate by its value x 0.01";
    ASSERT_GE(weapons.size(), 2u) << "the muscle gate evolves the weapon";
    EXPECT_NE(weapons.front().find("Weapons/Pistol"), std::string::npos);
    EXPECT_EQ(weapons.back().find("Weapons/Pistol"), std::string::npos);
    ASSERT_GE(coins.size(), 8u) << "two lines of coins and the money gate";
    ASSERT_FALSE(seen[coin].empty());
    // The watched text is a quoted JSON string, so substr(1) drops the opening quote: "85" with
    // its quotes becomes 85.
    EXPECT_GT(std::stoi(last(coin).substr(1)), 80) << "the in-level coin rises: " << last(coin);
}

}  // namespace
