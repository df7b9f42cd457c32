// Authored calls whose argument is an object (a tab to open) or a 2-vector (a joystick position).
#include <gtest/gtest.h>

#include "ExpectedErrors.h"
#include "UITestKit.h"
#include "engine/core/PersistentEvent.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace engine;
using uitest::UITest;

/// Remembers what its authored calls handed it.
class CallSink : public Behaviour {
    RS_CLASS(CallSink, Behaviour)
public:
    // Starts as null, so a test that expects null also has to look at the pick count to know that
    // a call arrived.
    Image* picked = nullptr;
    int picks = 0;
    vec2 moved{0};
    int moves = 0;
    void Pick(Image* image) {
        picked = image;
        ++picks;
    }
    void Move(vec2 v) {
        moved = v;
        ++moves;
    }
};
RS_REGISTER(CallSink, "CallSink") {
    b.Method<&CallSink::Pick>("Pick");
    b.Method<&CallSink::Move>("Move");
}

namespace {

// "Event" names its image in two ways, once by the object and once by the component, and adds a
// vector call. "Wrong" pairs both methods with unsuitable arguments: an object without an Image,
// and a string where two numbers belong.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Sink", "components": [ { "type": "CallSink" } ] },
  { "name": "Tab", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
  { "name": "Plain" },
  { "name": "Event", "components": [ { "type": "Button", "m_OnClick": { "m_Calls": [
      { "m_Target": {"ref": "Sink"}, "m_Method": "Pick", "m_Argument": {"ref": "Tab"} },
      { "m_Target": {"ref": "Sink"}, "m_Method": "Pick", "m_Argument": {"ref": "Tab:Image"} },
      { "m_Target": {"ref": "Sink"}, "m_Method": "Move", "m_Argument": [0.25, -1] } ] } } ] },
  { "name": "Wrong", "components": [ { "type": "Button", "m_OnClick": { "m_Calls": [
      { "m_Target": {"ref": "Sink"}, "m_Method": "Pick", "m_Argument": {"ref": "Plain"} },
      { "m_Target": {"ref": "Sink"}, "m_Method": "Move", "m_Argument": "up" } ] } } ] } ] })";

class AuthoredCallTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The text is registered under a name first, because the load on the next line finds the
        // scene by that name.
        World().GetScenes().RegisterSceneText("Calls", kScene);
        ASSERT_NE(World().GetScenes().LoadNow("Calls", LoadSceneMode::Additive), nullptr);
        sink = FindObjectOfType<CallSink>();
        ASSERT_NE(sink, nullptr);
    }
    // Nothing is checked for null along this chain, so the name must belong to a root object of
    // "Calls" that carries a Button.
    PersistentEvent& EventOf(const char* name) { return FindByName(name)->GetComponent<Button>()->GetOnClick(); }
    // Looks at the roots of "Calls" only, not at children. It gives null when no name matches, and
    // the first match when several do.
    GameObject* FindByName(const char* name) {
        for (GameObject* go : World().GetScenes().GetByName("Calls")->GetRootObjects())
            if (go->GetName() == name) return go;
        return nullptr;
    }
    CallSink* sink = nullptr;
};

TEST_F(AuthoredCallTest, AnObjectArgumentReachesTheMethodAsItsParameterClass) {
    Image* tab = FindByName("Tab")->GetComponent<Image>();
    EventOf("Event").Invoke();
    // Two of the three authored calls are picks, one through "Tab" and one through "Tab:Image".
    // Both must hand over the same Image pointer.
    EXPECT_EQ(sink->picks, 2) << "a scene object gives its component of the parameter's class, and so does a component reference";
    EXPECT_EQ(sink->picked, tab);
    EXPECT_EQ(sink->moves, 1);
    EXPECT_EQ(sink->moved, vec2(0.25f, -1));
    EXPECT_TRUE(m_Log.Errors().empty());
}

TEST_F(AuthoredCallTest, AnArgumentOfTheWrongKindIsAnErrorAndCallsNothing) {
    // The expected errors are announced before the invoke that raises them, one for each
    // mismatched call.
    testkit::ExpectError("has no method Pick taking that argument", 1);
    testkit::ExpectError("has no method Move taking that argument", 1);
    EventOf("Wrong").Invoke();
    EXPECT_EQ(sink->picks, 0) << "an object without an image is no image";
    EXPECT_EQ(sink->moves, 0);
}

TEST_F(AuthoredCallTest, AnObjectThatWasDestroyedArrivesAsNull) {
    // The object goes away after loading but before the invoke, so the references were good when
    // the scene was read.
    DestroyNow(FindByName("Tab"));
    EventOf("Event").Invoke();
    // The count of two shows that both calls still went out, which makes the null below a
    // delivered argument and not the sink's initial value.
    EXPECT_EQ(sink->picks, 2);
    EXPECT_EQ(sink->picked, nullptr);
}

TEST_F(AuthoredCallTest, ObjectAndVectorArgumentsSurviveACopyOfTheirTree) {
    World().GetScenes().RegisterSceneText("Tree", R"({ "objects": [ { "name": "Root", "children": [
      { "name": "Sink", "components": [ { "type": "CallSink" } ] },
      { "name": "Tab", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
      { "name": "Event", "components": [ { "type": "Button", "m_OnClick": { "m_Calls": [
          { "m_Target": {"ref": "Root/Sink"}, "m_Method": "Pick", "m_Argument": {"ref": "Root/Tab"} },
          { "m_Target": {"ref": "Root/Sink"}, "m_Method": "Move", "m_Argument": [0.25, -1] } ] } } ] } ] } ] })");
    Scene* scene = World().GetScenes().LoadNow("Tree", LoadSceneMode::Additive);
    ASSERT_NE(scene, nullptr);
    // The copy is taken before any event has fired, so whatever its sink holds later came from the
    // copy's own button.
    GameObject* copy = Clone(*scene->GetRootObjects()[0]);
    ASSERT_NE(copy, nullptr);
    Transform& t = copy->GetTransform();
    // Children are reached by their order in the scene text: 0 is Sink, 1 is Tab and 2 is Event.
    // Reordering the text means changing these indices.
    auto* copiedSink = t.GetChild(0)->GetGameObject().GetComponent<CallSink>();
    t.GetChild(2)->GetGameObject().GetComponent<Button>()->GetOnClick().Invoke();
    // The copied call must point inside the copied tree for both its target and its argument. A
    // target still aimed at the source would leave this sink's pointer null, and an argument still
    // aimed there would give the other tab.
    EXPECT_EQ(copiedSink->picked, t.GetChild(1)->GetGameObject().GetComponent<Image>()) << "the copy's own tab";
    EXPECT_EQ(copiedSink->moved, vec2(0.25f, -1));
}

TEST_F(AuthoredCallTest, AValueGivenAtTheCallGoesToCallsWithoutAnArgumentOfTheirOwn) {
    PersistentEvent e;
    // No argument is set on this call, which leaves room for the value passed to InvokeWith.
    PersistentCall call;
    call.m_Target = sink;
    call.m_Method = "Move";
    e.m_Calls.push_back(call);
    e.InvokeWith(MethodArg::FromVec2({0.5f, 0.5f}));
    EXPECT_EQ(sink->moved, vec2(0.5f, 0.5f));
    // The same call is reused with another method. Its target stays the sink, and only the kind of
    // value handed over changes.
    e.m_Calls[0].m_Method = "Pick";
    // A whole object is passed here, yet Pick receives its Image, the same conversion that
    // authored object arguments get.
    e.InvokeWith(MethodArg::FromObject(FindByName("Tab")));
    EXPECT_EQ(sink->picked, FindByName("Tab")->GetComponent<Image>());
}

}  // namespace
