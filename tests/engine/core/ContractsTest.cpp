// The contracts every test and every gameplay line leans on: checked errors, tests that fail on
// an error they did not declare, unique class names, values read without a world.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestWorld.h"
#include "engine/core/Check.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Register.h"
#include "engine/serialize/Json.h"

using namespace engine;

namespace {

// One record holding both kinds of field the tests need: a number and a string that can be read
// from the text alone, and a mask and an asset reference that may be given by names only a
// resolver can answer.
struct SavedThing {
    RS_RECORD(SavedThing)
public:
    int m_Level = 0;
    std::string m_Name;
    LayerMask m_Mask;
    Ref<DataAsset> m_Asset;
};

}  // namespace

// The strings given here are the keys the JSON texts below must use, and their order is the order
// ToJsonText writes, so reordering these lines breaks the exact text compared in
// ASaveTextReadsWithNoWorldPresent.
RS_REGISTER(SavedThing, "ContractsTest.SavedThing") {
    b.Field<&SavedThing::m_Level>("m_Level");
    b.Field<&SavedThing::m_Name>("m_Name");
    b.Field<&SavedThing::m_Mask>("m_Mask");
    b.Field<&SavedThing::m_Asset>("m_Asset");
}

namespace {

int CheckedHalf(int* value) {
    // A failed check reports and then yields false, so the caller must leave by itself; without
    // the return, the null pointer would be dereferenced on the next line.
    if (!RS_CHECK(value, "CheckedHalf needs a value")) return -1;  // the safe path
    return *value / 2;
}

TEST(ExpectedErrorsTest, AnUndeclaredErrorFailsTheTest) {
    // The macro catches the failure that the undeclared error raises and passes only if exactly
    // one occurs and its text contains the given part, so the outer test stays green.
    EXPECT_NONFATAL_FAILURE(Log::Error("the save file vanished"), "did not declare (testkit::ExpectError): the save file vanished");
    EXPECT_NONFATAL_FAILURE(Log::Exception("boom", "in Runner.Update"), "exception line the test did not declare");
    // Stands outside the macro on purpose: if a warning counted as a failure, this test itself
    // would fail.
    Log::Warning("a warning is not a failure");
}

TEST(ExpectedErrorsTest, ADeclaredErrorPasses) {
    // The text is matched as a part of the message, so one declaration with a count of 2 covers
    // both lines below.
    testkit::ExpectError("vanished", 2);
    Log::Error("the save file vanished");
    Log::Error("the backup vanished too");
}

TEST(ExpectedErrorsTest, AFailedCheckFailsTheTestAndTakesTheSafePath) {
    int result = 0;
    // The expected text stops after the file name and colon, so moving CheckedHalf to another line
    // does not break it.
    EXPECT_NONFATAL_FAILURE(result = CheckedHalf(nullptr), "check failed: CheckedHalf needs a value [value at tests/engine/core/ContractsTest.cpp:");
    EXPECT_EQ(result, -1) << "the test goes on, on the caller's safe path";
    // The same failed check, now declared beforehand, no longer fails the test, yet the caller
    // still gets -1.
    testkit::ExpectError("CheckedHalf needs a value", 1);
    EXPECT_EQ(CheckedHalf(nullptr), -1);
    int four = 4;
    EXPECT_EQ(CheckedHalf(&four), 2);
}

TEST(ExpectedErrorsTest, TheCurrentWorldWithoutOneIsAFatalCheck) {
    // Asserted rather than expected, since a current world left over from elsewhere would make the
    // rest of the test meaningless.
    ASSERT_FALSE(World::HasCurrent());
    EXPECT_EQ(World::TryCurrent(), nullptr);
    testkit::ExpectError("World::Current() with no current world", 1);
    EXPECT_THROW(World::Current(), std::runtime_error) << "in tests a fatal check ends the test, not the program";
    EXPECT_FALSE(World::HasCurrent()) << "and no fallback world was made";
}

class BadCallTest : public testkit::TestWorld {};

// Bad calls into the object model are failed checks that change nothing.
TEST_F(BadCallTest, BrokenPreconditionsOfTheObjectModelAreCheckedAndChangeNothing) {
    GameObject* go = MakeObject("Box");
    // The count is 2 because Destroy and DestroyNow each report the same message.
    ExpectError("a transform cannot be destroyed on its own; destroy its object (Box)", 2);
    ExpectError("cannot add a component of type Transform to Box", 1);
    World().Destroy(&go->GetTransform());
    World().DestroyNow(&go->GetTransform());
    EXPECT_EQ(go->AddComponent(Transform::StaticClass()), nullptr);
    // Stepping before the last checks gives a destruction that was merely put off the chance to
    // show itself.
    Step();
    EXPECT_TRUE(go->IsAlive());
    // The one component left is the Transform, neither destroyed nor doubled.
    EXPECT_EQ(go->GetComponents().size(), 1u);
}

TEST(ClassRegistryTest, ATypeNameRegisteredTwiceIsReported) {
    // Static because the registry keeps the addresses, as Find returning &first shows, so both
    // must outlive this test.
    static ClassInfo first, second;
    first.name = second.name = "ClassRegistryTest.Twice";
    ClassInfo::Register(first);
    ClassInfo::Register(second);
    // On a duplicate name the first registration wins.
    EXPECT_EQ(ClassInfo::Find("ClassRegistryTest.Twice"), &first);
    // Declared only after both Register calls: the report is expected from CheckUniqueNames.
    testkit::ExpectError("two classes are registered under the type name \"ClassRegistryTest.Twice\"", 1);
    EXPECT_FALSE(ClassInfo::CheckUniqueNames());
    EXPECT_TRUE(ClassInfo::CheckUniqueNames()) << "each is reported once";
}

// A save file or a remote text is read without any world: plain values read, and a name that
// would need one (a data asset, a layer) is an error of that text, never a load into some world.
TEST(ValuesWithoutAWorldTest, ASaveTextReadsWithNoWorldPresent) {
    ASSERT_FALSE(World::HasCurrent());
    SavedThing thing;
    ContentReport report;
    // The unknown key does not make the read fail, and the mask given as a number is taken as its
    // bits: 6 sets bits 1 and 2.
    EXPECT_TRUE(FromJsonText(R"({"m_Level": 7, "m_Name": "run", "m_Mask": 6, "m_Unknown": true})", thing, report, "save file"));
    EXPECT_EQ(thing.m_Level, 7);
    EXPECT_EQ(thing.m_Name, "run");
    EXPECT_EQ(thing.m_Mask.value, 6u);
    EXPECT_EQ(ToJsonText(thing), R"({"m_Level":7,"m_Name":"run","m_Mask":6,"m_Asset":null})");

    SavedThing named;
    EXPECT_FALSE(FromJsonText(R"({"m_Asset": {"asset": "PlayerData"}, "m_Mask": ["Gate"]})", named, report, "remote text"));
    // Exactly two errors in a report shared with the first read show that the first read added
    // none, and that this one went on to the mask after the asset had failed. Asserted because the
    // next lines index both entries.
    ASSERT_EQ(report.GetErrors().size(), 2u);
    EXPECT_EQ(report.GetErrors()[0].message, "references to data assets are not allowed here (\"PlayerData\")");
    EXPECT_EQ(report.GetErrors()[1].message, "layer names cannot be resolved here; give the mask as a number");
    EXPECT_FALSE(World::HasCurrent());
}

TEST(ValuesWithoutAWorldTest, ResolversHandedToTheReadNameWhatLiesOutsideTheText) {
    // Declared before the resolvers and records that point at it, so it is destroyed after them.
    DataAsset asset;
    asset.SetName("Tuning");
    ReadResolvers resolvers;
    // A resolver answers with a layer index, not a mask, and -1 for an unknown name. Gate gives 4,
    // so the mask read below is 1 << 4, or 16.
    resolvers.layer = [](std::string_view name) { return name == "Gate" ? 4 : -1; };
    resolvers.asset = [&asset](const std::string& name, const ClassInfo&, std::string& error) -> Object* {
        if (name == "Tuning") return &asset;
        error = "no data asset named \"" + name + "\"";
        return nullptr;
    };
    SavedThing thing;
    ContentReport report;
    EXPECT_TRUE(FromJsonText(R"({"m_Asset": {"asset": "Tuning"}, "m_Mask": ["Gate"]})", thing, report, "text", false, resolvers));
    EXPECT_EQ(thing.m_Asset.Get(), &asset);
    EXPECT_EQ(thing.m_Mask.value, 1u << 4);
    SavedThing copy = CloneRecord(thing);
    EXPECT_EQ(copy.m_Asset.Get(), &asset) << "a copy points at the same asset";
    EXPECT_EQ(copy.m_Mask, thing.m_Mask);
}

}  // namespace
