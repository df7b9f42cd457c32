// Where the bot steers for what lies ahead: walls close ahead are never planned into, good gates
// pull it through them and bad ones push it away, money and cards draw it a little, and with
// nothing ahead it stays where it is.
#include <gtest/gtest.h>

#include <vector>

#include "bot/LanePlanner.h"

using Vorlek::Bot::LanePlanner;
using Vorlek::Bot::LaneSituation;
using Vorlek::Bot::LaneThing;
using Kind = LaneThing::Kind;

namespace {

LaneThing Wall(float ahead, float from, float to) { return {Kind::Wall, ahead, from, to, 0}; }
LaneThing Gate(float ahead, float from, float to, float worth) { return {Kind::Gate, ahead, from, to, worth}; }
LaneThing Money(float ahead, float at) { return {Kind::Money, ahead, at - 0.4f, at + 0.4f, 0}; }
LaneThing Card(float ahead, float from, float to) { return {Kind::Target, ahead, from, to, 0}; }

struct Case {
    const char* name;
    float offset;  // where the runner steers now
    std::vector<LaneThing> things;
    float lowest, highest;  // the choice lies in this range
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LanePlannerTest : public ::testing::TestWithParam<Case> {};

TEST_P(LanePlannerTest, ChoosesAnOffsetInTheExpectedRange) {
    const Case& c = GetParam();
    LaneSituation s;  // footprint 1 each side, limits -4..4, walls count 8 ahead
    s.offset = c.offset;
    s.gunOffset = 0.5f;
    const float chosen = LanePlanner::Choose(s, c.things);
    EXPECT_GE(chosen, c.lowest) << c.name;
    EXPECT_LE(chosen, c.highest) << c.name;
    EXPECT_GE(chosen, s.lower);
    EXPECT_LE(chosen, s.upper);
}

// Gates of a row stand side by side: left -4..0, right 0..4.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanePlannerTest,
    ::testing::Values(
        Case{"nothing ahead: stays", 1.5f, {}, 1.5f, 1.5f},
        Case{"a wall in the lane close ahead: out of it, to the nearer side", 0.5f, {Wall(3, -1, 1.5f)}, 2.8f, 4.f},
        Case{"a wall beside the runner: not into it", 0, {Wall(-0.5f, 1.2f, 3)}, -4.f, 0.f},
        Case{"a wall beyond the horizon does not count yet", 0, {Wall(20, -1, 1)}, 0.f, 0.f},
        Case{"a good gate pulls the runner fully inside", 0, {Gate(15, 0, 4, 0.5f)}, 1.f, 3.f},
        Case{"a bad gate pushes it out entirely", 1, {Gate(6, -1.5f, 4, -0.5f)}, -4.f, -2.5f},
        Case{"the better of two good gates", -2, {Gate(10, -4, 0, 0.1f), Gate(10, 0, 4, 0.6f)}, 1.f, 3.f},
        Case{"the good gate of a row over the bad one", 2, {Gate(10, -4, 0, 0.3f), Gate(10, 0, 4, -0.3f)}, -3.f, -1.f},
        Case{"a wall before the good gate wins over the gate", 2,
             {Wall(4, 0.5f, 4), Gate(9, 0, 4, 0.5f), Gate(9, -4, 0, 0)}, -4.f, -0.8f},
        Case{"a line of coins draws it near enough to touch them, no further", 0, {Money(5, -3), Money(7, -3), Money(9, -3)}, -2.f, -1.6f},
        Case{"a card in line with the gun (half a unit right of the centre)", 0, {Card(8, 2, 3)}, 1.5f, 2.5f},
        Case{"walls on both sides close ahead: the gap between", -3, {Wall(2, -4, -1.5f), Wall(2, 1.5f, 4)}, -0.2f, 0.2f}));

TEST(LanePlannerRulesTest, ACandidateIntoAWallCostsMoreThanAnyGateCanPay) {
    LaneSituation s;
    const std::vector<LaneThing> things = {Wall(1, -1, 1), Gate(2, -1.5f, 1.5f, 5.f)};
    EXPECT_GT(LanePlanner::Cost(0, s, things), LanePlanner::Cost(3, s, things));
}

TEST(LanePlannerRulesTest, LimitsThatLeaveNoRoomKeepTheRunnerWhereItIs) {
    LaneSituation s;
    s.offset = 0.5f;
    s.lower = 1;
    s.upper = -1;  // broken tuning
    EXPECT_EQ(LanePlanner::Choose(s, {Gate(5, -4, 4, 1)}), 0.5f);
}

}  // namespace
