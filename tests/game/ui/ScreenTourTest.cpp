// A player's first session in a real window, screen by screen: splash, tap to play, the shop and
// the settings, the ready screen, play, the completed screen with the chance meter, a claim, the
// next level and an upgrade bought there, then a failed level. Each step is checked; with
// RUNSHOT_TOUR_DIR set, each screen is also left there as <size>_<step>.png to look at (and the
// 1080 x 1920 window runs too).
// Needs a display (xvfb-run); skipped without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "economy/ChanceMeter.h"
#include "economy/CurrencyBar.h"
#include "economy/IncrementalManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/ui/UIGameTest.h"
#include "ui/CompletedScreen.h"
#include "ui/FailedScreen.h"
#include "ui/GameScreen.h"
#include "ui/SettingsBar.h"
#include "ui/ShopScreen.h"
#include "ui/SplashScreen.h"
#include "ui/TapToPlayScreen.h"
#include "ui/WaitPlayerActScreen.h"

namespace {

using namespace Vorlek;
using GameState = Managers::GameManager::State;

struct TourSize {
    const char* name;
    int width, height;
};

class ScreenTourTest : public uigametest::UIGameTest, public ::testing::WithParamInterface<TourSize> {
protected:
    void SetUp() override {
        UIGameTest::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
#if defined(__SANITIZE_ADDRESS__)
        // The display and GL driver keep allocations of their own to the end of the process; the
        // same flow runs headless in LevelScreensTest under the sanitizers.
        GTEST_SKIP() << "no window under the sanitizers";
#endif
        // The full-size phone draws four times the pixels in software: only when pictures are asked for.
        if (GetParam().width * GetParam().height > 1000000 && !std::getenv("RUNSHOT_TOUR_DIR"))
            GTEST_SKIP() << "the full-size window runs with RUNSHOT_TOUR_DIR set";
        engine::WindowOptions options;
        options.width = GetParam().width;
        options.height = GetParam().height;
        options.vsync = false;
        std::string error;
        m_Window = engine::Window::Open(World(), options, &error);
        ASSERT_NE(m_Window, nullptr) << error;
        World().AddSystem<engine::Renderer>();
        if (const char* dir = std::getenv("RUNSHOT_TOUR_DIR")) {
            m_Dir = dir;
            std::filesystem::create_directories(m_Dir);
        }
    }
    /// Leaves the next frame as a picture when asked to.
    void Shot(const std::string& step) {
        if (m_Dir.empty()) return;
        m_Window->RequestScreenshot(m_Dir + "/" + GetParam().name + "_" + step + ".png", static_cast<long>(engine::Time::FrameCount()) + 1);
        Frames(1);
    }
    engine::Window* m_Window = nullptr;
    std::string m_Dir;
};

TEST_P(ScreenTourTest, AFirstSessionScreenByScreen) {
    if (m_Window->GetWidth() != GetParam().width || m_Window->GetHeight() != GetParam().height)
        GTEST_SKIP() << "the display cannot hold a " << GetParam().width << "x" << GetParam().height << " window";
    StartGame();
    ASSERT_TRUE(FramesUntil([] { return IsVisible(UI::SplashScreen::Instance()); }));
    Shot("splash");

    ASSERT_TRUE(UntilHidden(UI::SplashScreen::Instance()));
    ASSERT_TRUE(UntilShown(UI::TapToPlayScreen::Instance()));
    Shot("taptoplay");

    // The shop opens from the tap-to-play screen and keeps the group and tab picked last.
    Tap("TapToPlayScreen/Content/ShopButton");
    ASSERT_TRUE(UntilShown(UI::ShopScreen::Instance()));
    Shot("shop");
    Tap("ShopScreen/Content/Groups/Skins/Container/Tabs/Colors/Container/Carousel/Next", 20);
    Shot("shop_page2");
    Tap("ShopScreen/Content/GroupButtons/Weapons");
    Tap("ShopScreen/Content/Groups/Weapons/Container/TabButtons/Rifles");
    Shot("shop_rifles");
    Tap("ShopScreen/Content/Close");
    ASSERT_TRUE(UntilHidden(UI::ShopScreen::Instance()));

    // Settings.
    Tap("TapToPlayScreen/Content/SettingsBar/Gear", 15);
    Tap("TapToPlayScreen/Content/SettingsBar/Panel/Sound", 3);
    EXPECT_FALSE(Player().m_Data.m_Settings.m_IsSoundOn);
    Shot("settings");
    Tap("TapToPlayScreen/Content/SettingsBar/Panel/Sound", 3);
    Tap("TapToPlayScreen/Content/SettingsBar/Gear", 15);
    EXPECT_TRUE(Player().m_Data.m_Settings.m_IsSoundOn);

    // Play, with money collected on the way.
    Tap("TapToPlayScreen/Content/TapArea");
    ASSERT_TRUE(UntilShown(UI::WaitPlayerActScreen::Instance()));
    Shot("waitplayer");
    Tap("WaitPlayerActScreen/Content/TapArea");
    ASSERT_TRUE(UntilShown(UI::GameScreen::Instance()));
    UI::GameScreen* game = UI::GameScreen::Instance();
    game->ShowWeaponSlider(true);
    for (int i = 0; i < 5; ++i) {
        game->CreateMoneyIncome(10, &UI("GameScreen/Content/LevelBar")->GetTransform());
        Frames(6);
    }
    engine::Input::Script().Down(0, CenterOf("JoystickScreen/Content/Area")).Wait(2).Move(0, CenterOf("JoystickScreen/Content/Area") + engine::vec2(60, 0));
    Frames(30);
    Shot("game");
    engine::Input::Script().Up(0);
    Frames(2);
    EXPECT_EQ(Player().GetInGameCoin(), 50);

    // Completed: the meter swings; claiming grants what it shows.
    EndLevel(true);
    UI::CompletedScreen* completed = UI::CompletedScreen::Instance();
    ASSERT_TRUE(UntilShown(completed));
    UI::ChanceMeter* meter = UI("CompletedScreen/Content/ChanceMeter")->GetComponent<UI::ChanceMeter>();
    ASSERT_TRUE(FramesUntil([&] { return meter->m_IsWorking; }));
    Frames(40);
    Shot("completed");
    const std::int64_t before = Player().GetCoin();
    Tap("CompletedScreen/Content/ChanceMeter/Container/Claim", 1);
    const std::int64_t bonus = meter->GetBonusReward();
    EXPECT_EQ(bonus, 50 * meter->m_SelectedMultiplyValue);
    EXPECT_EQ(TextOf("CompletedScreen/Content/ChanceMeter/Container/Claim/Bonus"), "+" + std::to_string(bonus));
    Frames(25);
    Shot("reward");
    auto* bar = UI("CompletedScreen/Content/CoinBar")->GetComponent<UI::CurrencyBar>();
    ASSERT_TRUE(FramesUntil([&] { return Game().m_State == GameState::NextLevel; }));
    EXPECT_EQ(bar->GetShown(), before + bonus) << "the bar counted to the balance plus the reward";

    // The next level: the balance is the bar's last number, saved, and an upgrade can be bought.
    ASSERT_TRUE(UntilShown(UI::WaitPlayerActScreen::Instance()));
    EXPECT_EQ(Player().GetCoin(), before + bonus);
    EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, 1);
    Player().FlushSaves();  // the level's save is written off the main thread
    EXPECT_NE(ReadDataFile("data.json").find("\"m_Coin\":{\"m_Value\":" + std::to_string(before + bonus)), std::string::npos)
        << ReadDataFile("data.json");
    auto* upgrades = IncrementalIdle::IncrementalManager::Instance();
    ASSERT_NE(upgrades, nullptr);
    Tap("WaitPlayerActScreen/Content/Upgrades/UpgradeDamage");
    EXPECT_EQ(upgrades->GetProperty("Damage")->m_CurrentValueIndex, 1);
    EXPECT_EQ(Player().GetCoin(), before + bonus - 100);
    EXPECT_EQ(TextOf("WaitPlayerActScreen/Content/Upgrades/UpgradeDamage/Level"), "Level 2");
    Frames(30);
    Shot("upgraded");

    // A failed level offers the retry.
    Tap("WaitPlayerActScreen/Content/TapArea");
    ASSERT_TRUE(UntilShown(UI::GameScreen::Instance()));
    EndLevel(false);
    ASSERT_TRUE(UntilShown(UI::FailedScreen::Instance()));
    Shot("failed");
    Tap("FailedScreen/Content/Restart");
    ASSERT_TRUE(UntilShown(UI::WaitPlayerActScreen::Instance()));
    EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, 1) << "the same level again";
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenTourTest,
                         ::testing::Values(TourSize{"540x960", 540, 960}, TourSize{"1080x1920", 1080, 1920}, TourSize{"768x1024", 768, 1024}),
                         [](const auto& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == 'x') c = '_';
                             return "Screen" + name;
                         });

}  // namespace
