/*
 * Checks how JSON text becomes live objects and how objects become JSON again. A few reflected
 * types are registered first, among them a component with fields of many kinds; the fixture then
 * adds two assets and a template that cite them by name. The tests load scenes, clone and write
 * objects back, apply overrides to templates, and compare the error lines of broken content. The
 * prepared-template tests build the same template along two routes and demand equal documents and
 * equal errors. Small record and curve tests close the file.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Journal.h"
#include "TestWorld.h"
#include "engine/core/DataAsset.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/PersistentEvent.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/AnimationCurve.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/Gradient.h"
#include "engine/serialize/Json.h"
#include "engine/serialize/TemplateLibrary.h"
#include "engine/serialize/TemplateRef.h"

using namespace engine;

// The values have gaps, so a loader that took a name's position in the list for its value would
// fail: Sweet is 9, not 2. Content may also give the number, as the Box template does with 5.
enum class Flavour { Plain = 0, Spicy = 5, Sweet = 9 };
RS_ENUM(Flavour, Plain, Spicy, Sweet)

struct Slot {
    RS_RECORD(Slot)
public:
    std::string m_Name;
    int m_Count = 0;
};
// The strings are the keys used in JSON, and the order of these lines is the order in which a
// record is written.
RS_REGISTER(Slot, "Slot") {
    b.Field<&Slot::m_Name>("m_Name");
    b.Field<&Slot::m_Count>("m_Count");
}

// Base of a small family held through owning pointers; the "type" key in the JSON decides which
// class is created. Inside the fixtures an unqualified Step() is the world-stepping method
// inherited from TestWorld, not this class.
class Step : public Reflected {
    RS_CLASS(Step, Reflected)
public:
    float m_Delay = 0;
};
RS_REGISTER(Step, "Step") { b.Field<&Step::m_Delay>("m_Delay"); }

// Registers only its own field. m_Delay comes from the Step registration, and the rich scene sets
// both on one MoveStep.
class MoveStep : public Step {
    RS_CLASS(MoveStep, Step)
public:
    vec3 m_To{0};
};
RS_REGISTER(MoveStep, "MoveStep") { b.Field<&MoveStep::m_To>("m_To"); }

class Tuning : public DataAsset {
    RS_CLASS(Tuning, DataAsset)
public:
    float m_Speed = 1;
    // A reference to another asset of the same type, which lets two assets point at each other.
    Ref<Tuning> m_Next;
};
RS_REGISTER(Tuning, "Tuning") {
    b.Field<&Tuning::m_Speed>("m_Speed");
    b.Field<&Tuning::m_Next>("m_Next");
}

/// A component with a field of every kind content can hold.
class Everything : public Behaviour {
    RS_CLASS(Everything, Behaviour)
public:
    bool m_Flag = false;
    std::int32_t m_Int = 0;
    std::int64_t m_Big = 0;
    float m_Float = 0;
    std::string m_Text;
    Flavour m_Flavour = Flavour::Plain;
    vec3 m_Vector{0};
    quat m_Rotation = kIdentityRotation;
    Color m_Color;
    LayerMask m_Mask;
    std::vector<Slot> m_Slots;
    std::vector<int> m_Numbers;
    Ref<GameObject> m_Object;
    Ref<Transform> m_Transform;
    Ref<Everything> m_Peer;
    Ref<Tuning> m_Tuning;
    TemplateRef m_Template;
    AnimationCurve m_Curve;
    Gradient m_Gradient;
    // Owned, polymorphic elements, unlike the plain values in m_Slots. Owning pointers also make
    // the component non-copyable, so a clone cannot be a plain member copy.
    std::vector<std::unique_ptr<Step>> m_Steps;
    PersistentEvent m_OnDone;
    // Not registered below, so it is neither read from content nor written to it. It only counts
    // what Bump was given.
    int m_Calls = 0;
    void Bump(int by) { m_Calls += by; }
};
// A field missing from this list would be an unknown key to the loader. The quoted names must
// match the keys used in the scene texts of this file.
RS_REGISTER(Everything, "Everything") {
    b.Field<&Everything::m_Flag>("m_Flag");
    b.Field<&Everything::m_Int>("m_Int");
    b.Field<&Everything::m_Big>("m_Big");
    b.Field<&Everything::m_Float>("m_Float");
    b.Field<&Everything::m_Text>("m_Text");
    b.Field<&Everything::m_Flavour>("m_Flavour");
    b.Field<&Everything::m_Vector>("m_Vector");
    b.Field<&Everything::m_Rotation>("m_Rotation");
    b.Field<&Everything::m_Color>("m_Color");
    b.Field<&Everything::m_Mask>("m_Mask");
    b.Field<&Everything::m_Slots>("m_Slots");
    b.Field<&Everything::m_Numbers>("m_Numbers");
    b.Field<&Everything::m_Object>("m_Object");
    b.Field<&Everything::m_Transform>("m_Transform");
    b.Field<&Everything::m_Peer>("m_Peer");
    b.Field<&Everything::m_Tuning>("m_Tuning");
    b.Field<&Everything::m_Template>("m_Template");
    b.Field<&Everything::m_Curve>("m_Curve");
    b.Field<&Everything::m_Gradient>("m_Gradient");
    b.Field<&Everything::m_Steps>("m_Steps");
    b.Field<&Everything::m_OnDone>("m_OnDone");
    // Registered by name so that a persistent event in the content can call it.
    b.Method<&Everything::Bump>("Bump");
}

namespace {

// References come in several forms here: by path (Root/Arm), by id (hand), and by path with a
// component type (Root/Arm/Hand:Everything). They point at objects that appear later in the text,
// so they can only be resolved once the whole tree exists. The curve gives one key as an object
// and one as an array, and the second slot leaves out its count on purpose.
constexpr const char* kRichScene = R"({ "objects": [
  { "name": "Root", "id": "root", "tag": "Player", "layer": "Gate", "position": [1, 2, 3], "rotation": [0, 90, 0],
    "components": [
      { "type": "Everything", "id": "main",
        "m_Flag": true, "m_Int": -7, "m_Big": 5000000000, "m_Float": 0.1, "m_Text": "hello",
        "m_Flavour": "Sweet", "m_Vector": [1, 2, 3], "m_Rotation": [0, 45, 0], "m_Color": "#FF800080",
        "m_Mask": ["Default", "Gate"], "m_Slots": [ {"m_Name": "a", "m_Count": 2}, {"m_Name": "b"} ],
        "m_Numbers": [3, 1, 2],
        "m_Object": {"ref": "Root/Arm"}, "m_Transform": {"ref": "hand"}, "m_Peer": {"ref": "Root/Arm/Hand"},
        "m_Tuning": {"asset": "FastTuning"}, "m_Template": {"template": "Pellet"},
        "m_Curve": [ {"time": 0, "value": 0, "inTangent": 0, "outTangent": 1}, [1, 1, 1, 0] ],
        "m_Gradient": { "colorKeys": [ {"color": "#FF0000", "time": 0}, {"color": "#0000FF", "time": 1} ] },
        "m_Steps": [ {"type": "MoveStep", "m_Delay": 0.5, "m_To": [0, 1, 0]}, {"type": "Step"} ],
        "m_OnDone": { "m_Calls": [ {"m_Target": {"ref": "Root/Arm/Hand:Everything"}, "m_Method": "Bump", "m_Argument": 3} ] } } ],
    "children": [
      { "name": "Arm", "active": false, "children": [
        { "name": "Hand", "id": "hand", "components": [ { "type": "Everything", "enabled": false } ] } ] } ] } ] })";

// Registers the content that the scenes cite by name. It has to be in place before a scene is
// loaded, because an unknown asset or template name is an error that stops the whole scene.
class ContentTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // FastTuning and SlowTuning name each other, so loading either one must cope with meeting
        // an asset that is still being loaded.
        World().GetAssets().RegisterAssetText("FastTuning", R"({"type": "Tuning", "m_Speed": 9, "m_Next": {"asset": "SlowTuning"}})");
        World().GetAssets().RegisterAssetText("SlowTuning", R"({"type": "Tuning", "m_Speed": 2, "m_Next": {"asset": "FastTuning"}})");
        World().GetTemplates().RegisterTemplateText("Pellet", R"({"name": "Pellet", "components": [{"type": "Everything", "m_Int": 4}]})");
    }
    // Registers the text under the name and loads it at once, next to whatever is already in the
    // world. Returns null when the content is broken.
    Scene* Load(const std::string& name, const std::string& text) {
        World().GetScenes().RegisterSceneText(name, text);
        return World().GetScenes().LoadNow(name, LoadSceneMode::Additive);
    }
};

// Leaves out m_Object, m_Transform and m_Peer, since in a clone those point at other objects. Both
// sides must have at least one step, because the last check reads element 0. A failed ASSERT in
// here leaves only this helper, and the calling test goes on.
void ExpectSameContent(const Everything& a, const Everything& b) {
    EXPECT_EQ(a.m_Flag, b.m_Flag);
    EXPECT_EQ(a.m_Int, b.m_Int);
    EXPECT_EQ(a.m_Big, b.m_Big);
    EXPECT_EQ(a.m_Float, b.m_Float);
    EXPECT_EQ(a.m_Text, b.m_Text);
    EXPECT_EQ(a.m_Flavour, b.m_Flavour);
    EXPECT_EQ(a.m_Vector, b.m_Vector);
    // For unit quaternions the dot product is 1 when both describe the same rotation, so small
    // rounding differences are tolerated.
    EXPECT_NEAR(glm::dot(a.m_Rotation, b.m_Rotation), 1.f, 1e-5);
    EXPECT_EQ(a.m_Color, b.m_Color);
    EXPECT_EQ(a.m_Mask, b.m_Mask);
    ASSERT_EQ(a.m_Slots.size(), b.m_Slots.size());
    for (size_t i = 0; i < a.m_Slots.size(); ++i) EXPECT_EQ(a.m_Slots[i].m_Count, b.m_Slots[i].m_Count);
    EXPECT_EQ(a.m_Numbers, b.m_Numbers);
    EXPECT_EQ(a.m_Tuning, b.m_Tuning);
    EXPECT_EQ(a.m_Template, b.m_Template);
    EXPECT_EQ(a.m_Curve.GetKeys().size(), b.m_Curve.GetKeys().size());
    // Equal key counts alone would not show equal tangents or values, so the curves are also
    // compared at a point between keys.
    EXPECT_EQ(a.m_Curve.Evaluate(0.5f), b.m_Curve.Evaluate(0.5f));
    EXPECT_EQ(a.m_Gradient.Evaluate(0.25f), b.m_Gradient.Evaluate(0.25f));
    ASSERT_EQ(a.m_Steps.size(), b.m_Steps.size());
    // Compares the class descriptors by address, which proves that the first step has the same
    // dynamic type on both sides.
    EXPECT_EQ(&a.m_Steps[0]->GetClass(), &b.m_Steps[0]->GetClass());
}

TEST_F(ContentTest, EveryKindOfFieldLoads) {
    Scene* scene = Load("Rich", kRichScene);
    ASSERT_NE(scene, nullptr) << testing::PrintToString(m_Log.Errors());
    GameObject* root = scene->GetRootObjects().at(0);
    auto* e = root->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(root->GetTag(), "Player");
    EXPECT_EQ(root->GetLayer(), World().GetProjectSettings().NameToLayer("Gate"));
    // A quarter turn about the vertical axis swings the forward direction onto the x axis.
    EXPECT_NEAR(root->GetTransform().Forward().x, 1, 1e-5);
    EXPECT_TRUE(e->m_Flag);
    // The number does not fit in 32 bits, so it would come out changed if it passed through an
    // int.
    EXPECT_EQ(e->m_Big, 5000000000LL);
    EXPECT_EQ(e->m_Float, 0.1f);
    EXPECT_EQ(e->m_Flavour, Flavour::Sweet);
    // The green byte of #FF800080 is 0x80, which is 128.
    EXPECT_NEAR(e->m_Color.g, 128.f / 255.f, 1e-6);
    EXPECT_TRUE(e->m_Mask.Contains(0));
    EXPECT_EQ(e->m_Slots.at(1).m_Count, 0);  // a key left out keeps its default
    Transform* arm = root->GetTransform().Find("Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(e->m_Object.Get(), &arm->GetGameObject());
    EXPECT_EQ(e->m_Transform.Get(), arm->Find("Hand"));
    auto* handComponent = arm->Find("Hand")->GetGameObject().GetComponent<Everything>();
    // The content names only the object Hand. The field's type, Ref<Everything>, decides that its
    // component is meant.
    EXPECT_EQ(e->m_Peer.Get(), handComponent);
    EXPECT_FALSE(handComponent->IsEnabled());
    EXPECT_FALSE(arm->GetGameObject().IsActiveSelf());
    ASSERT_TRUE(e->m_Tuning);
    EXPECT_EQ(e->m_Tuning->m_Speed, 9);
    EXPECT_EQ(e->m_Tuning->m_Next->m_Next.Get(), e->m_Tuning.Get());  // assets that cite each other
    // The keys (0, 0) and (1, 1) have tangents of 1 on the sides facing each other, so the segment
    // is a straight line.
    EXPECT_NEAR(e->m_Curve.Evaluate(0.5f), 0.5f, 1e-6);
    // Halfway between pure red and pure blue, both channels stand at 0.5.
    const Color mid = e->m_Gradient.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-6);
    EXPECT_NEAR(mid.b, 0.5f, 1e-6);
    ASSERT_EQ(e->m_Steps.size(), 2u);
    // The class name is checked before the downcast on the next line, which relies on it.
    EXPECT_EQ(e->m_Steps[0]->GetClass().name, "MoveStep");
    EXPECT_EQ(static_cast<MoveStep&>(*e->m_Steps[0]).m_To, vec3(0, 1, 0));
    // Runs the whole event path: resolve the target, find Bump by name, pass the argument 3. The
    // target component is disabled and sits under an inactive object, and the call must reach it
    // all the same.
    e->m_OnDone.Invoke();
    EXPECT_EQ(handComponent->m_Calls, 3);
}

TEST_F(ContentTest, WrittenObjectsCloneIntoAnEqualTreeWithInternalReferences) {
    Scene* scene = Load("Rich", kRichScene);
    ASSERT_NE(scene, nullptr);
    GameObject* root = scene->GetRootObjects().at(0);
    // The helper below compares the plain values, and the checks after it cover the references,
    // which must not be equal between the two trees.
    GameObject* copy = Clone(*root);
    ASSERT_NE(copy, nullptr) << testing::PrintToString(m_Log.Errors());
    auto* original = root->GetComponent<Everything>();
    auto* cloned = copy->GetComponent<Everything>();
    ExpectSameContent(*original, *cloned);
    // References inside the tree point into the copy, not back at the original.
    Transform* copiedArm = copy->GetTransform().Find("Arm");
    ASSERT_NE(copiedArm, nullptr);
    EXPECT_EQ(cloned->m_Object.Get(), &copiedArm->GetGameObject());
    EXPECT_EQ(cloned->m_Peer.Get(), copiedArm->Find("Hand")->GetGameObject().GetComponent<Everything>());
    EXPECT_EQ(copy->GetTag(), "Player");
    // And writing the copy gives the same document as writing the original, ids and all.
    EXPECT_EQ(WriteObject(*copy).dump(), WriteObject(*root).dump());
}

// Components of an instance are matched to the template's by type and children by name. What
// matches is changed in place, and what does not, such as Extra, is added.
TEST_F(ContentTest, TemplatesInstantiateAndSceneKeysOverrideThem) {
    World().GetTemplates().RegisterTemplateText("Turret", R"({
      "name": "Turret", "components": [ {"type": "Everything", "m_Int": 1, "m_Text": "base", "m_Peer": {"ref": "Turret/Barrel"}} ],
      "children": [ {"name": "Barrel", "position": [0, 0, 1], "components": [ {"type": "Everything", "m_Int": 10} ]} ] })");
    Scene* scene = Load("Field", R"({ "objects": [
      { "template": "Turret", "name": "Left", "position": [-5, 0, 0],
        "components": [ {"type": "Everything", "m_Int": 2} ],
        "children": [ {"name": "Barrel", "components": [ {"type": "Everything", "m_Text": "tuned"} ]},
                      {"name": "Extra"} ] } ] })");
    ASSERT_NE(scene, nullptr) << testing::PrintToString(m_Log.Errors());
    GameObject* left = scene->GetRootObjects().at(0);
    EXPECT_EQ(left->GetName(), "Left");
    auto* e = left->GetComponent<Everything>();
    EXPECT_EQ(e->m_Int, 2);         // overridden
    EXPECT_EQ(e->m_Text, "base");   // kept from the template
    Transform* barrel = left->GetTransform().Find("Barrel");
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(e->m_Peer.Get(), barrel->GetGameObject().GetComponent<Everything>());  // the template's own reference
    EXPECT_EQ(barrel->GetGameObject().GetComponent<Everything>()->m_Int, 10);
    EXPECT_EQ(barrel->GetGameObject().GetComponent<Everything>()->m_Text, "tuned");
    EXPECT_EQ(barrel->GetLocalPosition(), vec3(0, 0, 1));
    EXPECT_NE(left->GetTransform().Find("Extra"), nullptr);
    // The two are the Transform and the single Everything.
    EXPECT_EQ(left->GetComponents().size(), 2u);  // the override did not add a second Everything

    GameObject* spawned = Instantiate(TemplateRef("Turret"), {0, 0, 9}, kIdentityRotation, &left->GetTransform());
    ASSERT_NE(spawned, nullptr);
    // The parent stands at x = -5, yet the copy ends up at exactly the given point, so the
    // position passed in is a world position.
    EXPECT_EQ(spawned->GetTransform().GetPosition(), vec3(0, 0, 9));
    EXPECT_TRUE(spawned->GetComponent<Everything>()->HasAwoken());
}

// One faulty scene and the pieces of text its error message must contain.
struct BrokenCase {
    const char* what;
    const char* scene;
    std::vector<std::string> fragments;  // all in one error line
};

class BrokenContentTest : public ContentTest, public ::testing::WithParamInterface<BrokenCase> {};

// Counts the world's objects before and after, so a load that fails halfway cannot leave parts of
// its tree behind. The scene must not be findable by name either.
TEST_P(BrokenContentTest, ReportsFileObjectAndFieldAndBuildsNothing) {
    const BrokenCase& c = GetParam();
    ExpectError("Broken.scene.json");  // each problem once, checked in detail below
    const int objectsBefore = static_cast<int>(World().GetObjectCount());
    Scene* scene = Load("Broken", c.scene);
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(World().GetScenes().GetByName("Broken"), nullptr);
    // One frame runs before the count, so work put off to the next frame has had its turn.
    Step();
    EXPECT_EQ(static_cast<int>(World().GetObjectCount()), objectsBefore);
    const auto errors = m_Log.Errors();
    ASSERT_FALSE(errors.empty());
    bool found = false;
    // The file name and the fragments must appear together in one error line. Pieces scattered
    // over several lines do not count, since a reader needs the place and the problem side by
    // side.
    for (const auto& e : errors) {
        bool all = e.find("Broken.scene.json") != std::string::npos;
        for (auto& f : c.fragments) all = all && e.find(f) != std::string::npos;
        found = found || all;
    }
    EXPECT_TRUE(found) << c.what << ": " << testing::PrintToString(errors);
}

// The fragments say where as well as what: A/B is the path of the object, Everything.m_Nope the
// component and field, and m_Calls[0] the element in a list. The enum case expects the message to
// list the valid names. The malformed text has a trailing comma after its only key, and the last
// case is valid JSON whose top level is an array.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContentTest,
    ::testing::Values(
        BrokenCase{"malformed JSON", R"({ "objects": [ { "name": "A", } ] })", {"not valid JSON", "line 1"}},
        BrokenCase{"unknown field", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Everything", "m_Nope": 1}]}]}]})",
                   {"A/B", "Everything.m_Nope", "unknown field"}},
        BrokenCase{"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nonesuch"}]}]})",
                   {": A: ", "components[0]", "Nonesuch"}},
        BrokenCase{"wrong value type", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "m_Int": "three"}]}]})",
                   {"Everything.m_Int", "expected an integer"}},
        BrokenCase{"bad enum name", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "m_Flavour": "Sour"}]}]})",
                   {"Everything.m_Flavour", "Plain, Spicy, Sweet"}},
        BrokenCase{"broken reference", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "m_Object": {"ref": "A/Missing"}}]}]})",
                   {": A: ", "Everything.m_Object", "A/Missing"}},
        BrokenCase{"reference in a list of records", R"({"objects": [{"name": "A", "components": [{"type": "Everything",
                   "m_OnDone": {"m_Calls": [{"m_Target": {"ref": "nobody"}, "m_Method": "Bump"}]}}]}]})",
                   {"Everything.m_OnDone.m_Calls[0].m_Target", "nobody"}},
        BrokenCase{"missing asset", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "m_Tuning": {"asset": "Nope"}}]}]})",
                   {"Everything.m_Tuning", "no data asset named \"Nope\""}},
        BrokenCase{"missing template", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "m_Template": {"template": "Nope"}}]}]})",
                   {"Everything.m_Template", "no template named \"Nope\""}},
        BrokenCase{"unknown tag", R"({"objects": [{"name": "A", "tag": "Nonsense"}]})", {": A: tag", "unknown tag"}},
        BrokenCase{"unknown layer", R"({"objects": [{"name": "A", "layer": "Nonsense"}]})", {": A: layer", "unknown layer"}},
        BrokenCase{"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", {": A: colour", "unknown object key"}},
        BrokenCase{"not a scene", R"([1, 2, 3])", {"objects", "a scene is an object"}}));

// Each broken reference of a document names its own object and field, also when several are
// read in one component or one list; and a field read after a list of records is named without
// the list's prefix.
TEST_F(ContentTest, EveryBrokenReferenceNamesItsOwnObjectAndField) {
    ExpectError("Refs.scene.json");
    // Four references are broken, x1 to x4, and m_Int has the wrong type. The first call in the
    // event list has no target and is no error, so the faulty one must be reported as index 1.
    // m_Int follows that list in the text and would show a prefix that was not removed.
    EXPECT_EQ(Load("Refs", R"({"objects": [
        {"name": "A", "components": [{"type": "Everything", "m_Object": {"ref": "x1"},
            "m_OnDone": {"m_Calls": [{"m_Method": "Bump"}, {"m_Target": {"ref": "x2"}, "m_Method": "Bump"}]}, "m_Int": "three"}],
         "children": [{"name": "B", "components": [{"type": "Everything", "m_Object": {"ref": "x3"}}]}]},
        {"name": "C", "components": [{"type": "Everything", "m_Object": {"ref": "x4"}}]}]})"),
              nullptr);
    const auto errors = m_Log.Errors();
    // True when a single error line contains all the fragments, so an object name from one message
    // cannot be paired with the field of another.
    const auto hasLine = [&](std::initializer_list<const char*> fragments) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return std::all_of(fragments.begin(), fragments.end(), [&](const char* f) { return e.find(f) != std::string::npos; });
        });
    };
    EXPECT_TRUE(hasLine({": A: Everything.m_Object:", "x1"})) << testing::PrintToString(errors);
    EXPECT_TRUE(hasLine({": A: Everything.m_OnDone.m_Calls[1].m_Target:", "x2"})) << testing::PrintToString(errors);
    EXPECT_TRUE(hasLine({": A: Everything.m_Int:", "expected an integer"})) << testing::PrintToString(errors);
    EXPECT_TRUE(hasLine({": A/B: Everything.m_Object:", "x3"})) << testing::PrintToString(errors);
    EXPECT_TRUE(hasLine({": C: Everything.m_Object:", "x4"})) << testing::PrintToString(errors);
}
// A template is read once into a ready-to-apply form; every copy built from it must be the copy a
// walk of its JSON builds: the same objects, properties, components, values and references, and
// for a broken template the same error lines.
class PreparedTemplateTest : public ContentTest {
protected:
    /// Builds `name` under an inactive holder (no hooks run, so nothing but the build shows),
    /// prepared or from its JSON; its document ("" when nothing was built) and the errors logged.
    std::pair<std::string, std::vector<std::string>> Build(const std::string& name, bool prepared) {
        // Chooses the route for this one build. It is set back to true before returning, so a
        // later call or test starts from the same state.
        World().GetTemplates().SetPreparing(prepared);
        // The holder is made once and kept, so both builds hang under the same parent. Being
        // inactive, it keeps the built objects inactive in the hierarchy.
        if (!m_Holder) {
            m_Holder = MakeObject("Holder");
            m_Holder->SetActive(false);
        }
        // Drops the errors of earlier builds, so the list returned belongs to this one.
        m_Log.Clear();
        GameObject* go = Instantiate(TemplateRef(name), &m_Holder->GetTransform());
        // The document has to be taken before the object is destroyed on the next line. Destroying
        // it at once keeps the second build from finding leftovers of the first.
        std::string written = go ? WriteObject(*go).dump() : "";
        if (go) World().DestroyNow(go);
        World().GetTemplates().SetPreparing(true);
        return {written, m_Log.Errors()};
    }
    GameObject* m_Holder = nullptr;
};

TEST_F(PreparedTemplateTest, BuildsWhatItsJsonBuilds) {
    // The rich scene's object as a template, one that derives from it and overrides it, one that
    // holds other templates' instances, and the object keys in their odd forms.
    const std::string rich = Json::parse(kRichScene)["objects"][0].dump();
    World().GetTemplates().RegisterTemplateText("Rich", rich);
    // Overrides a template that is itself full of references. Its m_Object names Derived/Arm/Hand,
    // a path that begins with the new root name and ends at an object that comes from Rich.
    World().GetTemplates().RegisterTemplateText("Derived", R"({"template": "Rich", "name": "Derived", "scale": 2,
        "components": [{"type": "Everything", "m_Int": 8, "m_Object": {"ref": "Derived/Arm/Hand"}}],
        "children": [{"name": "Arm", "active": true}, {"name": "More", "template": "Pellet", "position": [0, 1, 0]}]})");
    // Covers the less common spellings: a layer and an enum given as numbers, a mask given as a
    // single string, a null asset, an empty list, references to its own ids, an empty name and a
    // child with no name at all. It also nests Derived, so templates are applied three deep.
    World().GetTemplates().RegisterTemplateText("Box", R"({"name": "Box", "id": "box", "layer": 3, "active": false, "scale": [1, 2, 3],
        "components": [{"type": "Transform"}, {"type": "Everything", "id": "e", "enabled": false, "m_Flavour": 5, "m_Mask": "Everything",
                        "m_Object": {"ref": "box"}, "m_Peer": {"ref": "e"}, "m_Tuning": null, "m_Numbers": []}],
        "children": [{"template": "Derived", "id": "d"}, {"name": ""}, {"children": [{"name": "Deep", "rotation": [0, 0, 0, 1]}]}]})");
    for (const std::string name : {"Pellet", "Rich", "Derived", "Box"}) {
        // Makes sure a prepared form exists. If it did not, the comparison below could pass
        // without showing anything about preparing.
        EXPECT_NE(World().GetTemplates().GetPrepared(name, World().GetProjectSettings(), World().GetAssets().GetResolvers()), nullptr) << name;
        const auto json = Build(name, false);
        const auto prepared = Build(name, true);
        // Two failed builds would both give an empty text and compare as equal, so the JSON build
        // has to produce something first.
        EXPECT_FALSE(json.first.empty()) << name << ": " << testing::PrintToString(json.second);
        EXPECT_EQ(prepared.first, json.first) << name;
        EXPECT_EQ(prepared.second, json.second) << name;
    }
    // A template registered again is built from its new text.
    World().GetTemplates().RegisterTemplateText("Pellet", R"({"name": "Pellet", "components": [{"type": "Everything", "m_Int": 5}]})");
    // Looks for the new value in the written document. The earlier text had 4, so a prepared form
    // kept from before would be noticed.
    EXPECT_NE(Build("Pellet", true).first.find(R"("m_Int":5)"), std::string::npos);
}

// Runs faulty templates through both routes. Both must build nothing and log the same error lines
// in the same order, because the two lists are compared as they stand.
TEST_F(PreparedTemplateTest, ReportsWhatItsJsonBuildReports) {
    ExpectError("Broken.template.json");
    // The count is two because the deep case is built once from JSON and once prepared.
    ExpectError("objects nest more than 256 levels deep", 2);  // the deepest template names itself
    // Nested deeper than any load may build, through templates of 100 levels each: the error
    // names the object where it stops.
    const auto levels = [](const std::string& leaf) {
        std::string text = leaf;
        for (int i = 0; i < 100; ++i) text = R"({"name": "N", "children": [)" + text + "]}";
        return text;
    };
    World().GetTemplates().RegisterTemplateText("Low", levels(R"({"name": "Leaf"})"));
    World().GetTemplates().RegisterTemplateText("Mid", levels(R"({"name": "Low", "template": "Low"})"));
    const std::string deep = levels(R"({"name": "Mid", "template": "Mid"})");
    // Some cases hold several faults at once, such as a wrong value followed by a bad reference,
    // which tests that the order of reports agrees too. The self-containing case works because the
    // loop registers each text under the name Broken, the very template its child asks for.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missing asset", R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Everything", "m_Tuning": {"asset": "Nope"}}]}]})"},
        {"broken reference", R"({"name": "A", "components": [{"type": "Everything", "m_Object": {"ref": "A/Missing"}, "m_Peer": {"ref": "x"}}]})"},
        {"wrong value type", R"({"name": "A", "components": [{"type": "Everything", "m_Int": "three", "m_Vector": [1, 2]}]})"},
        {"bad list element", R"({"name": "A", "components": [{"type": "Everything", "m_Numbers": [1, "two"], "m_Flavour": "Sour"}]})"},
        {"references in records and lists", R"({"name": "A", "components": [{"type": "Everything", "m_Slots": [{"m_Name": 3}],
            "m_OnDone": {"m_Calls": [{"m_Method": "Bump"}, {"m_Target": {"ref": "nobody"}, "m_Method": "Bump"}]}, "m_Int": "x"}]})"},
        {"owned records", R"({"name": "A", "components": [{"type": "Everything",
            "m_Steps": [{"type": "MoveStep", "m_To": [1]}, {"type": "Nonesuch"}, {"type": "Step", "m_Nope": 1}, null]}]})"},
        {"curve and template faults", R"({"name": "A", "components": [{"type": "Everything", "m_Curve": [{"time": 0, "speed": 1}],
            "m_Template": {"template": "Nope"}}]})"},
        {"unknown field", R"({"name": "A", "components": [{"type": "Everything", "m_Int": 1, "m_Nope": 1}]})"},
        {"unknown object key", R"({"name": "A", "colour": 1, "components": [{"type": "Everything", "m_Int": "x"}]})"},
        {"unknown component", R"({"name": "A", "components": [{"type": "Nonesuch"}]})"},
        {"unknown tag", R"({"name": "A", "children": [{"name": "B", "tag": "Nonsense"}]})"},
        {"missing inner template", R"({"name": "A", "children": [{"name": "B", "template": "Nope"}]})"},
        {"contains itself", R"({"name": "A", "children": [{"name": "B", "template": "Broken"}]})"},
        {"too deep", deep},
    };
    for (const auto& [what, text] : cases) {
        World().GetTemplates().RegisterTemplateText("Broken", text);
        const auto json = Build("Broken", false);
        World().GetTemplates().RegisterTemplateText("Broken", text);  // a document that fails to parse is reported once
        const auto prepared = Build("Broken", true);
        EXPECT_TRUE(json.first.empty()) << what;
        // Without this, a fault that neither route reports would pass as agreement.
        EXPECT_FALSE(json.second.empty()) << what;
        EXPECT_EQ(prepared.first, json.first) << what;
        EXPECT_EQ(prepared.second, json.second) << what;
    }
}

TEST_F(ContentTest, ASceneThatDoesNotExistIsAClearError) {
    ExpectError("scene \"NoSuchScene\" does not exist", 1);
    std::string error;
    // The message is expected in two places: the log, where it may appear once, and the string
    // handed in by the caller.
    EXPECT_EQ(World().GetScenes().LoadNow("NoSuchScene", LoadSceneMode::Additive, &error), nullptr);
    EXPECT_NE(error.find("scene \"NoSuchScene\" does not exist"), std::string::npos) << error;
}

TEST_F(ContentTest, RecordsWriteCompactJsonInDeclarationOrderAndReadLeniently) {
    Slot slot;
    slot.m_Name = "x";
    slot.m_Count = 3;
    EXPECT_EQ(ToJsonText(slot), R"({"m_Name":"x","m_Count":3})");
    Slot back;
    ContentReport report;
    // An unknown key is accepted here, although the same thing in a scene is an error. The missing
    // m_Name keeps its default, the empty string.
    EXPECT_TRUE(FromJsonText(R"({"m_Count": 8, "m_Unknown": true})", back, report, "slot.json"));
    EXPECT_EQ(back.m_Count, 8);
    EXPECT_EQ(back.m_Name, "");
    // Leniency ends at values that cannot be used: a string for an integer, a text cut off before
    // its closing brace, and a list where a record is expected.
    EXPECT_FALSE(FromJsonText(R"({"m_Count": "eight"})", back, report, "slot.json"));
    EXPECT_FALSE(FromJsonText(R"({"m_Count": 8)", back, report, "slot.json"));
    EXPECT_FALSE(FromJsonText(R"([])", back, report, "slot.json"));
}

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndClampsOutside) {
    // The line rises from (0, 0) to (2, 4), so time 1 gives 2. Before the first key and after the
    // last, the curve holds the value of the nearest key instead of continuing the slope.
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(linear.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(linear.Evaluate(3), 4);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // With flat tangents the segment is 3t² - 2t³, which at 0.1 gives 0.03 - 0.002 = 0.028.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // flat tangents start slowly
    // An infinite outgoing tangent makes the segment a step: the value stays at 1 up to the next
    // key instead of blending towards 5. A curve without keys evaluates to 0.
    const AnimationCurve step({{0, 1, 0, INFINITY}, {1, 5, 0, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0);
}

}  // namespace
