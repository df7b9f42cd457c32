/*
 * Runs coroutine routines on a host component and checks when they start, resume, end and release
 * their frames. The host's routines and its update callbacks write frame-stamped lines to one
 * shared journal, so a test can compare the exact order in which things ran. A live-instance
 * counter held as a local inside many of the routines shows whether their frames still exist. The
 * fixture leaves each test at the end of frame 1 with an empty journal; from there a test starts a
 * routine, steps the world and takes the lines. Taking empties the journal, so each comparison
 * covers only what ran since the last one.
 */
#include <gtest/gtest.h>

#include "Journal.h"
#include "TestWorld.h"
#include "engine/core/Register.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"

using namespace engine;
using testkit::Journal;

namespace {

/// Counts live instances, so tests see that a stopped routine's frame (and its locals) is freed.
struct Guard {
    static int& Alive() {
        static int n = 0;
        return n;
    }
    Guard() { ++Alive(); }
    ~Guard() { --Alive(); }
    // An implicit copy would skip the increment but still run the decrement, leaving the count too
    // low.
    Guard(const Guard&) = delete;
};

// The frame number is read when the line is logged, so a routine resumed in frame 2 gives
// "resumed@2" even if it began in frame 1.
std::string Stamp(const std::string& what) { return what + "@" + std::to_string(Time::FrameCount()); }

}  // namespace

class RoutineHost : public Behaviour {
    RS_CLASS(RoutineHost, Behaviour)
public:
    // One-shot request: the next Update starts a routine with this wait and sets the field back to
    // None, so later frames start nothing.
    WaitKind startInUpdate = WaitKind::None;
    void Update() override {
        Journal::Add(Stamp("Update"));
        if (startInUpdate != WaitKind::None) {
            StartRoutine(Waits(startInUpdate));
            startInUpdate = WaitKind::None;
        }
    }
    void LateUpdate() override { Journal::Add(Stamp("LateUpdate")); }
    void FixedUpdate() override { Journal::Add(Stamp("FixedUpdate")); }

    // The guard lives in the coroutine frame, so it counts from the first line until the body
    // finishes or the suspended frame is destroyed. A kind without a case, such as None, logs both
    // lines without waiting.
    Routine Waits(WaitKind kind, double seconds = 0) {
        Guard guard;
        Journal::Add(Stamp("begin"));
        switch (kind) {
            case WaitKind::NextFrame: co_await Wait::NextFrame(); break;
            case WaitKind::EndOfFrame: co_await Wait::EndOfFrame(); break;
            case WaitKind::FixedStep: co_await Wait::FixedStep(); break;
            case WaitKind::Seconds: co_await Wait::Seconds(seconds); break;
            case WaitKind::SecondsRealtime: co_await Wait::SecondsRealtime(seconds); break;
            default: break;
        }
        Journal::Add(Stamp("resumed"));
    }

    // With 2 frames, a child begun in frame 1 ends in frame 3; with 0 it ends without suspending
    // at all.
    Routine Child(int frames) {
        Journal::Add(Stamp("child begin"));
        for (int i = 0; i < frames; ++i) co_await Wait::NextFrame();
        Journal::Add(Stamp("child end"));
    }

    Routine Parent(int childFrames) {
        Guard guard;
        Journal::Add(Stamp("parent begin"));
        co_await Child(childFrames);
        Journal::Add(Stamp("parent after child"));
        co_await Wait::NextFrame();
        Journal::Add(Stamp("parent end"));
    }

    // The loop has no exit, so this guard goes away only when the frame is destroyed from outside.
    Routine Forever() {
        Guard guard;
        for (;;) {
            co_await Wait::NextFrame();
            Journal::Add(Stamp("tick"));
        }
    }

    // Keeps two guards alive while it runs, its own and the one in Forever, so a count of 0 proves
    // that both levels were freed.
    Routine NestedForever() {
        Guard guard;
        co_await Forever();
        Journal::Add("never");
    }

    // The frame holds a reference, so the caller's counter must outlive the routine. The co_return
    // is what makes this body a coroutine, as it awaits nothing.
    Routine Instant(int& count) {
        ++count;
        co_return;
    }

    /// Awaits `n` children that end at once, then waits a frame.
    Routine ManyInstantChildren(int n, int& count) {
        for (int i = 0; i < n; ++i) co_await Instant(count);
        Journal::Add(Stamp("children done"));
        co_await Wait::NextFrame();
        Journal::Add(Stamp("after"));
    }

    Routine WaitFor(RoutineHandle other) {
        co_await other;
        Journal::Add(Stamp("other finished"));
    }

    // Switches its own host off while the body is still executing, so the code up to the next
    // co_await must still run on a valid frame.
    Routine DeactivatesItself() {
        Guard guard;
        GetGameObject().SetActive(false);
        Journal::Add("runs to its next wait");
        co_await Wait::NextFrame();
        Journal::Add("never");
    }

    // Waiting first makes the exception surface during a later step instead of inside
    // StartRoutine.
    Routine Throws() {
        co_await Wait::NextFrame();
        throw std::runtime_error("routine failed");
    }

    Routine ParentOfThrower() {
        co_await Throws();
        Journal::Add("never");
    }
};

RS_REGISTER(RoutineHost, "RoutineHost") {}

namespace {

using Lines = std::vector<std::string>;

class RoutineTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The counter is static and outlives a test, so it is reset here to keep one test's
        // leftovers from failing the next.
        Guard::Alive() = 0;
        go = MakeObject("Host");
        host = go->AddComponent<RoutineHost>();
        Step();  // frame 1: Start has run
        Journal::Take();
    }
    void TearDown() override {
        // The world has to go first: routines still waiting at the end of a test are freed with
        // it, and only then must the count be 0.
        TestWorld::TearDown();
        EXPECT_EQ(Guard::Alive(), 0) << "a routine frame leaked";
    }
    GameObject* go = nullptr;
    RoutineHost* host = nullptr;
};

TEST_F(RoutineTest, StartRunsSynchronouslyToTheFirstWait) {
    host->StartRoutine(host->Waits(WaitKind::NextFrame));
    EXPECT_EQ(Journal::Take(), (Lines{"begin@1"}));
    EXPECT_EQ(Guard::Alive(), 1);
}

struct WaitCase {
    WaitKind kind;
    double seconds;
    Lines frame2;  // what frame 2 logs after the routine started at the end of frame 1
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesAtItsPointOfTheFrame) {
    const WaitCase& c = GetParam();
    host->StartRoutine(host->Waits(c.kind, c.seconds));
    // Drops the "begin@1" line, so the expected lines hold frame 2 alone.
    Journal::Take();
    Step();
    EXPECT_EQ(Journal::Take(), c.frame2);
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest,
                         ::testing::Values(
                             // after the next frame's Update
                             WaitCase{WaitKind::NextFrame, 0, {"FixedUpdate@2", "Update@2", "resumed@2", "LateUpdate@2"}},
                             // after the next physics step
                             WaitCase{WaitKind::FixedStep, 0, {"FixedUpdate@2", "resumed@2", "Update@2", "LateUpdate@2"}},
                             // at the end of the next frame (the routine started after frame 1's end)
                             WaitCase{WaitKind::EndOfFrame, 0, {"FixedUpdate@2", "Update@2", "LateUpdate@2", "resumed@2"}},
                             // zero seconds still waits for a later frame
                             WaitCase{WaitKind::Seconds, 0, {"FixedUpdate@2", "Update@2", "resumed@2", "LateUpdate@2"}}));

// An end-of-frame wait begun in Update of frame 2 resumes in that same frame, because its end is
// still to come. A next-frame wait begun in Update of frame 3 must skip the rest of frame 3 and
// resume in frame 4.
TEST_F(RoutineTest, WaitsStartedDuringUpdateCountFromThatFrame) {
    host->startInUpdate = WaitKind::EndOfFrame;
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"FixedUpdate@2", "Update@2", "begin@2", "LateUpdate@2", "resumed@2"}));
    host->startInUpdate = WaitKind::NextFrame;
    Step(2);
    EXPECT_EQ(Journal::Take(), (Lines{"FixedUpdate@3", "Update@3", "begin@3", "LateUpdate@3", "FixedUpdate@4", "Update@4",
                                      "resumed@4", "LateUpdate@4"}));
}

TEST_F(RoutineTest, SecondsResumeOnTheFirstFrameAtOrPastTheTime) {
    host->StartRoutine(host->Waits(WaitKind::Seconds, 0.1));  // started at t = 0.02
    Journal::Take();
    Step(4);  // t = 0.10: not yet (needs 0.12)
    for (auto& l : Journal::Take()) EXPECT_EQ(l.find("resumed"), std::string::npos) << l;
    Step();   // t = 0.12
    EXPECT_NE(Journal::Take(), Lines{});
    EXPECT_EQ(Guard::Alive(), 0);
}

// At scale 0 the scaled wait can't progress however many frames pass. Back at scale 1, three steps
// of 0.02 add 0.06, enough for the 0.05 it needs.
TEST_F(RoutineTest, ScaledSecondsWaitForScaledTimeButRealtimeDoesNot) {
    Time::SetTimeScale(0);
    host->StartRoutine(host->Waits(WaitKind::Seconds, 0.05));
    host->StartRoutine(host->Waits(WaitKind::SecondsRealtime, 0.05));
    Step(3);
    EXPECT_EQ(Guard::Alive(), 1);  // the realtime one is done, the scaled one waits
    Time::SetTimeScale(1);
    Step(3);
    EXPECT_EQ(Guard::Alive(), 0);
}

// The child's two waits end in frame 3, and the parent goes on right there, before LateUpdate. The
// parent's own wait then counts from frame 3 and ends in frame 4.
TEST_F(RoutineTest, NestedRoutineRunsNowAndTheParentResumesTheFrameItEnds) {
    host->StartRoutine(host->Parent(2));
    EXPECT_EQ(Journal::Take(), (Lines{"parent begin@1", "child begin@1"}));
    Step(2);
    const Lines expected{"FixedUpdate@2", "Update@2", "LateUpdate@2", "FixedUpdate@3", "Update@3", "child end@3",
                         "parent after child@3", "LateUpdate@3"};
    EXPECT_EQ(Journal::Take(), expected);
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"FixedUpdate@4", "Update@4", "parent end@4", "LateUpdate@4"}));
}

TEST_F(RoutineTest, AChildThatNeverWaitsLetsTheParentGoOnAtOnce) {
    host->StartRoutine(host->Parent(0));
    EXPECT_EQ(Journal::Take(), (Lines{"parent begin@1", "child begin@1", "child end@1", "parent after child@1"}));
}

// Control passes between parent and child through the scheduler, not by one coroutine calling the
// next: a long run of children that end at once must not pile up stack (it would overflow here,
// at a million, in a debug build or in WebAssembly without tail calls).
TEST_F(RoutineTest, ChildrenEndingInARowKeepTheStackFlat) {
    int count = 0;
    host->StartRoutine(host->ManyInstantChildren(1000000, count));
    EXPECT_EQ(count, 1000000);
    EXPECT_EQ(Journal::Take(), (Lines{"children done@1"}));
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"FixedUpdate@2", "Update@2", "after@2", "LateUpdate@2"}));
}

TEST_F(RoutineTest, WaitingForAnotherRoutineResumesWhenItEnds) {
    RoutineHandle child = host->StartRoutine(host->Child(2));
    host->StartRoutine(host->WaitFor(child));
    Step(2);
    const auto lines = Journal::Take();
    // The assert stops the test before a missing line could be dereferenced. Frame 3's LateUpdate
    // is logged after the child ends, so a next entry exists, and it must be the waiter's line.
    auto end = std::find(lines.begin(), lines.end(), "child end@3");
    ASSERT_NE(end, lines.end());
    EXPECT_EQ(*(end + 1), "other finished@3");
    // Waiting for a routine that already ended goes straight on.
    host->StartRoutine(host->WaitFor(child));
    EXPECT_EQ(Journal::Take(), (Lines{"other finished@3"}));
}

TEST_F(RoutineTest, StopEndsTheRoutineAndFreesItsNestedFrames) {
    RoutineHandle h = host->StartRoutine(host->NestedForever());
    Step(2);
    EXPECT_EQ(Guard::Alive(), 2);
    EXPECT_TRUE(h.IsRunning());
    // Only the outer handle is stopped, yet both guards must be gone at once, without another
    // step.
    host->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Guard::Alive(), 0);
    Journal::Take();
    Step();
    for (auto& l : Journal::Take()) EXPECT_EQ(l.find("tick"), std::string::npos);
}

enum class Ending { DestroyObject, DestroyComponent, Deactivate, DeactivateParent, UnloadScene };

class RoutineEndTest : public RoutineTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RoutineEndTest, EndsWithItsHostAndNeverRunsTheRest) {
    GameObject* parent = nullptr;
    Scene* scene = nullptr;
    if (GetParam() == Ending::DeactivateParent) {
        parent = MakeObject("Parent");
        go->GetTransform().SetParent(&parent->GetTransform());
    }
    // This case needs a host in a scene of its own, so the fixture's object and component pointers
    // are replaced by new ones there.
    if (GetParam() == Ending::UnloadScene) {
        scene = World().GetScenes().CreateScene("Doomed");
        World().GetScenes().SetActive(scene);
        go = MakeObject("InDoomed");
        host = go->AddComponent<RoutineHost>();
    }
    RoutineHandle h = host->StartRoutine(host->NestedForever());
    // The raw pointer may dangle after the ending, so the reference is what tells below whether
    // the object still exists.
    Ref<GameObject> hostObject(go);
    Step();
    switch (GetParam()) {
        case Ending::DestroyObject: DestroyNow(go); break;
        case Ending::DestroyComponent: DestroyNow(host); break;
        case Ending::Deactivate: go->SetActive(false); break;
        case Ending::DeactivateParent: parent->SetActive(false); break;
        case Ending::UnloadScene: World().GetScenes().UnloadAsync(scene); break;
    }
    Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Guard::Alive(), 0);
    Journal::Take();
    // Switching the host or its parent back on must not revive the routine: deactivation ends it
    // and doesn't just pause it.
    if (hostObject) hostObject->SetActive(true);
    if (parent) parent->SetActive(true);
    Step(2);
    for (auto& l : Journal::Take()) EXPECT_EQ(l.find("tick"), std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(Endings, RoutineEndTest,
                         ::testing::Values(Ending::DestroyObject, Ending::DestroyComponent, Ending::Deactivate,
                                           Ending::DeactivateParent, Ending::UnloadScene));

TEST_F(RoutineTest, ARoutineThatDeactivatesItsHostRunsToItsNextWaitOnly) {
    host->StartRoutine(host->DeactivatesItself());
    EXPECT_EQ(Journal::Take(), (Lines{"runs to its next wait"}));
    // No step has run yet, so the frame was already freed when the routine reached its wait.
    EXPECT_EQ(Guard::Alive(), 0);
    go->SetActive(true);
    Step(2);
    for (auto& l : Journal::Take()) EXPECT_NE(l, "never");
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFailsWithAnError) {
    // The expected text contains "Host", the name the fixture gave the object.
    ExpectError("routine could not start because Host is inactive", 1);
    go->SetActive(false);
    RoutineHandle h = host->StartRoutine(host->Forever());
    EXPECT_FALSE(h);
    EXPECT_TRUE(m_Log.Contains("routine could not start because Host is inactive"));
}

TEST_F(RoutineTest, AnExceptionEndsTheWholeChainAndIsLogged) {
    ExpectError("routine failed", 1);
    RoutineHandle h = host->StartRoutine(host->ParentOfThrower());
    Step();
    EXPECT_FALSE(h.IsRunning());
    // Exactly one entry is allowed: the exception passes through the child and its parent but is
    // logged once.
    ASSERT_EQ(m_Log.Messages(LogKind::Exception), (Lines{"routine failed"}));
    for (auto& l : Journal::Take()) EXPECT_NE(l, "never");
}

TEST_F(RoutineTest, TearingTheWorldDownFreesRunningRoutines) {
    host->StartRoutine(host->NestedForever());
    host->StartRoutine(host->Waits(WaitKind::Seconds, 100));
    // Two guards come from the nested pair and one from the timed wait, which is still far from
    // its 100 seconds.
    EXPECT_EQ(Guard::Alive(), 3);
    // TearDown checks that nothing is left.
}

}  // namespace
