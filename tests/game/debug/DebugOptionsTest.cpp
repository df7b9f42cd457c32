/*
 * Drives the debug options the way the panel does and checks what reaches the scene, the log and
 * the save. An option is found by its label and written as text, number or step; the value is
 * stored, listeners are told, and the matching light, fog, sky or player data changes.
 * DebugOptionsTest builds a small level by hand for this, while DebugOptionsGameTest covers
 * joining the panel and restarting the real game. DebugOptions::Current() is the shared entry
 * point for both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "core/Managers/PerformanceManager.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "debug/DebugOptions.h"
#include "engine/core/SceneManager.h"
#include "engine/debugpanel/DebugPanel.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/GameTestWorld.h"

using Vorlek::Debug::DebugOptions;
using engine::Color;

namespace {

// Turns a colour byte into a 0 to 1 channel, for example 0x80 = 128 into about 0.502. The colours
// are compared with ==, so the expected value has to come from a full float division and not from
// a rounded literal.
constexpr float B(int v) { return static_cast<float>(v) / 255.f; }

/// A level with what the options change: the main light, a vertical fog sheet with its material,
/// render settings with a sky material.
class DebugOptionsTest : public gametest::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        World().GetScenes().CreateScene("Level");
        m_Light = MakeObject("Sun")->AddComponent<engine::Light>();
        m_Fog = MakeObject("VerticalFog");
        // Three different coordinates, so that writing 5 to the position option can be seen to
        // change y alone: (1, 2, 3) becomes (1, 5, 3).
        m_Fog->GetTransform().SetPosition({1, 2, 3});
        m_FogMaterial->m_Shader = engine::ShaderKind::VerticalFog;
        // The fixture owns the material and the renderer shares it, so changes made through the
        // fog object can be read straight from m_FogMaterial.
        m_Fog->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m_FogMaterial.get());
        m_Settings = MakeObject("RenderSettings")->AddComponent<engine::RenderSettings>();
        m_SkyMaterial->m_Shader = engine::ShaderKind::Sky;
        m_Settings->m_SkyMaterial = m_SkyMaterial.get();
        // The level manager says which light and which sheet belong to the level. The distance fog
        // and the sky are held by the render settings object instead.
        auto* level = MakeObject("LevelManager")->AddComponent<Vorlek::Managers::LevelManager>();
        level->m_Light_1 = m_Light;
        level->m_VerticalFog = m_Fog;
    }
    // Searches the options' own container, not the panel, so these tests work without registering
    // the options first.
    engine::DebugOption& Option(const std::string& label) {
        engine::DebugOption* o = DebugOptions::Current().GetContainer()->FindOption(label);
        EXPECT_NE(o, nullptr) << label;
        return *o;
    }

    engine::Light* m_Light = nullptr;
    engine::GameObject* m_Fog = nullptr;
    engine::RenderSettings* m_Settings = nullptr;
    std::unique_ptr<engine::Material> m_FogMaterial = std::make_unique<engine::Material>();
    std::unique_ptr<engine::Material> m_SkyMaterial = std::make_unique<engine::Material>();
};

// The cases run in order on one scene, and each lambda reads the scene only after its text was
// written. Fog Active and Vertical Fog Active are switched off before the other fog cases, which
// shows that colour, distance, density and position are applied to inactive fog too. The colour
// texts cover six digits, three digits with each one doubled (#00F is 0000FF), eight digits with
// alpha last, and names.
TEST_F(DebugOptionsTest, EachOptionChangesItsPartOfTheScene) {
    struct Case {
        const char* label;
        const char* text;  // as typed into the panel
        std::function<bool()> applied;
    };
    const Case cases[] = {
        {"Light Color", "FF0000", [&] { return m_Light->m_Color == Color(1, 0, 0); }},
        {"Light Intensity", "1.5", [&] { return m_Light->m_Intensity == 1.5f; }},
        {"Ambient Light Color", "#00F", [&] { return m_Settings->m_AmbientLight == Color(0, 0, 1); }},
        {"Fog Active", "false", [&] { return !engine::RenderSettings::IsFogEnabled(); }},
        {"Fog Color", "lime", [&] { return m_Settings->m_FogColor == Color(0, 1, 0); }},
        {"Fog Start", "12", [&] { return m_Settings->m_FogStart == 12; }},
        {"Fog End", "80", [&] { return m_Settings->m_FogEnd == 80; }},
        {"Vertical Fog Active", "false", [&] { return !m_Fog->IsActiveSelf(); }},
        {"Vertical Fog Color", "FFFFFF80", [&] { return m_FogMaterial->GetColor("Color_58E0201D") == Color(1, 1, 1, B(0x80)); }},
        {"Vertical Fog Density", "0.02", [&] { return m_FogMaterial->GetFloat("Vector1_BF525535") == 0.02f; }},
        {"Vertical Fog Position", "5", [&] { return m_Fog->GetTransform().GetPosition() == engine::vec3(1, 5, 3); }},
        {"Skybox Color 1", "102030", [&] { return m_SkyMaterial->GetColor("_TopColor") == Color(B(0x10), B(0x20), B(0x30)); }},
        {"Skybox Color 2", "navy", [&] { return m_SkyMaterial->GetColor("_BottomColor") == Color(0, 0, B(0x80)); }},
        {"Skybox Intensity", "0.75", [&] { return m_SkyMaterial->GetFloat("_Intensity") == 0.75f; }},
        {"Skybox Saturation", "0.5", [&] { return m_SkyMaterial->GetFloat("_Saturation") == 0.5f; }},
    };
    // Fog has to be on beforehand, or the Fog Active case would pass without the option doing
    // anything.
    m_Settings->m_Fog = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(Option(c.label).WriteFromText(c.text));
        EXPECT_TRUE(c.applied());
        EXPECT_TRUE(m_Log.Contains(std::string("[Panelix] ") + c.label + " value changed to "));
    }
    EXPECT_EQ(Option("Ambient Light Color").ReadText(), "00F") << "stored without the #";
    // The text is kept as typed and not turned into hex digits, so a name reads back as the same
    // name.
    EXPECT_EQ(Option("Fog Color").ReadText(), "lime");
    EXPECT_TRUE(m_Log.Contains("[Panelix] Vertical Fog Density value changed to 0.02"));
    EXPECT_TRUE(m_Log.Contains("[Panelix] Fog Active value changed to false"));
    EXPECT_TRUE(m_Log.Errors().empty());
}

TEST_F(DebugOptionsTest, TheDefaultsAreShownUntilSetAndNeverAppliedAtStart) {
    // Green differs from the default FFF4D6, so a default applied while the options are created or
    // read would show up in the light.
    m_Light->m_Color = Color(0, 1, 0);
    DebugOptions& options = DebugOptions::Current();
    EXPECT_EQ(Option("Light Color").ReadText(), "FFF4D6");
    EXPECT_EQ(Option("Fog Start").ReadFloat(), 30);
    // Levels are counted from 1 here, while the save holds an index from 0.
    EXPECT_EQ(Option("Current Level").ReadInt(), 1);
    EXPECT_FLOAT_EQ(options.GetVerticalFogDensity(), 0.05f);
    EXPECT_EQ(m_Light->m_Color, Color(0, 1, 0));
    EXPECT_EQ(Option("Current Level").GetMax(), 1000);
    EXPECT_EQ(Option("Coin Amount").GetStep(), 10000);
    EXPECT_FLOAT_EQ(static_cast<float>(Option("Vertical Fog Density").GetStep()), 0.005f);
}

TEST_F(DebugOptionsTest, ListenersHearTheChangeAfterTheNewValueIsStored) {
    DebugOptions& options = DebugOptions::Current();
    std::vector<std::string> heard;
    // The listener reads the value back while it is being notified, so it would record the old fog
    // end if the event came before the store.
    options.PropertyChanged.Add([&](const std::string& label) { heard.push_back(label + "=" + std::to_string(options.GetFogEnd())); });
    options.GetContainer()->OnPropertyChanged().Add(
        [&](const std::string& label) { heard.push_back("panel " + label + "=" + Option(label).ReadAsText()); });
    options.SetFogEnd(90);
    // The container's event comes before PropertyChanged. The panel prints 90 in short form, while
    // std::to_string writes a float with six decimals.
    EXPECT_EQ(heard, (std::vector<std::string>{"panel Fog End=90", "Fog End=90.000000"}));
    const auto lines = m_Log.Messages(engine::LogKind::Info);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[Panelix] Fog End value changed to 90");
}

TEST_F(DebugOptionsTest, AColourTextThatIsNoColourIsIgnoredWithALogLine) {
    m_Light->m_Color = Color(0, 1, 0);
    m_Settings->m_FogColor = Color(0, 0, 1);
    int heard = 0;
    DebugOptions::Current().PropertyChanged.Add([&](const std::string&) { ++heard; });
    // Each text goes in by both routes, the panel's text field and the setter. \"XYZ123\" has six
    // characters that are not all hex digits, \"#12\" has too few digits and \"blurple\" is no
    // known name.
    for (const char* bad : {"XYZ123", "#12", "blurple", ""}) {
        Option("Light Color").WriteFromText(bad);
        DebugOptions::Current().SetFogColor(bad);
    }
    EXPECT_EQ(m_Light->m_Color, Color(0, 1, 0));
    EXPECT_EQ(m_Settings->m_FogColor, Color(0, 0, 1));
    // The stored text stays at its default as well, so the panel does not show a colour that was
    // refused, and no listener is called.
    EXPECT_EQ(Option("Light Color").ReadText(), "FFF4D6");
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(m_Log.Contains("[Panelix] Light Color: \"blurple\" is not a colour; the light keeps its colour"));
    EXPECT_TRUE(m_Log.Errors().empty());
}

TEST_F(DebugOptionsTest, TheCoinAmountBecomesTheBalanceExactly) {
    Player().m_Data.m_Currencies.m_Coin.m_Value = 123456;
    // The amount replaces the balance: 123456 becomes 500, not 123956. One step up then adds the
    // option's step of 10000, which gives 10500.
    ASSERT_TRUE(Option("Coin Amount").WriteInt(500));
    EXPECT_EQ(Player().GetCoin(), 500);
    ASSERT_TRUE(Option("Coin Amount").Step(+1));
    EXPECT_EQ(Player().GetCoin(), 10500);
}

TEST_F(DebugOptionsTest, WithoutALevelTheOptionsAreStoredAndSaySo) {
    // Removes the level built in SetUp, so from here on the test looks only at the options and the
    // log, not at m_Light, m_Fog or m_Settings.
    World().GetScenes().UnloadAllNow();
    World().GetScenes().CreateScene("Empty");
    DebugOptions& options = DebugOptions::Current();
    options.SetLightIntensity(2);
    options.SetSkyBoxColor_1("FF0000");
    options.SetVeticalFogActive(false);
    EXPECT_EQ(options.GetLightIntensity(), 2);
    EXPECT_EQ(options.GetSkyBoxColor_1(), "FF0000");
    EXPECT_TRUE(m_Log.Contains("Light Intensity: the level has no main light"));
    EXPECT_TRUE(m_Log.Contains("Skybox Color 1: the scene has no render settings"));
    EXPECT_TRUE(m_Log.Errors().empty());
}

// Has no hand-built level, because its tests create a plain scene or start the whole game.
class DebugOptionsGameTest : public gametest::GameTestWorld {};

TEST_F(DebugOptionsGameTest, TheOptionsJoinThePanelOnlyWhenTheDebugConsoleIsOn) {
    // Off has to come before on: once the options have joined the panel, a later pass with the
    // console off would still find them. The remote flag is set before Setup(), which reads it.
    for (bool on : {false, true}) {
        World().GetScenes().CreateScene("Test");
        Remote().m_Parameters.m_DebugConsole = on;
        MakeObject("Performance")->AddComponent<Vorlek::Managers::PerformanceManager>()->Setup();
        EXPECT_EQ(DebugOptions::Current().IsRegistered(), on);
        EXPECT_EQ(engine::DebugPanel::Get().FindOption("Current Level") != nullptr, on);
    }
    engine::DebugPanel::Get().Initialize();
    DebugOptions::Current().Register();  // a second registration changes nothing
    EXPECT_EQ(engine::DebugPanel::Get().GetContainers().size(), 2u) << "the game's options and the engine's";
}

TEST_F(DebugOptionsGameTest, LoadLevelRestartsAtTheChosenLevelAndTheDataCommandsReachTheSave) {
    StartGame();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    DebugOptions& options = DebugOptions::Current();
    options.SetCurrentLevel(3);
    options.LoadLevel();
    // The chosen level 3 is saved as index 2. The file is read before another frame runs, so the
    // save must be written by LoadLevel itself and not later during the restart.
    EXPECT_NE(ReadDataFile("data.json").find(R"({"m_CurrentLevelIndex":2,)"), std::string::npos);
    // Without this the wait below could be satisfied by the event of the first start.
    ClearEvents();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, 2) << "the game started over at level index 2";

    // Changes the balance in memory only, so finding 77 in the file proves that SavePlayerData
    // wrote it.
    Player().m_Data.m_Currencies.m_Coin.m_Value = 77;
    options.SavePlayerData();
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_Coin":{"m_Value":77)"), std::string::npos);
    // The reset writes the file itself: level index 0 is there without a save call in between.
    options.ResetPlayerData();
    EXPECT_EQ(Player().GetCoin(), 0);
    EXPECT_NE(ReadDataFile("data.json").find(R"({"m_CurrentLevelIndex":0,)"), std::string::npos);
}

}  // namespace
