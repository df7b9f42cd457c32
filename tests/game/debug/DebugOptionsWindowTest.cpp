// The debug options in a real window: the panel opens with F1 over the DebugOptionsCheck level and
// its options change the light, the fog, the vertical fog and the sky that the player sees.
// Leaves debugoptions_before.png, debugoptions_panel.png and debugoptions_after.png in the test
// folder for a look. Skipped without a display (the suite runs under xvfb-run in `make test`), and
// in sanitizer builds, where the GL driver's and the desktop bus's own allocations at exit read
// as leaks that are not the game's.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string>

#include "data/Local/PlayerData.h"
#include "debug/DebugOptions.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/debugpanel/DebugPanel.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/GameTestWorld.h"

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class DebugOptionsWindowTest : public gametest::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "a real window under AddressSanitizer reports the GL driver's allocations";
#endif
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        engine::WindowOptions options;
        options.vsync = false;
        std::string error;
        m_Window = engine::Window::Open(World(), options, &error);
        ASSERT_NE(m_Window, nullptr) << error;
        World().AddSystem<engine::Renderer>();
        ASSERT_NE(World().GetScenes().LoadNow("DebugOptionsCheck", engine::LoadSceneMode::Single), nullptr);
        engine::Input::System();
        engine::DebugPanel::Get().Initialize();
        Vorlek::Debug::DebugOptions::Current().Register();
        Step(3);
    }
    /// Draws one more frame into `name` in the test folder and returns the path.
    std::string Shot(const std::string& name) {
        const std::string path = ::testing::TempDir() + "/" + name;
        std::remove(path.c_str());
        m_Window->RequestScreenshot(path, static_cast<long>(engine::Time::FrameCount()) + 1);
        Step();
        return path;
    }
    static Rgb PixelAt(const std::string& png, int x, int y) {
        int w = 0, h = 0, n = 0;
        unsigned char* p = stbi_load(png.c_str(), &w, &h, &n, 3);
        EXPECT_NE(p, nullptr) << "no PNG at " << png;
        if (!p) return {};
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        Rgb c{p[i], p[i + 1], p[i + 2]};
        stbi_image_free(p);
        return c;
    }
    void PressF1() {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_F1;
        ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
        Step();
        key.type = SDL_KEYUP;
        ASSERT_EQ(SDL_PushEvent(&key), 1);
        Step();
    }
    void Set(const char* label, const char* text) {
        engine::DebugOption* option = engine::DebugPanel::Get().FindOption(label);
        ASSERT_NE(option, nullptr) << label;
        EXPECT_TRUE(option->WriteFromText(text)) << label;  // what the panel's field does on Enter
    }

    engine::Window* m_Window = nullptr;
};

TEST_F(DebugOptionsWindowTest, ThePanelChangesTheLevelMoneyLightFogAndSky) {
    const std::string before = Shot("debugoptions_before.png");
    const Rgb skyBefore = PixelAt(before, 270, 4);
    EXPECT_NEAR(skyBefore.b, 0xF2, 6) << "the sky's top colour #27A4F2";
    const Rgb blockBefore = PixelAt(before, 100, 430);  // the nearest block on the left

    PressF1();
    ASSERT_TRUE(engine::DebugPanel::Get().IsOpen());
    Set("Current Level", "3");
    Set("Coin Amount", "500");
    Set("Light Color", "FFB070");
    Set("Light Intensity", "1.2");
    Set("Ambient Light Color", "6A4C7A");
    Set("Fog Color", "#F96");
    Set("Fog Start", "10");
    Set("Fog End", "60");
    Set("Vertical Fog Color", "FF996680");
    Set("Vertical Fog Density", "0.02");
    Set("Skybox Color 1", "1B1464");
    Set("Skybox Color 2", "orange");
    Set("Skybox Saturation", "1.2");
    Set("Skybox Color 1", "not-a-colour");  // ignored: the sky keeps its new colour
    Step(2);
    const std::string panel = Shot("debugoptions_panel.png");
    PressF1();
    ASSERT_FALSE(engine::DebugPanel::Get().IsOpen());
    const std::string after = Shot("debugoptions_after.png");

    EXPECT_EQ(Vorlek::Debug::DebugOptions::Current().GetCurrentLevel(), 3);
    EXPECT_EQ(Player().GetCoin(), 500);
    const Rgb skyAfter = PixelAt(after, 270, 4);
    EXPECT_LT(skyAfter.g, 40) << "deep purple at the top now";
    EXPECT_GT(skyAfter.b, skyAfter.g);
    const Rgb blockAfter = PixelAt(after, 100, 430);
    EXPECT_NE(blockAfter.g, blockBefore.g) << "the block is lit by the warmer light";
    const Rgb panelTop = PixelAt(panel, 270, 200);
    EXPECT_NE(panelTop.b, PixelAt(after, 270, 200).b) << "the panel is drawn over the scene";
    EXPECT_TRUE(m_Log.Contains("[Panelix] Skybox Color 2 value changed to orange"));
    EXPECT_TRUE(m_Log.Contains("\"not-a-colour\" is not a colour"));
    std::printf("screenshots: %s %s %s\n", before.c_str(), panel.c_str(), after.c_str());
}

}  // namespace
