/*
 * Checks how remote settings replace the values the game ships with. A test puts JSON text into
 * the remote configuration under a group's key, calls Initialize and compares the group with what
 * it expects. The three groups (parameters, upgrade tables and level order) are read
 * independently, and a text that cannot be used leaves its group as it was, with a warning. Values
 * that would stall the game are corrected after reading.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/serialize/Json.h"
#include "game/GameTestWorld.h"
#include "data/Remote/RemoteVariables.h"

using namespace Vorlek::Data::Remote;
using engine::LogKind;

namespace {

// The shipped level order: ten levels, repeated from the third.
const std::vector<std::string> kShippedLevels = {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5",
                                                 "Level_6", "Level_7", "Level_8", "Level_9", "Level_10"};
// The exact text the level order is written as, without spaces. It repeats the ten names above, so
// both must change together.
constexpr const char* kShippedLevelOrderText =
    R"({"m_LevelList":["Level_1","Level_2","Level_3","Level_4","Level_5","Level_6","Level_7","Level_8","Level_9","Level_10"]})";

class RemoteVariablesTest : public gametest::GameTestWorld {
protected:
    // Returns the settings with their shipped values and first checks that remote use is switched
    // on. With it off, Initialize would ignore the remote texts.
    RemoteVariables& Authored() {
        RemoteVariables& r = Remote();
        EXPECT_TRUE(r.m_UseRemote);
        return r;
    }
};

}  // namespace

TEST_F(RemoteVariablesTest, WithoutRemoteValuesEveryGroupKeepsItsAuthoredValues) {
    RemoteVariables& r = Authored();
    // Comparing the groups as JSON text covers all the fields that are written out, without
    // listing them one by one.
    const std::string before = engine::ToJsonText(r.m_Parameters) + engine::ToJsonText(r.m_IncrementalData) + engine::ToJsonText(r.m_LevelOrderData);
    r.Initialize();
    EXPECT_TRUE(r.m_IsReady);
    EXPECT_EQ(engine::ToJsonText(r.m_Parameters) + engine::ToJsonText(r.m_IncrementalData) + engine::ToJsonText(r.m_LevelOrderData), before);
    // The output text is filled in although no remote value came.
    EXPECT_EQ(r.GetOutPut(RemoteVariables::LevelOrderKey), kShippedLevelOrderText);
    EXPECT_EQ(r.m_Parameters.m_StartLoopLevel, 3) << "the levels repeat from the third";
    EXPECT_TRUE(LogLines(LogKind::Warning).empty());
}

TEST_F(RemoteVariablesTest, ATextSettingOnlyTheSavePeriodRebuildsTheGroupFromConstructionDefaults) {
    RemoteVariables& r = Authored();
    // 11 differs from the construction default of 7.5, so the check below can tell a rebuilt group
    // from a patched one. A remote text is therefore no small edit: a field it leaves out goes
    // back to the default in code, not to the authored value.
    r.m_Parameters.m_RunnerSpeed = 11;  // an authored value that the text does not mention
    r.m_Parameters.m_HealthMultiplier = {1, 2};
    m_RemoteConfig->Set("Parameters", R"({"m_SavePeriod":30})");
    r.Initialize();
    Parameters expected;
    expected.m_SavePeriod = 30;
    EXPECT_EQ(engine::ToJsonText(r.m_Parameters), engine::ToJsonText(expected));
    EXPECT_EQ(r.m_Parameters.m_RunnerSpeed, 7.5f);
    EXPECT_EQ(r.m_Parameters.m_StartLoopLevel, 3);
}

TEST_F(RemoteVariablesTest, TheParametersTextHasTheThirtyFiveKeysInOrderAndReadsItsVectorAsXY) {
    const engine::Json json = engine::Json::parse(engine::ToJsonText(Parameters()));
    // A field added to or removed from the parameters changes this count. The first and last keys
    // pin the order, which relies on the JSON type keeping keys as they were written.
    ASSERT_EQ(json.size(), 35u);
    EXPECT_EQ(json.begin().key(), "m_IsDebug");
    EXPECT_EQ(std::prev(json.end()).key(), "m_ClashMovementSpeed");
    EXPECT_EQ(json["m_RunnerHorizontalLimits"].dump(), R"({"x":-4.0,"y":4.0})");

    RemoteVariables& r = Authored();
    m_RemoteConfig->Set("Parameters", R"({"m_RunnerHorizontalLimits":{"x":-3,"y":3}})");
    r.Initialize();
    // The pair is written as x and y, so a remote text must use these names: x is the left limit
    // and y the right one.
    EXPECT_EQ(r.m_Parameters.m_RunnerHorizontalLimits.ToVec2(), engine::vec2(-3, 3));
}

TEST_F(RemoteVariablesTest, EachGroupIsReplacedByItsOwnKey) {
    RemoteVariables& r = Authored();
    m_RemoteConfig->Set("LevelOrder", R"({"m_LevelList":["Level_2"]})");
    m_RemoteConfig->Set("Incremental", R"({"m_List":[{"m_Id":"Damage","m_Values":[{"m_Cost":0,"m_Value":2},{"m_Cost":5,"m_Value":3}]}]})");
    r.Initialize();
    EXPECT_EQ(r.m_LevelOrderData.m_LevelList, (std::vector<std::string>{"Level_2"}));
    ASSERT_EQ(r.m_IncrementalData.m_List.size(), 1u);
    EXPECT_EQ(r.m_IncrementalData.m_List[0].GetRowCount(), 2);
    // Sending two groups does not reset the third one.
    EXPECT_EQ(r.m_Parameters.m_SavePeriod, 60.f) << "the parameters were not sent, so they keep their authored values";
}

namespace {
// A remote text that must be refused, with a name for the test.
struct BadText {
    const char* name;
    const char* text;
};
// The texts fail at different stages: an unquoted key is no JSON, [1, 2] is valid JSON but no
// object, and "thirty" sits in a proper object but is no number.
const BadText kBadTexts[] = {
    {"not_json", "{m_SavePeriod: 30"},
    {"array", "[1, 2]"},
    {"wrong_type", R"({"m_SavePeriod":"thirty"})"},
    {"empty", ""},
};
class RemoteBadTextTest : public gametest::GameTestWorld, public ::testing::WithParamInterface<BadText> {};
}  // namespace

TEST_P(RemoteBadTextTest, KeepsTheAuthoredGroupWithOneWarning) {
    RemoteVariables& r = Remote();
    // 45 differs from the default of 60, so the check shows that the group was left alone and not
    // rebuilt with defaults.
    r.m_Parameters.m_SavePeriod = 45;
    m_RemoteConfig->Set("Parameters", GetParam().text);
    r.Initialize();
    EXPECT_EQ(r.m_Parameters.m_SavePeriod, 45.f);
    // A bad text must not hold up the start: the settings still count as ready.
    EXPECT_TRUE(r.m_IsReady);
    const auto warnings = LogLines(LogKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"Parameters\""), std::string::npos) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoteBadTextTest, ::testing::ValuesIn(kBadTexts), [](const auto& p) { return std::string(p.param.name); });

TEST_F(RemoteVariablesTest, UseRemoteOffAsksNothing) {
    RemoteVariables& r = Remote();
    // The remote text would set the period to 1. It stays at 60, and the settings still become
    // ready, so code waiting for them can go on.
    r.m_UseRemote = false;
    m_RemoteConfig->Set("Parameters", R"({"m_SavePeriod":1})");
    r.Initialize();
    EXPECT_TRUE(r.m_IsReady);
    EXPECT_EQ(r.m_Parameters.m_SavePeriod, 60.f);
    EXPECT_EQ(r.GetOutPut("Parameters"), "");
}

TEST_F(RemoteVariablesTest, OutputsAreKeyedAndAMissingEntryKeepsTheGroup) {
    RemoteVariables& r = Remote();
    // Setting an output under a key that is not registered adds no entry.
    r.SetOutput("Unknown", "x");
    EXPECT_EQ(r.GetOutPut("Unknown"), "");
    // Relies on "Parameters" being the first entry. Without an entry there is nowhere to put the
    // remote text, so the group keeps its value and a warning names the key.
    r.m_OutPuts.erase(r.m_OutPuts.begin());  // no entry for "Parameters"
    m_RemoteConfig->Set("Parameters", R"({"m_SavePeriod":1})");
    r.Initialize();
    EXPECT_EQ(r.m_Parameters.m_SavePeriod, 60.f);
    EXPECT_EQ(LogLines(LogKind::Warning, "no text for \"Parameters\"").size(), 1u);
    // Writes the groups back into their output texts, which works for the level order although the
    // first entry is gone.
    r.DataToJson();
    EXPECT_EQ(r.GetOutPut("LevelOrder"), kShippedLevelOrderText);
}

TEST_F(RemoteVariablesTest, LevelOnTheCommandLineTurnsDebugModeOn) {
    engine::AppConfig config;
    config.headless = true;
    config.level = "Level_2";
    // Has to be alive when Initialize runs, since the level is read from its configuration. A
    // level named there wins over the remote text's false.
    engine::Application app(config);  // not run: only its configuration is read
    m_RemoteConfig->Set("Parameters", R"({"m_IsDebug":false})");
    Remote().Initialize();
    EXPECT_TRUE(Remote().m_Parameters.m_IsDebug);
}

TEST_F(RemoteVariablesTest, ACurveOfAnUnexpectedShapeIsSkippedNotTheWholeUpgradeTables) {
    RemoteVariables& r = Authored();
    // Three fields have an unexpected form: a curve that is a number, a curve whose keys are a
    // string, and 1e400, which is beyond the range of a double. Each is skipped with its own
    // warning while the rows beside them are still read.
    m_RemoteConfig->Set("Incremental", R"({"m_List":[{"m_Id":"Damage","m_CostCurve":5,"m_ValueCurve":{"keys":"none"},)"
                                       R"("m_Values":[{"m_Cost":0,"m_Value":2},{"m_Cost":5,"m_Value":3}]},)"
                                       R"({"m_Id":"Range","m_MaxValue":1e400,"m_Values":[{"m_Cost":0,"m_Value":1}]}]})");
    r.Initialize();
    ASSERT_EQ(r.m_IncrementalData.m_List.size(), 2u) << "the remote tables are used";
    EXPECT_EQ(r.m_IncrementalData.m_List[0].GetRowCount(), 2);
    EXPECT_EQ(r.m_IncrementalData.m_List[1].m_Id, "Range");
    const auto warnings = LogLines(LogKind::Warning, "that field is skipped");
    ASSERT_EQ(warnings.size(), 3u) << ::testing::PrintToString(LogLines(LogKind::Warning));
    // The warnings follow the order of the text and give the path to the field, so the cost curve
    // comes first and the number last.
    EXPECT_NE(warnings[0].find("m_List[0].m_CostCurve"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[2].find("1e400"), std::string::npos) << warnings[2];
    // A field the game reads is not skipped: the authored tables stay.
    const std::size_t authored = Remote().m_IncrementalData.m_List.size();
    m_RemoteConfig->Set("Incremental", R"({"m_List":[{"m_Id":"Damage","m_Values":[{"m_Cost":"free","m_Value":2}]}]})");
    r.Initialize();
    EXPECT_EQ(r.m_IncrementalData.m_List.size(), authored);
}

namespace {
// A remote text, the value expected after Initialize, and whether a warning is due. The clash
// speed test uses it too, with the speed in the period field.
struct PeriodCase {
    const char* text;
    float period;
    bool warns;
};
}  // namespace

TEST_F(RemoteVariablesTest, ASavePeriodBelowOneSecondIsOneSecondWithOneWarning) {
    // 0, 0.25 and -30 are raised to 1 with a warning. 1 is itself allowed and passes without one,
    // as does 45.
    for (const PeriodCase& c : {PeriodCase{R"({"m_SavePeriod":0})", 1, true}, PeriodCase{R"({"m_SavePeriod":0.25})", 1, true},
                                PeriodCase{R"({"m_SavePeriod":-30})", 1, true}, PeriodCase{R"({"m_SavePeriod":1})", 1, false},
                                PeriodCase{R"({"m_SavePeriod":45})", 45, false}}) {
        SCOPED_TRACE(c.text);
        // The log is cleared for each case, so a warning from the case before is not counted
        // again.
        m_Log.Clear();
        m_RemoteConfig->Set("Parameters", c.text);
        Remote().Initialize();
        EXPECT_EQ(Remote().m_Parameters.m_SavePeriod, c.period);
        EXPECT_EQ(LogLines(LogKind::Warning, "m_SavePeriod").size(), c.warns ? 1u : 0u);
    }
}

// A clash speed of 0 holds the army still in front of the crowd: the clash would never end.
TEST_F(RemoteVariablesTest, AClashSpeedThatNeverReachesTheEnemiesWalksAtTheBuiltInSpeedWithOneWarning) {
    // Only speeds of 0 or less are replaced by 3. A text without the speed also gives 3, but as
    // the plain default and so without a warning, and a slow 0.5 is kept because the army still
    // arrives.
    for (const PeriodCase& c : {PeriodCase{R"({"m_ClashMovementSpeed":0})", 3, true}, PeriodCase{R"({"m_ClashMovementSpeed":-2})", 3, true},
                                PeriodCase{R"({"m_IsDebug":true})", 3, false}, PeriodCase{R"({"m_ClashMovementSpeed":0.5})", 0.5f, false}}) {
        SCOPED_TRACE(c.text);
        m_Log.Clear();
        m_RemoteConfig->Set("Parameters", c.text);
        Remote().Initialize();
        EXPECT_EQ(Remote().m_Parameters.m_ClashMovementSpeed, c.period);
        EXPECT_EQ(LogLines(LogKind::Warning, "m_ClashMovementSpeed").size(), c.warns ? 1u : 0u);
    }
}

TEST_F(RemoteVariablesTest, ANumberBeyondAnyRangeKeepsTheGroupAndStopsNothing) {
    RemoteVariables& r = Remote();
    r.m_Parameters.m_RunnerSpeed = 9;
    // The runner speed is a field the game reads, so a number too large for it rejects the whole
    // group and the authored 9 stays.
    m_RemoteConfig->Set("Parameters", R"({"m_RunnerSpeed":1e400})");
    // The object is complete, but the word after it makes the text invalid, so the shipped order
    // stays.
    m_RemoteConfig->Set("LevelOrder", R"({"m_LevelList":["Level_2"]} trailing)");
    r.Initialize();
    EXPECT_TRUE(r.m_IsReady);
    EXPECT_EQ(r.m_Parameters.m_RunnerSpeed, 9.f);
    EXPECT_EQ(r.m_LevelOrderData.m_LevelList, kShippedLevels);
    // Two warnings, one for each group: the failure of the first does not keep the second from
    // being tried.
    EXPECT_EQ(LogLines(LogKind::Warning, "cannot be read").size(), 2u);
}
