// Input scripts (--input) and recordings (--record-input): the file format, and plays that reach
// the game exactly as the window's own events do.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include <SDL2/SDL.h>

#include "TestWorld.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderWindowFixture.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/spline/FollowerDragSteering.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/SplinePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// --- the format --------------------------------------------------------------------------------

struct BadLine {
    const char* text;  // the second line of the script, after a good first line
    // Only a part of the expected message, so the wording around it may change.
    const char* problem;
};

class MalformedLineTest : public ::testing::TestWithParam<BadLine> {};

// The good first line is at frame 5, which gives the bad line its number, 2, and makes an earlier
// frame an error. A prefix match checks that file and line open the message.
TEST_P(MalformedLineTest, IsAnErrorNamingFileAndLine) {
    const std::string text = std::string("{\"frame\": 5, \"kind\": \"down\", \"finger\": 0, \"x\": 1, \"y\": 2}\n") + GetParam().text + "\n";
    InputScript script;
    std::string error;
    ASSERT_FALSE(InputScript::Parse(text, "play.jsonl", script, error));
    EXPECT_EQ(error.rfind("play.jsonl:2: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
}

// Frame 0 expects the range message although it also comes before frame 5, so the range is checked
// ahead of the order. The size line is valid in itself and fails only because another line
// precedes it.
INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedLineTest,
    ::testing::Values(BadLine{"{\"frame\": 6, \"kind\": \"down\"", "not a JSON line"}, BadLine{"[6, \"down\"]", "each line is one JSON object"},
                      BadLine{"{\"frame\": 6, \"kind\": \"tap\", \"finger\": 0, \"x\": 1, \"y\": 2}", "\"kind\" is one of down, move, up"},
                      BadLine{"{\"kind\": \"up\", \"finger\": 0}", "no \"frame\""},
                      BadLine{"{\"frame\": 0, \"kind\": \"up\", \"finger\": 0}", "whole number from 1"},
                      BadLine{"{\"frame\": 6.5, \"kind\": \"up\", \"finger\": 0}", "whole number from 1"},
                      BadLine{"{\"frame\": 4, \"kind\": \"up\", \"finger\": 0}", "frame 4 comes after frame 5"},
                      BadLine{"{\"frame\": 6, \"kind\": \"move\", \"x\": 1, \"y\": 2}", "no \"finger\""},
                      BadLine{"{\"frame\": 6, \"kind\": \"move\", \"finger\": -1, \"x\": 1, \"y\": 2}", "\"finger\" is a whole number from 0"},
                      BadLine{"{\"frame\": 6, \"kind\": \"move\", \"finger\": 0, \"x\": 1}", "needs \"x\" and \"y\""},
                      BadLine{"{\"frame\": 6, \"kind\": \"move\", \"finger\": 0, \"x\": \"1\", \"y\": 2}", "\"x\" is a number of pixels"},
                      BadLine{"{\"frame\": 6, \"kind\": \"key-down\"}", "no \"key\""},
                      BadLine{"{\"frame\": 6, \"kind\": \"key-down\", \"key\": \"Hyper\"}", "\"key\" names a key"},
                      BadLine{"{\"frame\": 6, \"kind\": \"key-up\", \"key\": \"A\", \"x\": 1}", "a key line has \"key\""},
                      BadLine{"{\"frame\": 6, \"kind\": \"up\", \"finger\": 0, \"key\": \"A\"}", "a finger line has"},
                      BadLine{"{\"frame\": 6, \"kind\": \"up\", \"finger\": 0, \"fingers\": 2}", "unknown key \"fingers\""},
                      BadLine{"{\"size\": [540, 960]}", "the size line comes first"}));

TEST(InputScriptFormatTest, SizeLinesMustGiveAPositiveWidthAndHeight) {
    for (const char* line : {"{\"size\": [540]}", "{\"size\": [0, 960]}", "{\"size\": [540, \"960\"]}", "{\"size\": [540, 960], \"frame\": 1}"}) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::Parse(line, "s.jsonl", script, error)) << line;
        EXPECT_EQ(error.rfind("s.jsonl:1: a size line is", 0), 0u) << error;
    }
}

// Writes events out and parses them back. Two events share frame 3, as equal frames are allowed
// and only going back is an error.
TEST(InputScriptFormatTest, ReadsWhatItWritesWithBlankLinesAndWindowsLineEnds) {
    std::vector<InputScriptEvent> events(4);
    events[0] = {3, InputEvent::Kind::FingerDown, 1, true, {270, 700.25f}, Key::Unknown};
    // 0.1f has no short exact form, so this checks that enough digits are written to get the same
    // float back. The negative y shows that positions outside the screen are accepted.
    events[1] = {3, InputEvent::Kind::FingerMove, 1, true, {0.1f, -4}, Key::Unknown};
    // An up may come without a position. The flag has to survive the trip, and the position is
    // then not compared.
    events[2] = {9, InputEvent::Kind::FingerUp, 1, false, {0, 0}, Key::Unknown};
    events[3] = {12, InputEvent::Kind::KeyDown, 0, false, {0, 0}, Key::Space};
    // The blank lines, one of them holding only spaces, are skipped between the size line and the
    // events.
    std::string text = InputScript::SizeLine({540, 960}) + "\r\n\n   \n";
    for (const InputScriptEvent& e : events) text += InputScript::EventLine(e) + "\r\n";

    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(text, "t.jsonl", script, error)) << error << "\n" << text;
    EXPECT_TRUE(script.HasSize());
    EXPECT_EQ(script.GetSize(), vec2(540, 960));
    ASSERT_EQ(script.GetEvents().size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const InputScriptEvent& got = script.GetEvents()[i];
        EXPECT_EQ(got.frame, events[i].frame) << i;
        EXPECT_EQ(got.kind, events[i].kind) << i;
        EXPECT_EQ(got.hasPosition, events[i].hasPosition) << i;
        if (got.hasPosition) {
            EXPECT_EQ(got.position, events[i].position) << i << " (floats read back exactly)";
        }
        EXPECT_EQ(got.key, events[i].key) << i;
    }
    // Whole numbers are written without a decimal point, and the line carries no line end of its
    // own.
    EXPECT_EQ(InputScript::EventLine(events[0]), R"({"frame": 3, "kind": "down", "finger": 1, "x": 270, "y": 700.25})");
}

// A script may name any frame up to 2^63: a line for a frame far ahead waits for it without the
// frames before it taking memory (each once took a slot, so frame 10^11 asked for terabytes).
TEST(InputScriptScheduleTest, AFrameFarAheadTakesNoMemoryForTheFramesBeforeIt) {
    const std::string text = R"({"frame": 2, "kind": "down", "finger": 0, "x": 10, "y": 10})"
                             "\n"
                             R"({"frame": 100000000000, "kind": "key-down", "key": "A"})"
                             "\n"
                             R"({"frame": 9223372036854775807, "kind": "up", "finger": 0})";
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(text, "far.jsonl", script, error)) << error;
    ScriptedInput scripted;
    script.Schedule(scripted, {540, 960}, 1);
    // Counts frames up to the last event, not queued events. Each TakeFrame uses up one, so two
    // calls leave 2 less.
    EXPECT_EQ(scripted.GetPendingFrames(), std::uint64_t{9223372036854775807});
    std::vector<InputEvent> frame;
    // Hands over the events of one frame at a time. An empty result means only that this frame has
    // none, not that the script is done.
    scripted.TakeFrame(frame);
    EXPECT_TRUE(frame.empty()) << "frame 1";
    scripted.TakeFrame(frame);
    ASSERT_EQ(frame.size(), 1u) << "frame 2";
    EXPECT_EQ(frame[0].kind, InputEvent::Kind::FingerDown);
    EXPECT_EQ(scripted.GetPendingFrames(), std::uint64_t{9223372036854775807} - 2);
    EXPECT_FALSE(scripted.IsEmpty());
}

// --- plays -------------------------------------------------------------------------------------

/// What the game saw in one frame of a play.
struct Sample {
    // A running total over the play, unlike the other members, which describe the single frame.
    int clicks = 0;
    float steerTarget = 0;
    int fingers = 0;
    // Stays at zero in frames without a finger, so such frames still compare equal.
    vec2 firstFinger{0};
    bool spaceDown = false;
    // Compares floats exactly on purpose: two plays must match bit for bit, not nearly.
    bool operator==(const Sample&) const = default;
};

// Lets the test framework print readable values when two plays differ.
std::ostream& operator<<(std::ostream& os, const Sample& s) {
    return os << "{clicks " << s.clicks << ", steer " << s.steerTarget << ", fingers " << s.fingers << " at " << s.firstFinger.x << ","
              << s.firstFinger.y << ", space " << s.spaceDown << "}";
}

/// One play is a fresh world on a 540 x 960 screen with a button in the upper half and a runner
/// steered by horizontal drags; `feed` gives the input before each frame.
class ScriptPlayTest : public testkit::TestWorld {
protected:
    // Must go beyond the last scripted event, at frame 32 in the recording test, so that its
    // effects are seen too.
    static constexpr int kFrames = 40;
    static constexpr float kHeight = 960;

    // Runs the same scene for any source of input and returns one sample per frame. Frames count
    // from 1, as in the scripts, so samples[i] is frame i + 1. Because each call builds everything
    // anew, two results can differ only through their feed.
    std::vector<Sample> Play(const std::function<void(InputSystem&, int frame)>& feed) {
        // The old world is gone before the new one is built, so the two never exist together.
        m_World.reset();
        m_World = std::make_unique<engine::World>(WorldOptions{});
        Screen::SetSize(540, 960);
        GameObject* canvas = MakeObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        GameObject* button = MakeObject("Play", &canvas->GetTransform());
        auto* rect = button->AddComponent<RectTransform>();
        rect->SetAnchors(vec2(0.5f, 0.75f), vec2(0.5f, 0.75f));  // centred at 270, 240 from the top
        rect->SetSizeDelta({400, 200});
        button->AddComponent<Image>();
        int clicks = 0;
        button->AddComponent<Button>()->GetOnClick().AddListener([&] { ++clicks; });

        auto* path = MakeObject("Track")->AddComponent<SplinePath>();
        path->m_Points = {{0, 0, 0}, {0, 0, 50}};
        GameObject* runner = MakeObject("Runner");
        runner->AddComponent<PathFollower>()->SetPath(path);
        auto* steer = runner->AddComponent<FollowerDragSteering>();

        std::vector<Sample> samples;
        for (int frame = 1; frame <= kFrames; ++frame) {
            // Input is queued before the step so that the frame about to run sees it.
            feed(Input::System(), frame);
            Step();
            Sample s{clicks, steer->GetTarget(), Input::GetFingerCount(), vec2(0), Input::GetKeyDown(Key::Space)};
            if (s.fingers > 0) s.firstFinger = Input::GetFingers()[0]->GetScreenPosition();
            samples.push_back(s);
        }
        return samples;
    }

    /// The play as the window's input bridge delivers it: mouse events in screen space.
    static void WindowPlay(InputSystem& input, int frame) {
        auto mouse = [&](InputEvent::Kind kind, float x, float yFromTop) {
            InputEvent e;
            e.kind = kind;
            e.source = static_cast<std::uint8_t>(FingerSource::Mouse);
            // Events measure y from the bottom, while the numbers in this play and in scripts
            // count from the top: 240 becomes 960 - 240 = 720.
            e.position = vec2(x, kHeight - yFromTop);
            input.QueueEvent(e);
        };
        auto key = [&](InputEvent::Kind kind) {
            InputEvent e;
            e.kind = kind;
            e.key = Key::Space;
            // A key has no place on the screen, so the position is marked as absent.
            e.hasPosition = false;
            input.QueueEvent(e);
        };
        switch (frame) {
            case 3: mouse(InputEvent::Kind::FingerDown, 270, 240); break;  // a tap on the button
            case 5: mouse(InputEvent::Kind::FingerUp, 270, 240); break;
            case 10: mouse(InputEvent::Kind::FingerDown, 100, 800); break;  // a drag to the right ...
            case 11: mouse(InputEvent::Kind::FingerMove, 160, 800); break;
            case 12:
                mouse(InputEvent::Kind::FingerMove, 220, 805);
                mouse(InputEvent::Kind::FingerMove, 300, 810);  // two moves in one frame
                break;
            case 14: mouse(InputEvent::Kind::FingerUp, 300, 810); break;
            case 20: key(InputEvent::Kind::KeyDown); break;
            case 22: key(InputEvent::Kind::KeyUp); break;
            default: break;
        }
    }

    /// The same play as a script written for a screen of `size`.
    static std::string ScriptText(vec2 size) {
        const vec2 k = size / vec2(540, 960);
        auto finger = [&](int frame, const char* kind, float x, float y) {
            InputScriptEvent e{static_cast<std::uint64_t>(frame), InputEvent::Kind::FingerDown, 0, true, vec2(x, y) * k, Key::Unknown};
            const std::string name = kind;
            // Replaces the placeholder kind set above; anything other than "down" or "move" counts
            // as an up.
            e.kind = name == "down" ? InputEvent::Kind::FingerDown : name == "move" ? InputEvent::Kind::FingerMove : InputEvent::Kind::FingerUp;
            return InputScript::EventLine(e) + "\n";
        };
        // The parser rejects a frame that goes back, so the lines are joined in frame order. The
        // two moves of frame 12 keep their order as well.
        return InputScript::SizeLine(size) + "\n" + finger(3, "down", 270, 240) + finger(5, "up", 270, 240) + finger(10, "down", 100, 800) +
               finger(11, "move", 160, 800) + finger(12, "move", 220, 805) + finger(12, "move", 300, 810) + finger(14, "up", 300, 810) +
               "{\"frame\": 20, \"kind\": \"key-down\", \"key\": \"Space\"}\n{\"frame\": 22, \"kind\": \"key-up\", \"key\": \"Space\"}\n";
    }

    static std::function<void(InputSystem&, int)> ScriptPlay(const std::string& text) {
        // The text is captured by value because the returned function outlives the argument. The
        // whole script is handed over before frame 1 and later calls add nothing, so the frame
        // numbers in it line up with the play's.
        return [text](InputSystem& input, int frame) {
            if (frame != 1) return;
            InputScript script;
            std::string error;
            ASSERT_TRUE(InputScript::Parse(text, "play.jsonl", script, error)) << error;
            input.PlayScript(std::move(script));
        };
    }
};

// The window play is checked by itself first. Without that, two plays in which nothing happened
// would also compare equal.
TEST_F(ScriptPlayTest, TapsAndDragsReachTheGameExactlyAsWindowEventsDo) {
    const std::vector<Sample> window = Play(&WindowPlay);
    ASSERT_EQ(window.back().clicks, 1) << "the tap clicked the button";
    ASSERT_GT(window.back().steerTarget, 0.5f) << "the drag steered right";
    // Index 19 is frame 20, where the key goes down.
    ASSERT_TRUE(window[19].spaceDown);

    const std::vector<Sample> script = Play(ScriptPlay(ScriptText({540, 960})));
    EXPECT_EQ(script, window);
    const std::vector<Sample> scaled = Play(ScriptPlay(ScriptText({1080, 1920})));
    EXPECT_EQ(scaled, window) << "a script written for another size scales to the screen";
}

// Records a window play with two disturbances, an overlay holding the pointer and a lost focus,
// then plays the file back. The replay sees neither disturbance, only the lines they left or did
// not leave, and must still give the same samples.
TEST_F(ScriptPlayTest, ARecordedPlayReplaysTheSame) {
    const std::string file = ::testing::TempDir() + "/recorded_play.jsonl";
    const std::vector<Sample> recorded = Play([&](InputSystem& input, int frame) {
        // The recorder goes in before the first event is queued, so the recording starts with
        // frame 1.
        if (frame == 1) {
            auto recorder = std::make_unique<InputRecorder>();
            std::string error;
            ASSERT_TRUE(recorder->Open(file, error)) << error;
            input.SetRecorder(std::move(recorder));
        }
        // A finger that a tool overlay holds never reaches the game, nor the recording.
        input.SetPointerCapturedByOverlay(frame >= 30 && frame <= 32);
        // A touch that starts and ends while the overlay holds the pointer, so both its down and
        // its up fall in the captured frames.
        if (frame == 30 || frame == 32) {
            InputEvent e;
            e.kind = frame == 30 ? InputEvent::Kind::FingerDown : InputEvent::Kind::FingerUp;
            e.source = static_cast<std::uint8_t>(FingerSource::Touch);
            e.id = 77;
            e.position = {10, 10};
            input.QueueEvent(e);
        }
        WindowPlay(input, frame);
        // Queued after WindowPlay's move of the same frame, so the recorded up carries the place
        // that move reached, 160, 800. The later moves and the up at frame 14 then belong to no
        // held finger.
        if (frame == 11) {  // focus lost mid-drag: the finger is let go, recorded as its up
            InputEvent cancel;
            cancel.kind = InputEvent::Kind::CancelAll;
            cancel.hasPosition = false;
            input.QueueEvent(cancel);
        }
    });
    m_World.reset();  // closes the file

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The size line must open the file, since the parser accepts it nowhere else.
    EXPECT_EQ(text.str().rfind("{\"size\": [540, 960]}\n", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("{\"frame\": 11, \"kind\": \"up\", \"finger\": 0, \"x\": 160, \"y\": 800}"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("\"frame\": 30"), std::string::npos) << "the overlay's finger is left out";

    const std::vector<Sample> replayed = Play(ScriptPlay(text.str()));
    EXPECT_EQ(replayed, recorded);
    std::remove(file.c_str());
}

// --- with a real window ------------------------------------------------------------------------

class WindowInputScriptTest : public testkit::RenderWindowTest {
protected:
    // Puts an event in SDL's own queue, so it takes the full way through the window. SDL_PushEvent
    // returns 1 when the event was added, 0 when a filter dropped it and a negative value on
    // failure.
    static void PushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            // Marks the left button as held, as in a real drag.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

// Compares the whole file, so a single stray event would fail it. The down, move and up pushed
// between the two steps all land in frame 2, and their y values appear as pushed, counted from the
// top.
TEST_F(WindowInputScriptTest, TheWindowsMouseIsRecordedInWindowPixelsFromTheTop) {
    const std::string file = ::testing::TempDir() + "/window_recording.jsonl";
    auto recorder = std::make_unique<InputRecorder>();
    std::string error;
    ASSERT_TRUE(recorder->Open(file, error)) << error;
    Input::System().SetRecorder(std::move(recorder));
    Step();  // frame 1: the input system joins the window's listeners
    // All in one frame: the display's own events (another window taking the focus, when suites
    // share a display) come after them in SDL's queue and cannot cut the drag short.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    PushMouse(SDL_MOUSEMOTION, 30, 25);
    PushMouse(SDL_MOUSEBUTTONUP, 30, 25);
    Step();
    // Ends the recording, so the file is complete before it is read.
    m_World.reset();

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "{\"size\": [128, 128]}\n"
                          "{\"frame\": 2, \"kind\": \"down\", \"finger\": 0, \"x\": 10, \"y\": 20}\n"
                          "{\"frame\": 2, \"kind\": \"move\", \"finger\": 0, \"x\": 30, \"y\": 25}\n"
                          "{\"frame\": 2, \"kind\": \"up\", \"finger\": 0, \"x\": 30, \"y\": 25}\n");
    std::remove(file.c_str());
}

// The script has no size line, so its positions are taken as the window's own pixels. Its finger
// goes down in frame 3.
TEST_F(WindowInputScriptTest, WhileAScriptPlaysTheWindowsOwnInputIsLeftOut) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("{\"frame\": 3, \"kind\": \"down\", \"finger\": 0, \"x\": 64, \"y\": 32}", "s.jsonl", script, error));
    Input::System().PlayScript(std::move(script));
    Step();
    // Pushed after frame 1, so it would arrive in frame 2, before the script's finger, if the
    // window's input still counted.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Step(2);
    ASSERT_EQ(Input::GetFingerCount(), 1) << "the script's finger, not the mouse";
    // Scripts count y from the top and the game from the bottom, hence kSize - 32.
    EXPECT_EQ(Input::GetFingers()[0]->GetScreenPosition(), vec2(64, kSize - 32));
    vec2 hover;
    // Even the hover position is unknown, so the mouse event left no trace at all.
    EXPECT_FALSE(Input::GetMousePosition(hover));
}

}  // namespace
