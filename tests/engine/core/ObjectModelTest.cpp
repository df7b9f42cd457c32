/*
 * Checks the object model on live worlds: hook order, activation, destruction, handles, searches,
 * change tracking and per-world statics. The hook tests build objects, step frames and compare the
 * lines that recorders left in the world's journal; taking them empties it, so lines from the
 * set-up are taken before the part under test. The transform tests compare version numbers and the
 * list of watched transforms instead, and there the order of reads matters, because reading a pose
 * recomputes a dirty one. Tests outside the fixture that create objects open a world of their own
 * first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Journal.h"
#include "TestWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Files.h"
#include "engine/core/TransformChanges.h"

using namespace engine;
using testkit::Journal;
using testkit::Recorder;

namespace {

class ObjectModelTest : public testkit::TestWorld {
protected:
    Recorder* AddRecorder(GameObject* go, const std::string& label) {
        auto* r = go->AddComponent<Recorder>();
        r->label = label;
        return r;
    }
    // AddComponent runs Awake/OnEnable before the label is set; recorders made this way log as "r".
};

using Lines = std::vector<std::string>;

TEST_F(ObjectModelTest, FirstFrameRunsStartThenThePhasesInOrder) {
    GameObject* go = MakeObject("A");
    go->AddComponent<Recorder>();
    // Adding a component to an active object runs Awake and OnEnable before the call returns,
    // without waiting for a frame.
    EXPECT_EQ(Journal::Take(), (Lines{"r.Awake", "r.OnEnable"}));
    Step();  // 0.02 s: exactly one physics step
    EXPECT_EQ(Journal::Take(), (Lines{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    // The second frame has the same phases but no Start, which runs once.
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

// The two frames spent disabled leave no lines. On re-enabling, OnEnable comes at once, but Start
// does not come back, because the first step already ran it.
TEST_F(ObjectModelTest, DisableAndReEnableCallTheirHooksAndSkipUpdates) {
    GameObject* go = MakeObject("A");
    auto* r = go->AddComponent<Recorder>();
    Step();
    Journal::Take();
    r->SetEnabled(false);
    Step(2);
    r->SetEnabled(true);
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"r.OnDisable", "r.OnEnable", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(ObjectModelTest, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
    GameObject* parent = MakeObject("P");
    parent->SetActive(false);
    GameObject* go = MakeObject("A", &parent->GetTransform());
    auto* r = go->AddComponent<Recorder>();
    // The behaviour is now held back twice, by its own flag and by the inactive parent, and the
    // test lifts one at a time. Activating the parent is enough for Awake; OnEnable and Start wait
    // for the behaviour's own flag as well.
    r->SetEnabled(false);
    EXPECT_TRUE(Journal::Take().empty());  // nothing runs while the parent is inactive
    parent->SetActive(true);
    EXPECT_EQ(Journal::Take(), (Lines{"r.Awake"}));
    Step();
    EXPECT_TRUE(Journal::Take().empty());
    r->SetEnabled(true);
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(ObjectModelTest, ActivatingAParentActivatesItsChildrenParentFirst) {
    GameObject* parent = MakeObject("P");
    parent->SetActive(false);
    GameObject* child = MakeObject("C", &parent->GetTransform());
    GameObject* grandchild = MakeObject("G", &child->GetTransform());
    // No hook runs while the parent is inactive, so the labels are set before the first line is
    // written and even the Awake lines carry them.
    parent->AddComponent<Recorder>()->label = "p";
    child->AddComponent<Recorder>()->label = "c";
    grandchild->AddComponent<Recorder>()->label = "g";
    parent->SetActive(true);
    EXPECT_EQ(Journal::Take(), (Lines{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "g.Awake", "g.OnEnable"}));
    EXPECT_TRUE(grandchild->IsActiveInHierarchy());
    // Switching the child off silences the grandchild too, but leaves the grandchild's own flag
    // on: that is the difference between being active itself and being active in the hierarchy.
    child->SetActive(false);
    EXPECT_EQ(Journal::Take(), (Lines{"c.OnDisable", "g.OnDisable"}));
    EXPECT_FALSE(grandchild->IsActiveInHierarchy());
    EXPECT_TRUE(grandchild->IsActiveSelf());
    parent->SetActive(false);
    parent->SetActive(true);  // the child stays off: its own flag is off
    EXPECT_EQ(Journal::Take(), (Lines{"p.OnDisable", "p.OnEnable"}));
}

TEST_F(ObjectModelTest, DestroyWaitsForTheEndOfTheFrameAndThenEmptiesHandles) {
    GameObject* a = MakeObject("A");
    auto* ra = a->AddComponent<Recorder>();
    GameObject* child = MakeObject("Child", &a->GetTransform());
    // Handles to the object, to its component and to its child, since destroying the object must
    // empty all three.
    Ref<GameObject> refA(a);
    Ref<Recorder> refRecorder(ra);
    Ref<GameObject> refChild(child);
    Step();
    Journal::Take();
    // Destroy only queues the object. It still gets every phase of the next frame, and OnDisable
    // and OnDestroy follow after LateUpdate.
    Destroy(a);
    EXPECT_TRUE(refA);  // still there until the frame ends
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refRecorder);
    EXPECT_FALSE(refChild);
    EXPECT_EQ(refA, nullptr);
}

TEST_F(ObjectModelTest, DestroyNowDuringUpdateStopsTheVictimsLaterHooks) {
    GameObject* a = MakeObject("A");
    GameObject* b = MakeObject("B");
    a->AddComponent<Recorder>()->label = "a";
    auto* rb = b->AddComponent<Recorder>();
    rb->label = "b";
    Step();
    Journal::Take();
    // b is destroyed from outside mid-frame: its handles read empty at once.
    Ref<Recorder> ref(rb);
    // Unlike Destroy, this runs OnDisable and OnDestroy before it returns, so the lines are there
    // without another frame, and the next step calls hooks of the other object only.
    DestroyNow(b);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Journal::Take(), (Lines{"b.OnDisable", "b.OnDestroy"}));
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(ObjectModelTest, DestroyAfterADelayHappensOnTheFirstFrameAtOrPastIt) {
    GameObject* a = MakeObject("A");
    Ref<GameObject> ref(a);
    // With frames of 0.02 s, four steps reach 0.08 and the object stays; the fifth reaches the
    // delay and removes it at the end of that same frame.
    Destroy(a, 0.1f);
    Step(4);  // t = 0.08
    EXPECT_TRUE(ref);
    Step();   // t = 0.10
    EXPECT_FALSE(ref);
}

TEST_F(ObjectModelTest, DestroyingAComponentLeavesItsObject) {
    GameObject* a = MakeObject("A");
    auto* r = a->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    // Destroying a component follows the same end-of-frame rule as an object, and takes nothing
    // else with it.
    Destroy(r);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(a->GetComponents().size(), 1u);  // the transform
}

TEST_F(ObjectModelTest, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    // Announced before the frame that throws, with the count: one exception is wanted, from the
    // one update.
    ExpectError("boom in update", 1);
    GameObject* a = MakeObject("Thrower");
    auto* bad = a->AddComponent<Recorder>();
    bad->label = "bad";
    bad->throwInUpdate = true;
    // Made after the thrower. Its LateUpdate line shows that the exception ended neither the
    // update phase nor the frame.
    MakeObject("Other")->AddComponent<Recorder>()->label = "good";
    Step();
    const auto lines = Journal::Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "good.LateUpdate"), lines.end());
    ASSERT_EQ(m_Log.Messages(LogKind::Exception).size(), 1u);
    EXPECT_EQ(m_Log.Messages(LogKind::Exception)[0], "boom in update");
    // The trace is put together from the class, the hook and the object's name, which is what
    // leads a reader of the log to the failing behaviour.
    EXPECT_EQ(m_Log.Lines().back().stackTrace, "at Recorder.Update on Thrower");
}

TEST_F(ObjectModelTest, ReparentingKeepsTheWorldPoseAndMovesScenes) {
    Scene* other = World().GetScenes().CreateScene("Other");
    GameObject* parent = MakeObject("P");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    GameObject* child = MakeObject("C");
    child->GetTransform().SetPosition({10, 0, 5});
    child->GetTransform().SetParent(&parent->GetTransform());
    // The child lies 5 along world z from the parent. With the parent turned by +90 its own -x
    // points along world +z, so the same place is (-5, 0, 0) in the parent's space.
    const vec3 local = child->GetTransform().GetLocalPosition();
    EXPECT_NEAR(local.x, -5, 1e-4);  // +90 yaw turns the parent's +z towards world +x
    EXPECT_NEAR(local.z, 0, 1e-4);
    const vec3 world = child->GetTransform().GetPosition();
    EXPECT_NEAR(world.z, 5, 1e-4);

    GameObject* host = World().CreateObject("Host", other);
    // A child belongs to its parent's scene, so a parent in another scene takes it there.
    child->GetTransform().SetParent(&host->GetTransform());
    EXPECT_EQ(child->GetScene(), other);
}

TEST_F(ObjectModelTest, FindsByTagAndComponentsInSceneThenHierarchyOrder) {
    GameObject* a = MakeObject("A");
    GameObject* b = MakeObject("B", &a->GetTransform());
    GameObject* c = MakeObject("C");
    a->SetTag("Player");
    c->SetTag("Player");
    // C's recorder is added before B's on purpose: the order expected below, B then C, can then
    // come only from the hierarchy, where B sits under A and A precedes C.
    auto* rc = c->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();
    EXPECT_EQ(FindWithTag("Player"), a);
    EXPECT_EQ(FindGameObjectsWithTag("Player").size(), 2u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{rb, rc}));
    // B goes inactive along with A, so its recorder is found only when inactive objects are asked
    // for. The search by tag passes over A as well and gives the next match, C.
    a->SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{rc}));
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(FindWithTag("Player"), c);
}

TEST_F(ObjectModelTest, QuitAndLowMemoryReachActiveEnabledBehavioursOnly) {
    MakeObject("A")->AddComponent<Recorder>()->label = "on";
    auto* off = MakeObject("B")->AddComponent<Recorder>();
    off->label = "off";
    off->SetEnabled(false);
    // The opposite of the one above: this behaviour is enabled but its object is inactive, while
    // that one is disabled on an active object. Either is enough to miss the broadcasts.
    GameObject* hidden = MakeObject("C");
    hidden->AddComponent<Recorder>()->label = "hidden";
    hidden->SetActive(false);
    // Throws away the lines from the set-up, so that what is left comes from the two broadcasts.
    Journal::Take();
    World().BroadcastLowMemory();
    World().BroadcastQuit();
    EXPECT_EQ(Journal::Take(), (Lines{"on.OnLowMemory", "on.OnApplicationQuit"}));
}

TEST(LogTest, LinesReachTheFileAndTheListenersWithTheirKind) {
    const std::string path = ::testing::TempDir() + "runshot-log-test.log";
    ASSERT_TRUE(Log::OpenFile(path));
    testkit::LogCapture capture;
    testkit::ExpectError("broke", 1);
    Log::Warning("careful");
    Log::Exception("broke", "at Somewhere");
    Log::OpenFile("");
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[1].kind, LogKind::Exception);
    EXPECT_EQ(capture.Lines()[1].stackTrace, "at Somewhere");
    // A message is one line that starts with its kind in small letters, and an exception's trace
    // follows on a line of its own.
    EXPECT_EQ(Files::ReadAllText(path), "warning: careful\nexception: broke\nat Somewhere\n");
}

TEST(RefTest, HandlesCompareByTargetAndConvertBetweenTypes) {
    WorldScope world;
    GameObject* a = GameObject::Create("A");
    auto* r = a->AddComponent<Recorder>();
    Ref<Behaviour> asBehaviour(r);
    Ref<Component> asComponent = asBehaviour;
    // The two handles have different types and are still equal, because the target is what counts.
    EXPECT_EQ(asComponent, asBehaviour);
    EXPECT_EQ(asComponent.As<Recorder>().Get(), r);
    // Asking for a type that the target is not gives an empty handle, not an error.
    EXPECT_FALSE(asComponent.As<Transform>());
    Ref<Recorder> copy = asComponent.As<Recorder>();
    world->DestroyNow(a);
    EXPECT_FALSE(copy);
    // A handle whose target is gone compares equal to one that never had a target.
    EXPECT_EQ(copy, Ref<Recorder>());
}

TEST(HookMaskTest, OnlyOverriddenFrameHooksAreCalled) {
    // The recorder overrides Awake, OnEnable and others too, but the mask holds just the three
    // hooks that run every frame. A class that overrides none of them has an empty mask, so adding
    // such an override changes this number.
    EXPECT_EQ(Recorder::StaticClass().hookMask, kHookUpdate | kHookFixedUpdate | kHookLateUpdate);
    EXPECT_EQ(Behaviour::StaticClass().hookMask, 0u);
}

}  // namespace

namespace {
TEST_F(ObjectModelTest, AScenesStructureVersionChangesWithItsTreeButNotWithMoves) {
    GameObject* root = MakeObject("Root");
    GameObject* a = MakeObject("A", &root->GetTransform());
    GameObject* b = MakeObject("B", &root->GetTransform());
    Recorder* recorder = a->AddComponent<Recorder>();
    Scene& scene = *root->GetScene();
    Scene* other = World().GetScenes().CreateScene("Other");
    GameObject* elsewhere = World().CreateObject("Elsewhere", other);
    ASSERT_NE(other, &scene);

    // The cases run one after another on the same tree, and each starts from what the last one
    // left, so their order matters: the recorder must outlive the two cases that switch it, and B
    // the ones that move it. The flag says whether the version of the first scene has to change.
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool counts;
    };
    const Case cases[] = {
        {"an object made", [&] { MakeObject("New", &root->GetTransform()); }, true},
        {"a component added", [&] { b->AddComponent<Recorder>(); }, true},
        {"a behaviour disabled", [&] { recorder->SetEnabled(false); }, true},
        {"a behaviour enabled", [&] { recorder->SetEnabled(true); }, true},
        {"a child deactivated", [&] { b->SetActive(false); }, true},
        {"a child's own flag set under an inactive parent", [&] { root->SetActive(false), a->SetActive(false); }, true},
        {"reactivated", [&] { root->SetActive(true), a->SetActive(true), b->SetActive(true); }, true},
        {"siblings reordered", [&] { b->GetTransform().SetAsFirstSibling(); }, true},
        {"a child made a root", [&] { b->GetTransform().SetParent(nullptr); }, true},
        {"a root moved under another", [&] { b->GetTransform().SetParent(&a->GetTransform()); }, true},
        {"a component destroyed", [&] { World().DestroyNow(recorder); }, true},
        {"an object destroyed", [&] { World().DestroyNow(b); }, true},
        {"a transform moved", [&] { a->GetTransform().SetLocalPosition({3, 4, 5}); }, false},
        {"a transform turned and scaled", [&] { root->GetTransform().SetEulerAngles({0, 30, 0}), root->GetTransform().SetLocalScale(vec3(2)); }, false},
        {"an object of another scene activated", [&] { elsewhere->SetActive(false); }, false},
        {"a layer and a tag set", [&] { a->SetLayer(3), a->SetTag("Player"); }, false},
    };
    for (const Case& c : cases) {
        // Read again for every case, and compared only for being different: a case may make
        // several changes, as "reactivated" does with three, and the size of the step is not fixed
        // here.
        const std::uint64_t before = scene.GetStructureVersion();
        c.apply();
        if (c.counts) EXPECT_NE(scene.GetStructureVersion(), before) << c.change;
        else EXPECT_EQ(scene.GetStructureVersion(), before) << c.change;
    }

    // An object that moves to another scene changes both.
    const std::uint64_t here = scene.GetStructureVersion(), there = other->GetStructureVersion();
    // The object leaves one tree and joins another, so both scenes have to notice.
    a->GetTransform().SetParent(&elsewhere->GetTransform());
    EXPECT_NE(scene.GetStructureVersion(), here);
    EXPECT_NE(other->GetStructureVersion(), there);
    EXPECT_NE(scene.GetStructureVersion(), other->GetStructureVersion()) << "no two scenes share a version";
}

TEST(ClassInfoTest, TypeTestsHoldAtEveryDepthAlsoBeyondTheAncestryTable) {
    // A chain deeper than the table of ancestors: the tests must agree with a walk of the bases.
    constexpr std::size_t kDepth = ClassInfo::kAncestryDepth + 6;
    // Made at its full size at once: the classes point at one another, and a vector that grew
    // would move them.
    std::vector<ClassInfo> chain(kDepth);
    // Linked from the root downwards, so a class is given a base whose own bases are already set.
    for (std::size_t i = 1; i < kDepth; ++i) chain[i].SetBase(&chain[i - 1]);
    ClassInfo unrelated;
    for (std::size_t i = 0; i < kDepth; ++i) {
        // A class is itself and everything before it in the chain: number 3 is a 0, 1, 2 and 3,
        // but not a 4.
        for (std::size_t j = 0; j < kDepth; ++j) EXPECT_EQ(chain[i].IsA(chain[j]), j <= i) << i << " is a " << j;
        EXPECT_FALSE(chain[i].IsA(unrelated));
        EXPECT_FALSE(unrelated.IsA(chain[i]));
    }
    // The engine's own classes.
    EXPECT_TRUE(Transform::StaticClass().IsA(Component::StaticClass()));
    EXPECT_TRUE(Transform::StaticClass().IsA(Reflected::StaticClass()));
    EXPECT_FALSE(Transform::StaticClass().IsA(Behaviour::StaticClass()));
    EXPECT_FALSE(Component::StaticClass().IsA(Transform::StaticClass()));
}

TEST(TransformVersionTest, GrowsOnEveryChangeOfTheWorldPoseIncludingAnAncestors) {
    WorldScope world;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->GetTransform().SetParent(&parent->GetTransform());
    Transform& t = child->GetTransform();
    std::uint64_t seen = t.GetVersion();
    t.SetLocalPosition({1, 0, 0});  // changes made without reading the pose in between
    EXPECT_GT(t.GetVersion(), seen);
    seen = t.GetVersion();
    // The transform is still dirty from the first change, as nothing has read its pose. The second
    // one must count all the same, although there is nothing left to mark.
    t.SetLocalPosition({2, 0, 0});
    EXPECT_GT(t.GetVersion(), seen);
    seen = t.GetVersion();
    parent->GetTransform().SetLocalScale({2, 2, 2});
    EXPECT_GT(t.GetVersion(), seen);
    seen = t.GetVersion();
    // The local (2, 0, 0) under a parent scaled by 2 lies at 4.
    EXPECT_EQ(t.GetPosition(), vec3(4, 0, 0));
    EXPECT_EQ(t.GetVersion(), seen);  // reading changes nothing
}

// A clean transform answers its version from what its last recompute kept, a dirty one from its
// first clean ancestor: whichever part of the chain was read in between, a change anywhere above
// (or at) a transform is its version at once, and a change beside or below it is not.
TEST(TransformVersionTest, KeptVersionsFollowEveryChangeAboveWhateverWasReadInBetween) {
    WorldScope world;
    GameObject* objects[4] = {GameObject::Create("A"), GameObject::Create("B"), GameObject::Create("C"), GameObject::Create("D")};
    Transform* chain[4];
    for (int i = 0; i < 4; ++i) {
        chain[i] = &objects[i]->GetTransform();
        // A chain A, B, C, D, each under the one before it. Further down, E goes under B, beside
        // the path to the leaf, and F under the leaf itself.
        if (i > 0) chain[i]->SetParent(chain[i - 1], false);
    }
    Transform& leaf = *chain[3];
    Transform& beside = GameObject::Create("E")->GetTransform();
    beside.SetParent(chain[1], false);
    Transform& below = GameObject::Create("F")->GetTransform();
    below.SetParent(&leaf, false);

    enum class Read { Nothing, Leaf, Changed, Between };  // what is read after the change, before the leaf's version
    float step = 0;
    // Four places to change, clean or not before it, and four ways to read after it: 32
    // combinations on one hierarchy.
    for (int changed = 0; changed < 4; ++changed)
        for (bool cleanBefore : {true, false})
            for (Read read : {Read::Nothing, Read::Leaf, Read::Changed, Read::Between}) {
                const std::string what = "change at " + std::to_string(changed) + (cleanBefore ? ", all read before" : ", nothing read before") +
                                         ", read after " + std::to_string(static_cast<int>(read));
                if (cleanBefore) {
                    (void)leaf.GetPosition();
                    (void)below.GetPosition();
                    (void)beside.GetPosition();
                }
                const std::uint64_t before = leaf.GetVersion();
                const std::uint64_t besideBefore = beside.GetVersion();
                // The step grows with every pass, so the position is a new one each time; setting
                // the one already held would not be a change and the version would rightly stay.
                chain[changed]->SetLocalPosition({step += 1, 0, 0});
                if (read == Read::Leaf) (void)leaf.GetPosition();
                if (read == Read::Changed) (void)chain[changed]->GetPosition();
                // Picks a transform on the way to the leaf: a change at 0 reads 1, and a change at
                // 1 reads 2. A change at 2 also gives 2, the changed one itself, and below a
                // change at 3 there is nothing between.
                if (read == Read::Between && changed < 3) (void)chain[(changed + 3) / 2]->GetPosition();
                EXPECT_GT(leaf.GetVersion(), before) << what;
                EXPECT_EQ(leaf.GetVersion(), chain[changed]->GetVersion()) << what << ": the latest change above is the version";
                EXPECT_EQ(below.GetVersion(), leaf.GetVersion()) << what;
                // E hangs under B, so changes at A and B (0 and 1) reach it and give it their
                // version. Changes at C and D happen beside it and must leave its version as it
                // was.
                EXPECT_EQ(beside.GetVersion(), changed <= 1 ? chain[changed]->GetVersion() : besideBefore) << what;
                const std::uint64_t seen = leaf.GetVersion();
                (void)below.GetPosition();
                below.SetLocalPosition({0, step, 0});
                EXPECT_EQ(leaf.GetVersion(), seen) << what << ": reads and a change below change nothing";
            }

    // Moved under a parent that changed since: the new parent's changes are its changes.
    Transform& other = GameObject::Create("O")->GetTransform();
    (void)leaf.GetPosition();
    // The new parent changes, and is read clean again, before the leaf joins it. Its version must
    // still carry over, or the leaf could keep an older one than a transform above it has.
    other.SetLocalPosition({0, 0, 5});
    (void)other.GetPosition();
    leaf.SetParent(&other, true);
    const std::uint64_t afterMove = leaf.GetVersion();
    // At least, not equal: the move is a change of its own and may bring a later version than the
    // parent's.
    EXPECT_GE(afterMove, other.GetVersion());
    (void)leaf.GetPosition();
    other.SetLocalPosition({0, 0, 6});
    EXPECT_GT(leaf.GetVersion(), afterMove);
    // The parent's change is now the latest one above the leaf, so from here the two versions are
    // equal again.
    EXPECT_EQ(leaf.GetVersion(), other.GetVersion());
}

// The inverse a transform keeps is the one of its pose now, bit for bit, whatever changed above
// it since it was last worked out; children placed in world space under it land where asked.
TEST(TransformVersionTest, KeptInverseFollowsEveryChangeAboveIt) {
    WorldScope world;
    Transform& top = GameObject::Create("Top")->GetTransform();
    Transform& mid = GameObject::Create("Mid")->GetTransform();
    Transform& leaf = GameObject::Create("Leaf")->GetTransform();
    Transform& other = GameObject::Create("Other")->GetTransform();
    mid.SetParent(&top, false);
    leaf.SetParent(&mid, false);
    other.SetLocalPosition({0, 0, 9});
    // The changes add up on one hierarchy. The last one relies on the case before it, which put
    // the middle under the other transform; without that, moving the other would not touch the
    // middle.
    const struct {
        const char* what;
        void (*change)(Transform& top, Transform& mid, Transform& other);
    } cases[] = {
        {"nothing", [](Transform&, Transform&, Transform&) {}},
        {"the top moved", [](Transform& t, Transform&, Transform&) { t.SetLocalPosition({3, 1, -2}); }},
        {"the middle turned", [](Transform&, Transform& m, Transform&) { m.SetLocalRotation(EulerToQuat({0, 40, 10})); }},
        {"the top scaled", [](Transform& t, Transform&, Transform&) { t.SetLocalScale({2, 1, 0.5f}); }},
        {"the middle set in world space", [](Transform&, Transform& m, Transform&) { m.SetPosition({-4, 2, 7}); }},
        {"the middle moved under another", [](Transform&, Transform& m, Transform& o) { m.SetParent(&o, true); }},
        {"the other moved", [](Transform&, Transform&, Transform& o) { o.SetLocalPosition({1, 0, 2}); }},
    };
    for (const auto& c : cases) {
        (void)mid.WorldToLocal();  // kept before the change
        c.change(top, mid, other);
        // Worked out here from the present matrix as the reference. Comparing bits shows up an
        // inverse that is left over from before the change, even where the two would be nearly
        // equal.
        const mat4 inverse = glm::inverse(mid.LocalToWorld());
        EXPECT_TRUE(SameBits(mid.WorldToLocal(), inverse)) << c.what;
        // The first call may have worked the inverse out; this one asks for it with nothing
        // changed in between.
        EXPECT_TRUE(SameBits(mid.WorldToLocal(), inverse)) << c.what << ", asked again";
        leaf.SetPosition({5, 6, 7});
        // The way there and back goes through rounded products, so the world position is compared
        // with a tolerance. The local position is a single product with the inverse, so the check
        // below can ask for the same bits.
        EXPECT_NEAR(glm::distance(leaf.GetPosition(), vec3(5, 6, 7)), 0.f, 1e-4f) << c.what;
        EXPECT_TRUE(SameBits(leaf.GetLocalPosition(), vec3(inverse * vec4(5, 6, 7, 1)))) << c.what;
    }
}

// Scripts set a pose every frame whether it changed or not (a wall put at the gun's range, a
// figure scaled to its muscle): only a value it does not hold yet is a change.
TEST(TransformVersionTest, SettingWhatItHoldsBitForBitIsNoChange) {
    WorldScope world;
    TransformChanges& changes = world->GetTransformChanges();
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->GetTransform().SetParent(&parent->GetTransform());
    Transform& t = child->GetTransform();
    Transform& p = parent->GetTransform();
    t.SetLocalPosition({1, 0, 0});
    t.SetLocalRotation(EulerToQuat({0, 30, 0}));
    t.SetLocalScale(vec3(2));
    changes.Watch(t);
    std::vector<Transform*> taken;
    // Empties the list after the set-up, so that the count below starts from zero.
    changes.Take(taken);
    const std::uint64_t seen = t.GetVersion();
    const vec3 position = t.GetPosition();

    t.SetLocalPosition(t.GetLocalPosition());
    t.SetLocalRotation(EulerToQuat({0, 30, 0}));  // normalised as before: the same bits
    t.SetNormalizedLocalRotation(t.GetLocalRotation());
    t.SetLocalScale(vec3(2));
    // The same rule through the world-space setter of the parent: putting it where it already is
    // must not reach the child either.
    p.SetPosition(p.GetPosition());
    EXPECT_EQ(t.GetVersion(), seen);
    EXPECT_EQ(changes.GetCount(), 0u) << "nothing to sync";
    EXPECT_EQ(t.GetPosition(), position);

    // The first change is the finest one: 0 and -0 are equal under ==, but their sign bits differ,
    // so a comparison of values would miss it.
    const struct {
        const char* what;
        void (*set)(Transform&);
    } changesOfBits[] = {
        {"a zero of the other sign", [](Transform& x) { x.SetLocalPosition({1, -0.f, 0}); }},
        {"another rotation", [](Transform& x) { x.SetLocalRotation(EulerToQuat({0, 31, 0})); }},
        {"another scale", [](Transform& x) { x.SetLocalScale(vec3(2, 2, 3)); }},
    };
    for (const auto& change : changesOfBits) {
        const std::uint64_t before = t.GetVersion();
        change.set(t);
        EXPECT_GT(t.GetVersion(), before) << change.what;
        // Taken after each change, so the next one is listed because of itself and not because it
        // was still waiting.
        changes.Take(taken);
        EXPECT_EQ(taken, std::vector<Transform*>{&t}) << change.what;
    }
    p.SetLocalPosition({0, 1, 0});
    changes.Take(taken);
    EXPECT_EQ(taken, std::vector<Transform*>{&t}) << "an ancestor's change still counts";
    changes.Unwatch(t);
}

// A rig keeps its rotations normalised and writes a joint only when what it holds differs from
// the joint's, so what it sets must read back bit for bit, and must still count as a change.
TEST(TransformVersionTest, ANormalizedRotationIsStoredAsGivenAndCountsAsAChange) {
    WorldScope world;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->GetTransform().SetParent(&parent->GetTransform());
    child->GetTransform().SetLocalPosition({0, 0, 1});
    Transform& t = child->GetTransform();
    // Normalised before it is set, because the setter keeps the four numbers as they are and the
    // check after it asks for exactly the same ones.
    const quat unit = glm::normalize(EulerToQuat({10, 20, 30}));
    std::uint64_t seen = t.GetVersion();
    (void)t.LocalToWorld();  // clean, so the change has to mark it again
    t.SetNormalizedLocalRotation(unit);
    EXPECT_EQ(t.GetLocalRotation(), unit);
    EXPECT_GT(t.GetVersion(), seen);
    // The parent is not turned, so the world rotation is the local one, and the dot product of two
    // equal unit quaternions is 1.
    EXPECT_NEAR(glm::dot(t.GetRotation(), unit), 1.f, 1e-6f);

    testkit::ExpectError("needs a unit quaternion");
    // A quaternion of length 2 breaks the setter's rule. It is logged as an error, then scaled to
    // length 1, which makes it the identity.
    t.SetNormalizedLocalRotation(quat(2, 0, 0, 0));
    EXPECT_EQ(t.GetLocalRotation(), kIdentityRotation) << "the safe path normalises it";
}
}  // namespace

namespace {
TEST(TransformChangesTest, ListsWatchedTransformsOnceWhenTheyOrAnAncestorMoveOrChangeLayer) {
    WorldScope world;
    TransformChanges& changes = world->GetTransformChanges();
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    GameObject* other = GameObject::Create("O");
    child->GetTransform().SetParent(&parent->GetTransform());
    Transform& c = child->GetTransform();
    changes.Watch(c);
    changes.Watch(c);  // counted: two watchers
    std::vector<Transform*> taken;

    // Nobody watches this one, so its move must not appear next to the two moves of the watched
    // child.
    other->GetTransform().SetPosition({1, 0, 0});
    c.SetLocalPosition({1, 0, 0});
    c.SetLocalPosition({2, 0, 0});
    changes.Take(taken);
    EXPECT_EQ(taken, std::vector<Transform*>{&c}) << "watched only, once however often it moved";
    EXPECT_EQ(changes.GetCount(), 0u);

    parent->GetTransform().SetLocalScale(vec3(2));  // an ancestor moves, nothing reads the pose
    parent->GetTransform().SetLocalPosition({0, 5, 0});
    changes.Take(taken);
    ASSERT_EQ(taken, std::vector<Transform*>{&c});
    // The local (2, 0, 0) doubled by the parent's scale, then raised by 5.
    EXPECT_EQ(c.GetPosition(), vec3(4, 5, 0));

    // The second call sets the layer it already has. Only the first is a change, and the list has
    // the child once.
    child->SetLayer(3);
    child->SetLayer(3);
    changes.Take(taken);
    EXPECT_EQ(taken.size(), 1u) << "a new layer lists it too, an unchanged one does not";
    changes.Take(taken);
    EXPECT_TRUE(taken.empty());

    // Two calls to Watch need two to Unwatch. After this first one a watcher remains, so the next
    // move is still listed.
    changes.Unwatch(c);
    c.SetLocalPosition({3, 0, 0});
    EXPECT_EQ(changes.GetCount(), 1u) << "still watched once";
    // The move before this is still waiting on the list; the last Unwatch has to remove it too, or
    // the list would hold a transform that nobody watches.
    changes.Unwatch(c);
    EXPECT_EQ(changes.GetCount(), 0u) << "no watcher left: off the list";
    c.SetLocalPosition({4, 0, 0});
    EXPECT_EQ(changes.GetCount(), 0u);

    changes.Watch(c);
    c.SetLocalPosition({5, 0, 0});
    // Destroyed while it is watched and waiting on the list. The reference to its transform
    // dangles from here on, so there is no Unwatch after this.
    world->DestroyNow(child);
    EXPECT_EQ(changes.GetCount(), 0u) << "a destroyed transform leaves the list";
}

// The dirty flag stops the walk down the hierarchy, so a pose left dirty between takes would hide
// every later move of an ancestor: each move of a grandparent, frame after frame, must list the
// watched grandchild again and give it the new world matrix, even when nothing else reads a pose.
TEST(TransformChangesTest, AGrandchildIsListedAndRecomputedOnEveryMoveOfAnAncestor) {
    WorldScope world;
    TransformChanges& changes = world->GetTransformChanges();
    GameObject* root = GameObject::Create("Root");
    GameObject* middle = GameObject::Create("Middle");
    GameObject* leaf = GameObject::Create("Leaf");
    middle->GetTransform().SetParent(&root->GetTransform());
    leaf->GetTransform().SetParent(&middle->GetTransform());
    leaf->GetTransform().SetLocalPosition({0, 0, 1});
    Transform& t = leaf->GetTransform();
    changes.Watch(t);
    std::vector<Transform*> taken;
    for (int frame = 1; frame <= 3; ++frame) {
        // Moves the grandparent to a new place in each frame, because a position it already holds
        // would not be a change.
        root->GetTransform().SetLocalPosition({static_cast<float>(frame), 0, 0});
        changes.Take(taken);
        ASSERT_EQ(taken, std::vector<Transform*>{&t}) << "frame " << frame;
        // The fourth column of the matrix is the translation: x comes from the root, z from the
        // leaf's own offset of 1.
        EXPECT_EQ(vec3(t.LocalToWorld()[3]), vec3(frame, 0, 1)) << "frame " << frame;
    }
    middle->GetTransform().SetLocalEulerAngles({0, 90, 0});  // a turn in the middle swings the leaf
    changes.Take(taken);
    ASSERT_EQ(taken.size(), 1u);
    const vec3 swung = t.GetPosition();
    // The root stands at x = 3 since the last frame. The turn swings the leaf's offset of 1 from z
    // to x, which gives 4 and 0.
    EXPECT_NEAR(swung.x, 4.f, 1e-5f);
    EXPECT_NEAR(swung.z, 0.f, 1e-5f);

    // Moving the leaf under a new parent is a change too.
    GameObject* other = GameObject::Create("Other");
    other->GetTransform().SetPosition({0, 7, 0});
    // With false the leaf keeps its local pose and not its place in the world: (0, 0, 1) under a
    // parent at (0, 7, 0) is (0, 7, 1).
    t.SetParent(&other->GetTransform(), false);
    changes.Take(taken);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(t.GetPosition(), vec3(0, 7, 1));
    root->GetTransform().SetLocalPosition({9, 9, 9});
    EXPECT_EQ(changes.GetCount(), 0u) << "its old ancestors no longer move it";
}
}  // namespace

namespace {
// A system that counts its BeginFrame calls in an int owned by the test, and can run a piece of
// the test's code in the middle of the phase. Both are optional and are skipped while unset.
struct CountingSystem : EngineSystem {
    int order = 0;
    int* begins = nullptr;
    std::function<void()> onBegin;
    explicit CountingSystem(int o = 0) : order(o) {}
    int GetOrder() const override { return order; }
    void BeginFrame() override {
        if (begins) ++*begins;
        if (onBegin) onBegin();
    }
};
// Has no constructor arguments, so the world can make it when it is first asked for. Its order of
// -10 puts it before the system of order 10.
struct EarlySystem : CountingSystem {
    EarlySystem() : CountingSystem(-10) {}
};

TEST(EngineSystemTest, ASystemMadeDuringAPhaseDoesNotMakeAnotherRunTwice) {
    WorldScope world;
    int lateBegins = 0;
    auto& late = world->AddSystem<CountingSystem>(10);
    late.begins = &lateBegins;
    // The new system takes a place ahead of the one running now and pushes it back by one. A walk
    // by plain index would then meet the running system again, and the count would be 2 after one
    // frame.
    late.onBegin = [&world] { world->GetSystem<EarlySystem>(); };  // sorts before the running one
    world->RunFrame(0.02f);
    EXPECT_EQ(lateBegins, 1);
    // By now the early system exists and asking for it makes nothing new, so this frame adds one
    // call like any other.
    world->RunFrame(0.02f);
    EXPECT_EQ(lateBegins, 2);
}
}  // namespace

// A world's statics: one of each type per world, and they go in the reverse order of their
// making, so one made inside another's constructor (which that one may use until it goes) is
// still there when the other's destructor runs.
namespace {
std::vector<std::string> g_StaticsGone;  // outlives the worlds, unlike the Journal
struct InnerStatics {
    ~InnerStatics() { g_StaticsGone.push_back("inner gone"); }
    int value = 7;
};
struct OuterStatics {
    // Asks the current world, so the inner one is made and finished while this constructor is
    // still running, and lands in whichever world is current at that moment.
    OuterStatics() : inner(&World::Current().Statics<InnerStatics>()) {}
    // Reads through the pointer, so the 7 in the text is the proof that the inner one still lives
    // at this point.
    ~OuterStatics() { g_StaticsGone.push_back("outer gone, inner " + std::to_string(inner->value)); }
    InnerStatics* inner;
};
struct CountedStatics {
    int calls = 0;
};

TEST(WorldStaticsTest, OnePerTypeAndWorldGoneInReverseOrderOfMaking) {
    // The list is global and outlives the test, so lines from an earlier run in the same process
    // have to go first.
    g_StaticsGone.clear();
    {
        // The order of these two matters. The outer statics look up the current world, which is
        // the one made last; the other way round, the inner statics would be made in the wrong
        // world.
        engine::World second;
        engine::World first;  // made last: the current world
        ++first.Statics<CountedStatics>().calls;
        ++first.Statics<CountedStatics>().calls;
        EXPECT_EQ(first.Statics<CountedStatics>().calls, 2);
        EXPECT_EQ(second.Statics<CountedStatics>().calls, 0) << "each world has its own";
        // The outer one is asked for first, and the inner one comes into being through its
        // constructor. The next line then has to find that same object and not make a second.
        first.Statics<OuterStatics>();
        EXPECT_EQ(&first.Statics<InnerStatics>(), first.Statics<OuterStatics>().inner) << "made once, kept";
    }
    // Checked after the block, because the statics go with their worlds. The counted ones write no
    // line, so two lines are all there can be.
    EXPECT_EQ(g_StaticsGone, (std::vector<std::string>{"outer gone, inner 7", "inner gone"}));
}

}  // namespace
