/*
 * Exercises the debug panel with a container of options like one a game would supply. GameOptions
 * holds the backing values and registers a getter and setter for each; the fixture adds its
 * container to the panel singleton before each test. A write goes from the option found by label
 * to the setter, which announces the change and then stores it, and tests read the outcome from
 * the backing fields, the recorded calls or the option's text. The input tests script keys and
 * touches that play out as frames are stepped, and the panel reacts to them only after Initialize.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debugpanel/DebugPanel.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

/// A container the way the game writes one: backing values, setters that apply and announce.
struct GameOptions {
    int level = 1;
    std::uint32_t coins = 0;
    float fogStart = 30;
    bool fogOn = true;
    std::string lightColor = "FFF4D6";
    std::vector<std::string> setterCalls;
    std::vector<std::string> commands;
    std::shared_ptr<DebugOptionContainer> container = std::make_shared<DebugOptionContainer>("Game");

    // The callbacks capture this, so the object has to stay where it is while the container is in
    // use. A copy would share the container, whose callbacks would still change the original.
    GameOptions() {
        auto& c = *container;
        // The trailing numbers differ by type: here 1 and 1000 are the limits, while the 10000 of
        // Coin Amount and the 5 of Fog Start are the size of one step.
        c.AddInt("Game Settings", "Current Level", [this] { return level; }, [this](int v) { Set("Current Level", level, v); }, 1, 1000);
        c.AddUInt("Game Settings", "Coin Amount", [this] { return coins; }, [this](std::uint32_t v) { Set("Coin Amount", coins, v); }, 10000);
        c.AddColorText("Light Settings", "Light Color", [this] { return lightColor; },
                       [this](const std::string& v) { Set("Light Color", lightColor, v); });
        c.AddBool("Fog Settings", "Fog Active", [this] { return fogOn; }, [this](bool v) { Set("Fog Active", fogOn, v); });
        c.AddFloat("Fog Settings", "Fog Start", [this] { return fogStart; }, [this](float v) { Set("Fog Start", fogStart, v); }, 5);
        c.AddCommand("Game Settings", "Load Level", [this] { commands.push_back("Load Level " + std::to_string(level)); });
    }
    template <class T>
    void Set(const std::string& label, T& field, const T& value) {
        // Recorded for each call, even if the value stays the same, so tests can tell a refused
        // write from one that changed nothing.
        setterCalls.push_back(label);
        container->NotifyPropertyChanged(label);  // announced while the old value still reads
        field = value;
    }
};

class DebugPanelTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        DebugPanel::Get().AddContainer(options.container);
    }
    DebugOption& Option(const char* label) {
        DebugOption* o = DebugPanel::Get().FindOption(label);
        EXPECT_NE(o, nullptr) << label;
        return *o;
    }
    // gtest builds a new fixture object for each test, so values and recorded calls start fresh.
    GameOptions options;
};

// One text written to one option. expectedShown counts only for accepted rows; after a refusal the
// option must still show its old text, so those rows leave it empty.
struct WriteCase {
    const char* label;
    const char* text;
    bool accepted;
    const char* expectedShown;
};

// Adds parameters to the existing fixture, so the table runs with the same options as the plain
// tests.
class OptionWriteTest : public DebugPanelTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(OptionWriteTest, WritesAreShapedThenGoThroughTheSetter) {
    const WriteCase& c = GetParam();
    DebugOption& option = Option(c.label);
    const std::string before = option.ReadAsText();
    EXPECT_EQ(option.WriteFromText(c.text), c.accepted);
    // An accepted write reaches the setter exactly once, even when its value was clamped; a
    // refused one never does.
    EXPECT_EQ(options.setterCalls.size(), c.accepted ? 1u : 0u);
    EXPECT_EQ(option.ReadAsText(), c.accepted ? std::string(c.expectedShown) : before);
}

// Numbers out of range are clamped, not refused: level 5000 becomes 1000 and -7 becomes 1, coins
// -5 become 0 and 99999999999 becomes 4294967295, the largest 32-bit unsigned value. Text that is
// no number of the right kind is refused, such as 2.5 for an int, or nan. The refused colour text
// has 17 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionWriteTest,
    ::testing::Values(WriteCase{"Current Level", "3", true, "3"}, WriteCase{"Current Level", "0", true, "1"},
                      WriteCase{"Current Level", "5000", true, "1000"}, WriteCase{"Current Level", "-7", true, "1"},
                      WriteCase{"Current Level", "three", false, ""}, WriteCase{"Current Level", "2.5", false, ""},
                      WriteCase{"Coin Amount", "500", true, "500"}, WriteCase{"Coin Amount", "-5", true, "0"},
                      WriteCase{"Coin Amount", "99999999999", true, "4294967295"}, WriteCase{"Fog Start", "42.5", true, "42.5"},
                      WriteCase{"Fog Start", "nan", false, ""}, WriteCase{"Fog Start", "inf", false, ""},
                      WriteCase{"Fog Active", "false", true, "false"}, WriteCase{"Fog Active", "maybe", false, ""},
                      WriteCase{"Light Color", "27A4F2", true, "27A4F2"},
                      WriteCase{"Light Color", "not a colour", true, "not a colour"},  // the game's setter decides
                      WriteCase{"Light Color", "0123456789ABCDEF0", false, ""}),
    [](const auto& param) {
        // gtest accepts only letters, digits and underscores in these names, so other characters
        // are replaced. The index keeps names unique if two rows turn out alike: "Current Level"
        // with "-7" becomes Current_Level__7_3.
        std::string name = std::string(param.param.label) + "_" + param.param.text;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name + "_" + std::to_string(param.index);
    });

TEST_F(DebugPanelTest, StepButtonsUseTheStepAndStayInRange) {
    Option("Coin Amount").Step(+1);
    Option("Coin Amount").Step(+1);
    EXPECT_EQ(options.coins, 20000u);
    Option("Coin Amount").Step(-1);
    Option("Coin Amount").Step(-1);
    // The value is already 0 here; plain unsigned subtraction would wrap round to a huge number.
    Option("Coin Amount").Step(-1);
    EXPECT_EQ(options.coins, 0u) << "never below zero";
    Option("Fog Start").Step(+1);
    EXPECT_EQ(options.fogStart, 35.f);
    // Written straight to the field, so the option starts at its upper limit and the step has
    // nowhere to go.
    options.level = 1000;
    Option("Current Level").Step(+1);
    EXPECT_EQ(options.level, 1000);
    // A step on a bool flips it.
    Option("Fog Active").Step(+1);
    EXPECT_FALSE(options.fogOn);
}

TEST_F(DebugPanelTest, WritesOfTheWrongKindChangeNothing) {
    EXPECT_FALSE(Option("Current Level").WriteBool(true));
    EXPECT_FALSE(Option("Fog Active").WriteInt(1));
    EXPECT_FALSE(Option("Light Color").WriteFloat(1));
    EXPECT_FALSE(Option("Fog Start").WriteText("FF0000"));
    EXPECT_TRUE(options.setterCalls.empty());
}

TEST_F(DebugPanelTest, PropertyChangesAreAnnouncedBeforeTheValueIsStored) {
    std::vector<std::string> heard;
    // The listener reads the option during the announcement, so it hears the old value: 0 while
    // 500 is being written.
    options.container->OnPropertyChanged().Add([&](const std::string& label) {
        heard.push_back(label + "=" + DebugPanel::Get().FindOption(label)->ReadAsText());
    });
    Option("Coin Amount").WriteInt(500);
    Option("Fog Active").WriteBool(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"Coin Amount=0", "Fog Active=true"}));
    EXPECT_LT(DebugPanel::Get().GetSecondsSinceChange("Coin Amount"), 0.5f) << "the panel heard it too";
    // This option never changed, so it has to report a very long time.
    EXPECT_GT(DebugPanel::Get().GetSecondsSinceChange("Fog Start"), 1000.f);
}

TEST_F(DebugPanelTest, CategoriesAndCommands) {
    // Categories are listed in order of first use. Game Settings appears once, although the
    // command registered last returns to it.
    EXPECT_EQ(options.container->GetCategories(), (std::vector<std::string>{"Game Settings", "Light Settings", "Fog Settings"}));
    // The command reads the level when it is invoked, not when it was registered, so this write
    // shows up in its text.
    Option("Current Level").WriteInt(3);
    EXPECT_TRUE(DebugPanel::Get().InvokeCommand("Load Level"));
    EXPECT_EQ(options.commands, std::vector<std::string>{"Load Level 3"});
    EXPECT_FALSE(DebugPanel::Get().InvokeCommand("No Such Command"));
    DebugPanel::Get().RemoveContainer(*options.container);
    EXPECT_EQ(DebugPanel::Get().FindOption("Current Level"), nullptr);
}

TEST_F(DebugPanelTest, AThrowingCommandIsLoggedAndTheGameGoesOn) {
    ExpectError("no save file", 1);
    options.container->AddCommand("Game Settings", "Broken", [] { throw std::runtime_error("no save file"); });
    // True means that the command was found and called, not that it succeeded; the exception ends
    // up in the log and does not reach the caller.
    EXPECT_TRUE(DebugPanel::Get().InvokeCommand("Broken"));
    EXPECT_TRUE(m_Log.Contains("no save file"));
}

TEST_F(DebugPanelTest, F1AndAThreeFingerTapOpenItOnceInitialised) {
    DebugPanel& panel = DebugPanel::Get();
    Input::Script().Press(Key::F1);
    Step(2);
    EXPECT_FALSE(panel.IsOpen()) << "not before it is initialised";

    panel.Initialize();
    Input::Script().Press(Key::F1);
    Step();
    EXPECT_TRUE(panel.IsOpen());
    // A frame without new input must not toggle the panel again.
    Step();
    EXPECT_TRUE(panel.IsOpen()) << "one press, one toggle";
    Input::Script().Press(Key::F1);
    Step(2);
    EXPECT_FALSE(panel.IsOpen());

    // The three fingers have to be down together. The frames stepped next let the scripted wait
    // and the releases play out before the check.
    Input::Script().Down(0, {100, 100}).Down(1, {200, 100}).Down(2, {300, 100}).Wait(2).Up(0).Up(1).Up(2);
    Step(4);
    EXPECT_TRUE(panel.IsOpen());
    Input::Script().Tap({100, 100});
    Step(3);
    EXPECT_TRUE(panel.IsOpen()) << "a one-finger tap is the game's";
    Input::Script().Down(0, {100, 100}).Down(1, {200, 100}).Down(2, {300, 100}).Wait().Up(0).Up(1).Up(2);
    Step(3);
    EXPECT_FALSE(panel.IsOpen());
}

TEST_F(DebugPanelTest, InitialisingAddsTheEngineOptionsBelowTheGames) {
    DebugPanel& panel = DebugPanel::Get();
    panel.Initialize();
    ASSERT_EQ(panel.GetContainers().size(), 2u);
    EXPECT_EQ(panel.GetContainers()[1]->GetName(), "Engine");
    auto later = std::make_shared<DebugOptionContainer>("Later");
    panel.AddContainer(later);
    EXPECT_EQ(panel.GetContainers()[1].get(), later.get()) << "the engine's stay last";
    // The write is accepted but clamped: -2 becomes 0, so time can stop but not run backwards.
    ASSERT_TRUE(panel.FindOption("Time Scale")->WriteFloat(-2));
    EXPECT_EQ(Time::TimeScale(), 0.f);
    panel.InvokeCommand("Reset Time Scale");
    EXPECT_EQ(Time::TimeScale(), 1.f);
}

TEST_F(DebugPanelTest, TheWindowBuildsHeadless) {
    DebugPanel& panel = DebugPanel::Get();
    panel.Initialize();
    panel.Open();
    Step();
    EXPECT_TRUE(panel.Draw());
    Step();
    EXPECT_TRUE(panel.Draw()) << "every frame";
    // Draw returning true is not enough; nothing may have been logged as an error either.
    EXPECT_TRUE(m_Log.Errors().empty()) << testing::PrintToString(m_Log.Errors());
}

}  // namespace
