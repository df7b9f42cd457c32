// Values named by text (--watch): objects by path in any loaded scene, reflected fields by a
// dotted path through records, lists, owned records and vector components, and the engine's
// own transform and activity values.
#include <gtest/gtest.h>

#include <memory>

#include "TestWorld.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/FieldPath.h"
#include "engine/serialize/Json.h"
#include "engine/serialize/ValuePath.h"

using namespace engine;

// Angry is the second enumerator but has the value 3, so its position and its value cannot stand
// in for each other.
enum class WatchedMood { Calm = 0, Angry = 3 };
RS_ENUM(WatchedMood, Calm, Angry)

struct WatchedRow {
    RS_RECORD(WatchedRow)
public:
    int m_Price = 0;
    vec2 m_Size{0};
};
RS_REGISTER(WatchedRow, "WatchedRow") {
    b.Field<&WatchedRow::m_Price>("m_Price");
    b.Field<&WatchedRow::m_Size>("m_Size");
}

class WatchedStep : public Reflected {
    RS_CLASS(WatchedStep, Reflected)
public:
    float m_Delay = 0.5f;
};
RS_REGISTER(WatchedStep, "WatchedStep") { b.Field<&WatchedStep::m_Delay>("m_Delay"); }

class WatchedThing : public Behaviour {
    RS_CLASS(WatchedThing, Behaviour)
public:
    WatchedMood m_Mood = WatchedMood::Calm;
    // 0.1f is not exactly 0.1: widened to double it would print as 0.10000000149011612, yet the
    // tests expect the text "0.1".
    float m_Speed = 0.1f;
    WatchedRow m_Best;
    std::vector<WatchedRow> m_Rows;
    Color m_Tint{1, 0.5f, 0, 1};
    Ref<GameObject> m_Friend;
    // The fixture fills m_Step after loading and leaves m_NoStep null, so a path can pass through
    // the first and has to stop at the second.
    std::unique_ptr<WatchedStep> m_Step;
    std::unique_ptr<WatchedStep> m_NoStep;
};
RS_REGISTER(WatchedThing, "WatchedThing") {
    b.Field<&WatchedThing::m_Mood>("m_Mood");
    b.Field<&WatchedThing::m_Speed>("m_Speed");
    b.Field<&WatchedThing::m_Best>("m_Best");
    b.Field<&WatchedThing::m_Rows>("m_Rows");
    b.Field<&WatchedThing::m_Tint>("m_Tint");
    b.Field<&WatchedThing::m_Friend>("m_Friend");
    b.Field<&WatchedThing::m_Step>("m_Step");
    b.Field<&WatchedThing::m_NoStep>("m_NoStep");
}

namespace {

class ValuePathTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Runner has no rotation or scale, so Movement's world position is [1, 0, 0] + [0, 2, 0] =
        // [1, 2, 0], which differs from its local [0, 2, 0].
        World().GetScenes().RegisterSceneText("WatchFirst", R"({"objects": [
            {"name": "Runner", "position": [1, 0, 0], "children": [
              {"name": "Movement", "position": [0, 2, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
               "components": [{"type": "WatchedThing", "m_Mood": "Angry", "m_Best": {"m_Price": 7, "m_Size": [1.5, 2]},
                               "m_Rows": [{"m_Price": 1}, {"m_Price": 2}], "m_Friend": {"ref": "Runner"}}]}]}]})");
        // This scene has a root called Runner as well, at another position, so a lookup by that
        // name shows which scene was searched first.
        World().GetScenes().RegisterSceneText("WatchSecond", R"({"objects": [
            {"name": "Runner", "position": [9, 9, 9]},
            {"name": "Hidden", "active": false, "components": [{"type": "WatchedThing", "enabled": false}]}]})");
        // The order and the modes both matter: lookup follows load order, and loading the second
        // scene in Single mode would unload the first.
        ASSERT_NE(World().GetScenes().LoadNow("WatchFirst", LoadSceneMode::Single), nullptr);
        ASSERT_NE(World().GetScenes().LoadNow("WatchSecond", LoadSceneMode::Additive), nullptr);
        thing = FindObjectByPath("Runner/Movement")->GetComponent<WatchedThing>();
        ASSERT_NE(thing, nullptr);
        // The scene text does not mention m_Step, so the record is put on the live component here.
        thing->m_Step = std::make_unique<WatchedStep>();
    }

    /// The value's JSON text, or "<status>: why".
    static std::string Read(const std::string& text) {
        // Parses and reads in one go. Each outcome has its own prefix, so an expected text also
        // fixes the stage at which a target failed: "unparsed" for bad syntax, the others for a
        // well-formed path that leads nowhere at present.
        ValuePath path;
        std::string error;
        if (!ValuePath::Parse(text, path, error)) return "unparsed: " + error;
        Json value;
        std::string why;
        switch (path.Read(value, why)) {
            case ValuePath::Status::Found: return value.dump();
            case ValuePath::Status::NoObject: return "no object: " + why;
            case ValuePath::Status::NoComponent: return "no component: " + why;
            case ValuePath::Status::NoValue: return "no value: " + why;
        }
        // Reached only with a status the switch does not handle; no test expects this text.
        return "?";
    }

    // Borrowed from the loaded scene, whose object owns the component; valid only while WatchFirst
    // stays loaded.
    WatchedThing* thing = nullptr;
};

TEST_F(ValuePathTest, ObjectsAreFoundByPathInEveryLoadedSceneInLoadOrder) {
    GameObject* runner = FindObjectByPath("Runner");
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->GetTransform().GetPosition(), vec3(1, 0, 0)) << "the first loaded scene's Runner wins";
    // The addresses are compared, so Movement must hang under the very Runner found above and not
    // under one of the same name.
    EXPECT_EQ(&FindObjectByPath("Runner/Movement")->GetTransform().GetParent()->GetGameObject(), runner);
    EXPECT_NE(FindObjectByPath("Hidden"), nullptr) << "inactive objects too";
    // A path starts at a root, so "Movement" alone finds nothing although such a child exists, and
    // one unmatched part anywhere makes the whole path fail.
    for (const char* missing : {"", "Movement", "Runner/Nope", "Runner/Movement/Deeper", "Nobody"})
        EXPECT_EQ(FindObjectByPath(missing), nullptr) << missing;
}

TEST_F(ValuePathTest, ValuesReadAsContentWritesThem) {
    struct Case {
        const char* target;
        const char* json;
    };
    // The exact text is compared, so number types show: m_Best.m_Size.y passes through a record
    // into a float vector and gives 2.0, while m_Rows[1].m_Price is an int and gives 2. m_Speed
    // and m_Tint are not in the scene text, so their values come from the member initialisers.
    const Case cases[] = {
        {"Runner", "[1.0,0.0,0.0]"},  // an object alone: its world position
        {"Runner/Movement", "[1.0,2.0,0.0]"},
        {"Runner/Movement:Transform.position", "[1.0,2.0,0.0]"},
        {"Runner/Movement:Transform.localPosition", "[0.0,2.0,0.0]"},
        {"Runner/Movement:Transform.localScale", "[2.0,2.0,2.0]"},
        {"Runner/Movement:WatchedThing.m_Mood", "\"Angry\""},
        {"Runner/Movement:WatchedThing.m_Speed", "0.1"},
        {"Runner/Movement:WatchedThing.m_Best", "{\"m_Price\":7,\"m_Size\":[1.5,2.0]}"},
        {"Runner/Movement:WatchedThing.m_Best.m_Size.y", "2.0"},
        {"Runner/Movement:WatchedThing.m_Rows[1].m_Price", "2"},
        {"Runner/Movement:WatchedThing.m_Tint.g", "0.5"},
        {"Runner/Movement:WatchedThing.m_Friend", "{\"ref\":\"Runner\"}"},
        {"Runner/Movement:WatchedThing.m_Step.m_Delay", "0.5"},
        {"Runner/Movement:WatchedThing.enabled", "true"},
        {"Runner/Movement:GameObject.activeInHierarchy", "true"},
        {"Hidden:GameObject.activeSelf", "false"},
        {"Hidden:WatchedThing.enabled", "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.target), c.json) << c.target;

    const vec3 rotation = FindObjectByPath("Runner/Movement")->GetTransform().GetEulerAngles();
    // The angle is a computed float, so it is checked with a tolerance. The two rotation texts are
    // compared with each other instead of with a fixed string, and they agree because the parent
    // Runner is not rotated.
    EXPECT_NEAR(rotation.y, 90.f, 1e-3f);
    EXPECT_EQ(Read("Runner/Movement:Transform.rotation"), Read("Runner/Movement:Transform.localRotation")) << "a root without rotation";
}

TEST_F(ValuePathTest, WhatIsNotThereNowSaysWhy) {
    struct Case {
        const char* target;
        const char* start;  // of the answer
    };
    // All of these are well formed, and the walk stops at a different point in each: at the
    // object, the component, the list index, the empty owned record, or a field inside a filled
    // one. m_Rows has elements 0 and 1, so [2] is the first index past its end.
    const Case cases[] = {
        {"Nobody", "no object: no object \"Nobody\""},
        {"Runner:WatchedThing.m_Mood", "no component: \"Runner\" has no WatchedThing"},
        {"Runner/Movement:WatchedThing.m_Rows[2]", "no value: m_Rows has 2 elements, no [2]"},
        {"Runner/Movement:WatchedThing.m_NoStep.m_Delay", "no value: m_NoStep is empty"},
        {"Runner/Movement:WatchedThing.m_Step.m_Other", "no value: m_Step (WatchedStep has no field \"m_Other\")"},
    };
    // rfind from position 0 returns 0 only if the answer begins with the given text, so whatever
    // follows that start is left open.
    for (const Case& c : cases) EXPECT_EQ(Read(c.target).rfind(c.start, 0), 0u) << c.target << " -> " << Read(c.target);
}

TEST_F(ValuePathTest, TargetsThatCanNeverNameAValueAreToldApartFromOnesNotThereYet) {
    struct Case {
        const char* target;
        const char* never;  // empty: it may name a value
    };
    // No object called Later exists, so the verdict has to come from the types alone. Index 40
    // passes because a list may grow that long, while .x on a float can never work. WatchedRow is
    // registered, but as a record, so its message differs from that of the unknown Nonsense.
    const Case cases[] = {
        {"Later/Object", ""},
        {"Later:WatchedThing.m_Rows[40].m_Price", ""},
        {"Later:WatchedThing.m_Step.m_Anything", ""},  // an owned record's class is known only live
        {"Later:Transform.position", ""},
        {"Later:GameObject.activeSelf", ""},
        {"Later:Nonsense.m_X", "there is no component type \"Nonsense\""},
        {"Later:WatchedRow.m_Price", "\"WatchedRow\" is not a component type"},
        {"Later:WatchedThing.m_Nope", "WatchedThing has no field \"m_Nope\""},
        {"Later:WatchedThing.m_Best.m_Nope", "m_Best (WatchedRow has no field \"m_Nope\")"},
        {"Later:WatchedThing.m_Speed.x", "m_Speed (float) has no \"x\""},
        {"Later:WatchedThing.m_Best[0]", "m_Best is not a list"},
        {"Later:GameObject.name", "a GameObject offers activeSelf and activeInHierarchy, not \"name\""},
    };
    for (const Case& c : cases) {
        ValuePath path;
        std::string error;
        // Parsing has to accept even the unknown type; syntax and types are judged in two separate
        // stages.
        ASSERT_TRUE(ValuePath::Parse(c.target, path, error)) << c.target << ": " << error;
        EXPECT_EQ(path.CheckTypes(), c.never) << c.target;
    }
}

TEST(ValuePathSyntaxTest, MalformedTargetsAreRejected) {
    // "Runner" alone is a valid target, but once a colon follows, both a component and a field are
    // required, so "Runner:Transform" is refused. Empty path parts, unclosed or non-numeric
    // indices, doubled dots and blanks between fields are refused too.
    for (const char* bad : {"", ":Transform.position", "Runner:", "Runner:Transform", "Runner:Transform.", "Runner:.position", "/Runner",
                            "Runner/", "Runner//Movement", "Runner:WatchedThing.m_Rows[", "Runner:WatchedThing.m_Rows[x]",
                            "Runner:WatchedThing.m_Best..m_Price", "Runner:WatchedThing.m_Best m_Price"}) {
        ValuePath path;
        std::string error;
        EXPECT_FALSE(ValuePath::Parse(bad, path, error)) << "\"" << bad << "\" was taken";
        // Whatever the mistake, the message has to include the expected form.
        EXPECT_NE(error.find("expected ObjectPath or ObjectPath:Component.field"), std::string::npos) << error;
    }
}

}  // namespace
