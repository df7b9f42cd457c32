/*
 * Drives the input system with scripted or queued events, advances the world by whole frames and
 * checks what comes out. A script spreads its events over frames, and a Step takes up those due,
 * updates fingers and keys and calls the listeners. Tests that count notifications therefore
 * create their Recorder before the first Step and compare its lists afterwards, while others read
 * the finger and key state between steps. The last test leaves input aside and checks how a
 * Notification copes with listeners that change the list or throw during a call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// Holds copies of the first finger's values taken during the notification, because the finger has
// moved on or is gone by the time a test looks at them.
struct GestureFrame {
    std::uint64_t frame;
    std::size_t fingers;
    vec2 screenDelta, scaledDelta, position;
};

/// Records every notification of the input system, with the frame it arrived in.
struct Recorder {
    std::vector<GestureFrame> gestures;
    std::vector<vec2> ups, downs;
    std::vector<TapGesture> taps;
    // The listeners capture this, so a recorder must not be copied or moved and has to live for as
    // long as frames are stepped.
    Recorder() {
        Input::OnGesture().Add([this](const FingerList& f) {
            gestures.push_back({Time::FrameCount(), f.size(), f[0]->GetScreenDelta(), f[0]->GetScaledDelta(), f[0]->GetScreenPosition()});
        });
        Input::OnFingerUp().Add([this](const Finger& f) { ups.push_back(f.GetScreenPosition()); });
        Input::OnFingerDown().Add([this](const Finger& f) { downs.push_back(f.GetScreenPosition()); });
        Input::OnTap().Add([this](const TapGesture& t) { taps.push_back(t); });
    }
};

struct ScreenCase {
    int width, height;
    // Weighs width against height: 0 scales by width alone, 1 by height alone, and 0.5 takes the
    // geometric mean of both. For 1536 x 2048 these give 0.703, 0.9375 and 0.812.
    float match;
    float expectedScale;  // reference pixels per screen pixel
};

class SwipeTest : public testkit::TestWorld, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(SwipeTest, OneGesturePerFrameWithScreenAndScaledMovementThenOneFingerUp) {
    const ScreenCase c = GetParam();
    Screen::SetSize(c.width, c.height);
    Input::System().SetReferenceResolution({1080, 1920}, c.match);
    Recorder rec;
    const vec2 from(100, 300), to(400, 250);
    const int moves = 5;
    Input::Script().Swipe(0, from, to, moves);
    // With 5 moves this is 9 steps: 6 gesture frames and the up frame, with the rest left over so
    // that a stray late notification would spoil the counts.
    Step(moves + 4);

    // The down frame (no movement yet), then one frame per move; the up frame has no gesture.
    ASSERT_EQ(rec.gestures.size(), static_cast<std::size_t>(moves + 1));
    // (300, -50) over 5 moves is (60, -10) a frame; on the 540 x 960 screen, with scale 2, the
    // scaled movement is (120, -20).
    const vec2 step = (to - from) / static_cast<float>(moves);
    for (std::size_t i = 0; i < rec.gestures.size(); ++i) {
        const GestureFrame& g = rec.gestures[i];
        // Relies on the frame count being 1 during the first Step of a test.
        EXPECT_EQ(g.frame, i + 1) << "one notification per frame, on consecutive frames";
        EXPECT_EQ(g.fingers, 1u);
        const vec2 want = i == 0 ? vec2(0) : step;
        EXPECT_NEAR(g.screenDelta.x, want.x, 1e-3f) << "frame " << i;
        EXPECT_NEAR(g.screenDelta.y, want.y, 1e-3f) << "frame " << i;
        EXPECT_NEAR(g.scaledDelta.x, want.x * c.expectedScale, 1e-3f) << "frame " << i;
        EXPECT_NEAR(g.scaledDelta.y, want.y * c.expectedScale, 1e-3f) << "frame " << i;
    }
    ASSERT_EQ(rec.ups.size(), 1u);
    EXPECT_NEAR(rec.ups[0].x, to.x, 1e-3f);
    EXPECT_EQ(Input::GetFingerCount(), 0);
    EXPECT_TRUE(Input::Script().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Screens, SwipeTest,
                         ::testing::Values(ScreenCase{1080, 1920, 0, 1.f}, ScreenCase{540, 960, 0, 2.f},
                                           ScreenCase{720, 1280, 1, 1.5f},
                                           // a tablet: 1536 wide is 1.4222 references wide, 2048 high 1.0667
                                           ScreenCase{1536, 2048, 0, 1080.f / 1536.f}, ScreenCase{1536, 2048, 1, 1920.f / 2048.f},
                                           ScreenCase{1536, 2048, 0.5f, 1.f / std::sqrt((1536.f / 1080.f) * (2048.f / 1920.f))}));

class InputTest : public testkit::TestWorld {};

TEST_F(InputTest, FingerHeldStillReportsZeroMovementEveryFrame) {
    Recorder rec;
    Input::Script().Down(0, {200, 200});
    Step(6);
    ASSERT_EQ(rec.gestures.size(), 6u);
    for (const GestureFrame& g : rec.gestures) {
        EXPECT_EQ(g.screenDelta, vec2(0));
        EXPECT_EQ(g.scaledDelta, vec2(0));
    }
    const Finger* f = Input::GetFingers().at(0);
    // The age is 0 in the frame of the down, so six frames make five steps of 0.02 s.
    EXPECT_NEAR(f->GetAge(), 5 * 0.02f, 1e-5f);
    EXPECT_TRUE(rec.ups.empty());
    EXPECT_TRUE(rec.taps.empty()) << "a finger still down is no tap yet";
}

TEST_F(InputTest, FingersKeepTheirOrderAndTakeTheLowestFreeIndex) {
    // Wait ends a frame, so this is two downs, then an up, then a new down. The ids 7, 3 and 9
    // belong to the script; the indices checked below are handed out by the input system in order
    // of arrival.
    Input::Script().Down(7, {10, 10}).Down(3, {20, 20}).Wait().Up(7).Wait().Down(9, {30, 30});
    Step();
    ASSERT_EQ(Input::GetFingerCount(), 2);
    EXPECT_EQ(Input::GetFingers()[0]->GetIndex(), 0);
    EXPECT_EQ(Input::GetFingers()[1]->GetIndex(), 1);
    Step();
    // A lifted finger has already left the list when the Step that handled its up returns.
    ASSERT_EQ(Input::GetFingerCount(), 1);
    EXPECT_EQ(Input::GetFingers()[0]->GetIndex(), 1);
    Step();
    ASSERT_EQ(Input::GetFingerCount(), 2);
    EXPECT_EQ(Input::GetFingers()[0]->GetIndex(), 1) << "the older finger stays first";
    EXPECT_EQ(Input::GetFingers()[1]->GetIndex(), 0) << "the new finger reuses the freed index";
    EXPECT_EQ(Input::GetFingers()[1]->GetScreenPosition(), vec2(30, 30));
}

TEST_F(InputTest, DownAndUpInOneFrameIsADownAndAnUpWithoutAGesture) {
    Recorder rec;
    // The up brings its own position, 2 pixels from the down, which is still near enough for a
    // tap.
    Input::Script().Down(0, {50, 60}).Up(0, {52, 60});
    Step(2);
    EXPECT_EQ(rec.downs.size(), 1u);
    EXPECT_EQ(rec.ups.size(), 1u);
    EXPECT_TRUE(rec.gestures.empty());
    EXPECT_EQ(rec.taps.size(), 1u);
}

TEST_F(InputTest, UpOfAnUnknownFingerAndASecondDownAreHarmless) {
    Recorder rec;
    // Frame by frame: an up that matches nothing, a down with a zero gesture, the repeated down
    // with a gesture of (3, 0), the up without a gesture, and one empty frame.
    Input::Script().Up(4).Wait().Down(1, {5, 5}).Wait().Down(1, {8, 5}).Wait().Up(1);
    Step(5);
    EXPECT_EQ(rec.downs.size(), 1u) << "a repeated down moves the finger already there";
    EXPECT_EQ(rec.ups.size(), 1u);
    EXPECT_EQ(rec.gestures.size(), 2u);
    EXPECT_EQ(rec.gestures[1].screenDelta, vec2(3, 0));
}

TEST_F(InputTest, KeyWentDownOnlyInTheFrameItWentDown) {
    // Frame 1 presses S; frame 2 releases it and also presses and releases F1. The went-down and
    // went-up answers are kept apart from the held state, so F1 can have gone down without being
    // held.
    Input::Script().KeyDown(Key::S).Wait().KeyUp(Key::S).KeyDown(Key::F1).KeyUp(Key::F1);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::S));
    EXPECT_TRUE(Input::GetKey(Key::S));
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::S));
    EXPECT_TRUE(Input::GetKeyUp(Key::S));
    EXPECT_FALSE(Input::GetKey(Key::S));
    EXPECT_TRUE(Input::GetKeyDown(Key::F1)) << "down and up within one frame still went down";
    EXPECT_FALSE(Input::GetKey(Key::F1));
    // The script has run out, so this empty frame shows that both answers last a single frame.
    Step();
    EXPECT_FALSE(Input::GetKeyUp(Key::S));
    EXPECT_FALSE(Input::GetKeyDown(Key::F1));
}

TEST_F(InputTest, KeyNamesRoundTrip) {
    // Two keys sharing a name would fail here, since the lookup can return only one of them. Value
    // 0 is left out.
    for (std::size_t i = 1; i < kKeyCount; ++i) EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(i))), static_cast<Key>(i));
    EXPECT_EQ(KeyFromName("f1"), Key::F1);
    EXPECT_EQ(KeyFromName("NoSuchKey"), Key::Unknown);
}

struct TapCase {
    const char* name;
    // A plain function pointer, so the lambdas in the case list cannot capture anything.
    void (*script)(ScriptedInput&);
    int expectedFingers;  // 0: no tap
};

class TapTest : public testkit::TestWorld, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, TapsAreShortAndStill) {
    Recorder rec;
    GetParam().script(Input::Script());
    // 60 steps are 1.2 s, enough for the longest script, which lifts its finger after 30 waits
    // (0.6 s).
    Step(60);
    if (GetParam().expectedFingers == 0) {
        EXPECT_TRUE(rec.taps.empty());
    } else {
        // Several fingers make one tap that carries their number, not one tap each.
        ASSERT_EQ(rec.taps.size(), 1u);
        EXPECT_EQ(rec.taps[0].fingerCount, GetParam().expectedFingers);
    }
}

// The case names become part of the test names, so each must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapTest,
    ::testing::Values(
        TapCase{"OneFinger", [](ScriptedInput& s) { s.Tap({300, 300}); }, 1},
        TapCase{"ThreeFingersTogether",
                [](ScriptedInput& s) { s.Down(0, {100, 100}).Down(1, {200, 100}).Down(2, {300, 100}).Wait(3).Up(0).Up(1).Up(2); }, 3},
        TapCase{"ThreeFingersStaggered",
                [](ScriptedInput& s) {
                    // Downs in frames 1 to 3, ups in frames 4 to 6: the tap must count all three
                    // fingers although only one is left at the last up.
                    s.Down(0, {100, 100}).Wait().Down(1, {200, 100}).Wait().Down(2, {300, 100}).Wait().Up(0).Wait().Up(1).Wait().Up(2);
                },
                3},
        TapCase{"HeldTooLong", [](ScriptedInput& s) { s.Down(0, {100, 100}).Wait(30).Up(0); }, 0},
        TapCase{"TravelledTooFar", [](ScriptedInput& s) { s.Swipe(0, {100, 100}, {300, 100}, 3); }, 0}),
    [](const auto& tapCase) { return std::string(tapCase.param.name); });

TEST_F(InputTest, WindowEventsAndScriptsShareOnePath) {
    Recorder rec;
    InputEvent down;
    down.kind = InputEvent::Kind::FingerDown;
    down.source = static_cast<std::uint8_t>(FingerSource::Mouse);
    down.position = {10, 20};
    Input::System().QueueEvent(down);
    Input::Script().Down(0, {500, 500});
    Step();
    ASSERT_EQ(Input::GetFingerCount(), 2);
    EXPECT_EQ(Input::GetFingers()[0]->GetSource(), FingerSource::Mouse) << "window events come before the script's frame";
    EXPECT_EQ(Input::GetFingers()[1]->GetSource(), FingerSource::Script);
    InputEvent cancel;
    cancel.kind = InputEvent::Kind::CancelAll;
    // A single cancel ends the mouse finger and the scripted one alike, each with its own up
    // notification.
    Input::System().QueueEvent(cancel);
    Step();
    EXPECT_EQ(Input::GetFingerCount(), 0);
    EXPECT_EQ(rec.ups.size(), 2u) << "losing focus lets every finger go";
}

TEST_F(InputTest, FingersCapturedByAnOverlayStayOutOfTheGame) {
    Recorder rec;
    Input::System().SetPointerCapturedByOverlay(true);
    Input::Script().Down(0, {10, 10});
    Step();
    // Capture ends while the finger is still down, yet its move and up must stay unreported: what
    // counts is the state when the finger went down.
    Input::System().SetPointerCapturedByOverlay(false);
    Input::Script().Move(0, {40, 10}).Wait().Up(0);
    Step(3);
    EXPECT_TRUE(rec.gestures.empty());
    EXPECT_TRUE(rec.downs.empty());
    EXPECT_TRUE(rec.ups.empty());
    EXPECT_TRUE(rec.taps.empty());
    EXPECT_EQ(Input::GetFingerCount(), 0);
}

TEST_F(InputTest, FingersRememberWhetherTheyStartedOverTheUI) {
    Input::System().SetUIHitTest([](vec2 p) { return p.x < 100; });
    Input::Script().Down(0, {50, 10}).Down(1, {150, 10});
    Step();
    EXPECT_TRUE(Input::GetFingers()[0]->StartedOverUI());
    EXPECT_FALSE(Input::GetFingers()[1]->StartedOverUI());
}

TEST(NotificationTest, ListenersMayChangeTheListWhileItRuns) {
    testkit::ExpectError("listener fault", 2);  // once per call
    Notification<int> n;
    std::vector<std::string> calls;
    // Declared before the listeners because the first one captures both by reference; second gets
    // its value only after that listener is added, but before Invoke reads it.
    Notification<int>::ListenerId second = 0, self = 0;
    self = n.Add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        // The listener goes on using its captures after removing itself, so the notification has
        // to keep a running listener alive until it returns.
        n.Remove(self);
        n.Remove(second);
        // Added during the first call, this one first runs in the second call, after the older
        // listeners.
        n.Add([&](int w) { calls.push_back("added" + std::to_string(w)); });
    });
    second = n.Add([&](int) { calls.push_back("second"); });
    // The exception must be reported without stopping the call, or "last1" and "last2" would be
    // missing.
    n.Add([&](int) { throw std::runtime_error("listener fault"); });
    n.Add([&](int v) { calls.push_back("last" + std::to_string(v)); });
    n.Invoke(1);
    n.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "last1", "last2", "added2"}));
    // Left are the throwing listener, "last" and one "added"; the first listener ran only once, so
    // it added only one.
    EXPECT_EQ(n.Count(), 3u);
}

}  // namespace
