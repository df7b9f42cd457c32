// The level screens on the real UI scene, through the level loop and real taps.
#include <gtest/gtest.h>

#include "core/LevelLoop/Actions/ActionWaitTapToPlay.h"
#include "core/LevelLoop/LevelLoopStateDB.h"
#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "data/LocalVariables.h"
#include "data/Remote/RemoteVariables.h"
#include "economy/ChanceMeter.h"
#include "economy/CurrencyBar.h"
#include "economy/IncrementalManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIParticleEmitter.h"
#include "game/ui/UIGameTest.h"
#include "ui/AdsManager.h"
#include "ui/AdsScreen.h"
#include "ui/CompletedScreen.h"
#include "ui/FailedScreen.h"
#include "ui/GameScreen.h"
#include "ui/JoystickScreen.h"
#include "ui/SplashScreen.h"
#include "ui/TapToPlayScreen.h"
#include "ui/WaitPlayerActScreen.h"

namespace {

using namespace Vorlek;
using GameState = Managers::GameManager::State;
using Data::ProductionType;

// These tests judge a screen by three things: the live UI objects, found by their path in the
// scene, the recorded analytics events, and the state kept by the player and the level loop. Paths
// and event names are plain strings, so a renamed object or event shows up when the tests run, not
// when they compile.
class LevelScreensTest : public uigametest::UIGameTest {
protected:
    int CustomEvents(const std::string& name) const {
        int n = 0;
        // Adds a bool to the count, so an event counts as one only if its kind is "custom" and its
        // name matches exactly; the same name under another kind adds nothing.
        for (const auto& e : m_Analytics->events) n += e.event == "custom" && e.name == name;
        return n;
    }
    LevelLoop::ActionWaitTapToPlay* TapAction() const {
        // The level loop must be running and hold a state of this name, because the result is
        // dereferenced straight away.
        auto* state = Core::LevelLoop::LevelLoopStateDB::Instance()->GetItem("WaitTapToPlay");
        return state->m_Action->As<LevelLoop::ActionWaitTapToPlay>();
    }
};

TEST_F(LevelScreensTest, TheSplashShowsTheLoadOnABarThePlayerCannotDrag) {
    StartGame();
    ASSERT_TRUE(FramesUntil([] { return IsVisible(UI::SplashScreen::Instance()); }));
    auto* slider = UI("SplashScreen/Content/Loading/Slider")->GetComponent<engine::Slider>();
    EXPECT_FALSE(slider->IsInteractable());
    const engine::vec2 at = CenterOf("SplashScreen/Content/Loading/Slider");
    // The press lands 150 pixels left of the slider's centre and the finger drags to 150 pixels
    // right of it, a move that would change the value of a slider open to input.
    engine::Input::Script().Down(0, at - engine::vec2(150, 0)).Wait().Move(0, at + engine::vec2(150, 0)).Wait().Up(0);
    Frames(3);
    EXPECT_EQ(slider->GetValue(), 1) << "the level is set up: full, whatever the finger did";
    ASSERT_TRUE(UntilHidden(UI::SplashScreen::Instance()));
}

TEST_F(LevelScreensTest, TheTapToPlayButtonReportsAndLetsTheLevelLoopOn) {
    StartToTapToPlay();
    // Checked before the tap, so that the same flag being true afterwards can only come from the
    // tap and the frames that follow it.
    EXPECT_FALSE(TapAction()->m_IsTapToPlayPassed);
    engine::Input::Script().Tap(CenterOf("TapToPlayScreen/Content/TapArea"));
    Frames(2);
    EXPECT_TRUE(TapAction()->m_IsTapToPlayPassed);
    EXPECT_EQ(CustomEvents("btn_taptoplay_tapped"), 1);
    // The event carries 1 for the first level, while the saved m_CurrentLevelIndex becomes 1 only
    // once that level is won. The two numbers are one apart.
    EXPECT_EQ(m_Analytics->events.back().level, 1);
    ASSERT_TRUE(UntilShown(UI::WaitPlayerActScreen::Instance()));
    EXPECT_FALSE(UI::TapToPlayScreen::Instance()->IsShown());
}

TEST_F(LevelScreensTest, AHiddenScreenTakesNoTapsWhileItFadesOut) {
    StartToTapToPlay();
    Tap("TapToPlayScreen/Content/TapArea", 0);
    // This check and the next pin down the moment the test depends on: the screen no longer counts
    // as shown, but its content is still active. Were the fade already over, the second tap would
    // prove nothing.
    ASSERT_FALSE(UI::TapToPlayScreen::Instance()->IsShown());
    ASSERT_TRUE(UI::TapToPlayScreen::Instance()->GetContent()->IsActiveSelf()) << "still fading";
    // A second tap lands on the ready screen coming up, never on the tap-to-play screen again.
    Tap("TapToPlayScreen/Content/TapArea", 0);
    EXPECT_EQ(CustomEvents("btn_taptoplay_tapped"), 1);
}

// --- the completed screen, in each production type -------------------------------------------------

struct RewardCase {
    // Becomes the last part of the test's name through the lambda at the instantiation, so it must
    // be unique among the cases and hold only letters and digits.
    const char* name;
    ProductionType production;
    // Coins earned during play. With 0 the income call is skipped altogether.
    int earned;
    // Claim takes the reward times the meter's multiplier, Collect takes it as it is, and Next
    // leaves through the reward box, where there is no meter.
    enum class Answer { Claim, Collect, Next } answer;
};

class CompletedFlowTest : public LevelScreensTest, public ::testing::WithParamInterface<RewardCase> {};

// Follows one reward from play to the next level. For example, 150 coins claimed at a multiplier
// of 3 give an expected reward of 450, so both the bar and the player's balance must end at 1450.
TEST_P(CompletedFlowTest, WhatTheBarCountsToIsTheBalanceOfTheNextLevel) {
    const RewardCase& c = GetParam();
    StartToTapToPlay();
    Data::LocalVariables::Instance()->m_ProductionType = c.production;
    // Fixes the delay before the Collect button appears, so that the wait for it below does not
    // depend on the loaded parameters.
    Remote().m_Parameters.m_BtnCollectShowDelay = 0.5f;
    // Set before play begins, so this is the balance without the reward. The bar must first show
    // it as "1K" and then count up from it.
    Player().m_Data.m_Currencies.m_Coin.m_Value = 1000;
    PlayLevel();
    if (c.earned > 0) UI::GameScreen::Instance()->CreateMoneyIncome(static_cast<float>(c.earned), nullptr);
    EndLevel(true);
    UI::CompletedScreen* completed = UI::CompletedScreen::Instance();
    ASSERT_TRUE(UntilShown(completed));
    auto* meter = UI("CompletedScreen/Content/ChanceMeter")->GetComponent<UI::ChanceMeter>();
    auto* bar = UI("CompletedScreen/Content/CoinBar")->GetComponent<UI::CurrencyBar>();
    EXPECT_EQ(TextOf("CompletedScreen/Content/CoinBar/Amount"), "1K") << "the balance when it shows";

    // Holds the reward alone; the checks below add the starting 1000. Only the Claim answer
    // changes it.
    std::int64_t expected = c.earned;
    switch (c.answer) {
        case RewardCase::Answer::Claim:
            // The tap has to wait until the meter runs, and the 17 frames after that let it move
            // on before it is stopped.
            ASSERT_TRUE(FramesUntil([&] { return meter->m_IsWorking; }));
            Frames(17);
            Tap("CompletedScreen/Content/ChanceMeter/Container/Claim", 0);
            // The multiplier is read back from the meter after the tap, since it depends on where
            // the meter stood. When nothing was earned the product is 0, and the bar must stay at
            // 1000.
            expected = static_cast<std::int64_t>(c.earned) * meter->m_SelectedMultiplyValue;
            EXPECT_EQ(CustomEvents("btn_rewardcalim_tapped"), 1);
            break;
        case RewardCase::Answer::Collect:
            // The Collect button comes on only after its delay, so the test waits for the object
            // itself before it reads the label and taps.
            ASSERT_TRUE(FramesUntil([&] { return UI("CompletedScreen/Content/ChanceMeter/Container/Collect")->IsActiveSelf(); }));
            EXPECT_EQ(TextOf("CompletedScreen/Content/ChanceMeter/Container/Collect/Reward"), "+" + std::to_string(c.earned));
            Frames(20);  // its fade
            Tap("CompletedScreen/Content/ChanceMeter/Container/Collect", 0);
            EXPECT_EQ(CustomEvents("btn_rewardcollect_tapped"), 1);
            break;
        case RewardCase::Answer::Next:
            EXPECT_FALSE(UI("CompletedScreen/Content/ChanceMeter/Container")->IsActiveSelf()) << "no meter";
            ASSERT_TRUE(FramesUntil([&] { return UI("CompletedScreen/Content/RewardBox")->IsActiveSelf(); }));
            // Without a meter nothing is left to choose, so the bar already holds the whole sum,
            // 1040 for 40 earned, before Next is tapped.
            EXPECT_EQ(bar->GetShown(), 1000 + expected);
            Tap("CompletedScreen/Content/RewardBox/Next", 0);
            break;
    }
    // The loop must leave the completed state after each kind of answer. The bar is read again
    // afterwards, to show that leaving did not change what it had counted to.
    ASSERT_TRUE(FramesUntil([&] { return Game().m_State != GameState::Completed; }, 1200)) << "the player is never kept on this screen";
    EXPECT_EQ(bar->GetShown(), 1000 + expected);
    ASSERT_TRUE(UntilShown(UI::WaitPlayerActScreen::Instance()));
    // Read only once the next ready screen is up, and compared with the same sum as the bar, so a
    // reward that is lost or credited twice on the way to the next level would show here.
    EXPECT_EQ(Player().GetCoin(), 1000 + expected) << "the balance is what the bar counted to";
    EXPECT_EQ(Player().m_Data.m_CurrentLevelIndex, 1);
    EXPECT_TRUE(m_Log.Errors().empty());
}

// SoftLaunch is run with both of the meter's buttons and once with nothing earned, while Prototype
// and Launch go through the reward box. An instance is then called, for example,
// Cases/CompletedFlowTest.WhatTheBarCountsToIsTheBalanceOfTheNextLevel/Launch.
INSTANTIATE_TEST_SUITE_P(Cases, CompletedFlowTest,
                         ::testing::Values(RewardCase{"SoftLaunchClaim", ProductionType::SoftLaunch, 150, RewardCase::Answer::Claim},
                                           RewardCase{"SoftLaunchCollect", ProductionType::SoftLaunch, 150, RewardCase::Answer::Collect},
                                           RewardCase{"SoftLaunchNothingEarned", ProductionType::SoftLaunch, 0, RewardCase::Answer::Claim},
                                           RewardCase{"Prototype", ProductionType::Prototype, 40, RewardCase::Answer::Next},
                                           RewardCase{"Launch", ProductionType::Launch, 40, RewardCase::Answer::Next}),
                         [](const auto& param) { return std::string(param.param.name); });

// Both production types are played in one game, the second on the level after the first, so each
// round has to end on a ready screen from which PlayLevel can go on.
TEST_F(LevelScreensTest, TheChanceMeterStartsAFifthOfASecondAfterTheScreenInSoftLaunchOnly) {
    StartToTapToPlay();
    for (ProductionType production : {ProductionType::SoftLaunch, ProductionType::Launch}) {
        Data::LocalVariables::Instance()->m_ProductionType = production;
        PlayLevel();
        EndLevel(true);
        // The frame counts below start at the frame in which this turns true.
        ASSERT_TRUE(FramesUntil([] { return UI::CompletedScreen::Instance()->IsShown(); }));
        auto* meter = UI("CompletedScreen/Content/ChanceMeter")->GetComponent<UI::ChanceMeter>();
        // A fifth of a second is 12 frames at 60 a second. The check after 10 frames falls before
        // it, and the one after 15 falls behind it.
        Frames(10);
        EXPECT_FALSE(meter->m_IsWorking);
        Frames(5);
        EXPECT_EQ(meter->m_IsWorking, production == ProductionType::SoftLaunch);
        // Calling the handler directly leaves the screen the same way in both types, whether or
        // not the meter is running.
        UI::CompletedScreen::Instance()->OnClickNextBtn();
        ASSERT_TRUE(UntilShown(UI::WaitPlayerActScreen::Instance()));
    }
}

// --- the game screen ----------------------------------------------------------------------------------

TEST_F(LevelScreensTest, MoneyIncomeIsCreditedAtOnceTimesTheIncomeUpgrade) {
    StartToTapToPlay();
    PlayLevel();
    auto* upgrades = IncrementalIdle::IncrementalManager::Instance();
    auto* income = upgrades->GetProperty("Income");
    // Changes the value at the upgrade's current index, the one in force now. Ten coins then come
    // to 10 x 1.25 = 12.5.
    income->m_Values[static_cast<std::size_t>(income->m_CurrentValueIndex)].m_Value = 1.25f;
    UI::GameScreen* game = UI::GameScreen::Instance();
    EXPECT_EQ(game->CreateMoneyIncome(10, &UI("GameScreen/Content/LevelBar")->GetTransform()), 12) << "12.5 rounds to the even 12";
    EXPECT_EQ(Player().GetInGameCoin(), 12) << "credited now; only the coins' flight takes time";
    auto* particles = UI("GameScreen/Content/MoneyParticles")->GetComponent<engine::UIParticleEmitter>();
    EXPECT_GT(particles->GetParticleCount(), 0);
    // Ties go to the even neighbour: 3.5 gives 4 but 2.5 gives 2, where rounding halves up would
    // give 3.
    EXPECT_EQ(UI::GameScreen::IncomeCoins(3.5f, 1), 4);
    EXPECT_EQ(UI::GameScreen::IncomeCoins(2.5f, 1), 2);
    // An amount too large for an int is held at the largest int instead of overflowing.
    EXPECT_EQ(UI::GameScreen::IncomeCoins(1e12f, 1), std::numeric_limits<int>::max());
    // The level ending right away keeps the money.
    EndLevel(true);
    ASSERT_TRUE(UntilShown(UI::CompletedScreen::Instance()));
    EXPECT_EQ(Player().GetInGameCoin(), 12);
}

TEST_F(LevelScreensTest, TheVignettePulsesOnceAtATimeAndRestartsAfterItWasCutShort) {
    StartToTapToPlay();
    // Sets the peak of the pulse, which the alpha values below are measured against.
    Remote().m_Parameters.m_VignetteMaxAlphaValue = 0.6f;
    PlayLevel();
    UI::GameScreen* game = UI::GameScreen::Instance();
    auto* vignette = UI("GameScreen/Content/Vignette")->GetComponent<engine::Image>();
    EXPECT_EQ(vignette->GetColor().a, 0);
    game->VignetteEffect(1);
    Frames(30);  // 0.5 s
    EXPECT_NEAR(vignette->GetColor().a, 0.6f, 0.03f);
    game->VignetteEffect(1);  // ignored: no overlap, no queue
    Frames(30);
    // Sixty frames in, the alpha has fallen to half its peak. Had the second call restarted the
    // pulse, it would be back at 0.6, as it was 30 frames after the first call.
    EXPECT_NEAR(vignette->GetColor().a, 0.3f, 0.03f);
    // By now 92 frames have passed since the first call. A second pulse waiting in a queue would
    // still be visible at this point.
    Frames(32);
    EXPECT_EQ(vignette->GetColor().a, 0);
    EXPECT_FALSE(game->IsVignettePlaying());
    // Cut short by the end of play, the next play's pulse still runs.
    game->VignetteEffect(1);
    // Ten frames are well short of the peak at 30, so play ends while the pulse is still rising.
    Frames(10);
    EndLevel(false);
    ASSERT_TRUE(UntilShown(UI::FailedScreen::Instance()));
    Tap("FailedScreen/Content/Restart");
    PlayLevel();
    // The playing mark must be gone by now; if it were left set, the next call would be ignored
    // like the overlapping one above.
    EXPECT_FALSE(game->IsVignettePlaying());
    game->VignetteEffect(1);
    EXPECT_TRUE(game->IsVignettePlaying());
}

TEST_F(LevelScreensTest, TheTestButtonsExistInDebugModeOnly) {
    StartToTapToPlay();
    PlayLevel();
    EXPECT_FALSE(UI("GameScreen/Content/TestButtons")->IsActiveSelf());
    // The buttons are inactive and cannot be tapped, so their handlers are called directly. With
    // debug off the handlers themselves must refuse: no coins are added and the level goes on.
    UI::GameScreen::Instance()->OnClickIncreaseCoin();
    UI::GameScreen::Instance()->OnClickCompleteLevel();
    EXPECT_EQ(Player().GetInGameCoin(), 0);
    EXPECT_EQ(Game().m_State, GameState::Playing);
    EndLevel(false);
    ASSERT_TRUE(UntilShown(UI::FailedScreen::Instance()));
    // Switched on between two plays, so the buttons are looked for only after the restart has
    // begun the next one.
    Remote().m_Parameters.m_IsDebug = true;
    Tap("FailedScreen/Content/Restart");
    PlayLevel();
    ASSERT_TRUE(UI("GameScreen/Content/TestButtons")->IsActiveSelf());
    Tap("GameScreen/Content/TestButtons/IncreaseCoin");
    EXPECT_EQ(Player().GetInGameCoin(), 10);
    Tap("GameScreen/Content/TestButtons/CompleteLevel");
    ASSERT_TRUE(UntilShown(UI::CompletedScreen::Instance()));
}

TEST_F(LevelScreensTest, TheJoystickReportsItsMovesToTheLogOncePerChange) {
    StartToTapToPlay();
    PlayLevel();
    const engine::vec2 at = CenterOf("JoystickScreen/Content/Area");
    // Pressing at the centre logs nothing either, so the two lines expected are the move by 40
    // pixels and the return to zero on release.
    engine::Input::Script().Down(0, at).Wait().Move(0, at + engine::vec2(40, 0)).Wait().Move(0, at + engine::vec2(41, 0)).Wait(3).Up(0);
    Frames(8);
    const auto lines = LogLines(engine::LogKind::Info, "[JoystickScreen] OnJoystickMove");
    ASSERT_EQ(lines.size(), 2u) << "one move and the release: the tiny second move rounds the same";
    EXPECT_NE(lines.back().find("(0.0, 0.0)"), std::string::npos) << lines.back();
    EXPECT_EQ(UI::JoystickScreen::Instance()->GetLastPosition(), engine::vec2(0));
}

TEST_F(LevelScreensTest, TheFailedScreensRestartRestartsWhateverTheState) {
    StartToTapToPlay();
    PlayLevel();
    // Called while the level is still being played and the failed screen is not up, so the handler
    // cannot rely on the level having been lost.
    UI::FailedScreen::Instance()->OnClickRestartBtn();
    EXPECT_EQ(Game().m_State, GameState::RestartLevel);
}

// --- settings, ads and the rate-us timer ----------------------------------------------------------

TEST_F(LevelScreensTest, SettingsTogglesAreReportedAndSavedAtOnce) {
    StartToTapToPlay();
    Tap("TapToPlayScreen/Content/SettingsBar/Gear", 12);
    EXPECT_EQ(CustomEvents("btn_settingson_tapped"), 1);
    ASSERT_TRUE(UI("TapToPlayScreen/Content/SettingsBar/Panel")->IsActiveSelf());
    Tap("TapToPlayScreen/Content/SettingsBar/Panel/Vibration");
    EXPECT_FALSE(Player().m_Data.m_Settings.m_IsHapticOn);
    Player().FlushSaves();  // written off the main thread
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_IsHapticOn":false)"), std::string::npos) << "saved with the tap";
    EXPECT_TRUE(UI("TapToPlayScreen/Content/SettingsBar/Panel/Vibration/Off")->IsActiveSelf());
    Tap("TapToPlayScreen/Content/SettingsBar/Panel/Vibration");
    EXPECT_TRUE(Player().m_Data.m_Settings.m_IsHapticOn);
    // Each of the two taps must have reported its own direction exactly once.
    EXPECT_EQ(CustomEvents("btn_hapticoff_tapped"), 1);
    EXPECT_EQ(CustomEvents("btn_hapticon_tapped"), 1);
    Tap("TapToPlayScreen/Content/SettingsBar/Panel/Sound");
    EXPECT_EQ(CustomEvents("btn_soundoff_tapped"), 1);
    Tap("TapToPlayScreen/Content/SettingsBar/Gear", 12);
    EXPECT_EQ(CustomEvents("btn_settingsoff_tapped"), 1);
    EXPECT_FALSE(UI("TapToPlayScreen/Content/SettingsBar/Panel")->IsActiveSelf());
}

TEST_F(LevelScreensTest, LowMemoryShowsBothSwitchesOffEvenWhilePausedAndSavesNothingOfIt) {
    StartToTapToPlay();
    Tap("TapToPlayScreen/Content/SettingsBar/Gear", 12);
    // With the time scale at 0, scaled time stands still, so the marks can appear in the next
    // frame only if their update does not wait on it.
    engine::Time::SetTimeScale(0);
    World().BroadcastLowMemory();
    Frames(1);
    EXPECT_TRUE(UI("TapToPlayScreen/Content/SettingsBar/Panel/Sound/Off")->IsActiveSelf());
    EXPECT_TRUE(UI("TapToPlayScreen/Content/SettingsBar/Panel/Vibration/Off")->IsActiveSelf());
    engine::Time::SetTimeScale(1);
    Player().SaveData();
    Player().FlushSaves();
    // The file still has both switches on although both are shown off, so the low-memory hold is
    // kept apart from the player's saved choice.
    EXPECT_NE(ReadDataFile("data.json").find(R"("m_Settings":{"m_IsSoundOn":true,"m_IsHapticOn":true})"), std::string::npos);
    // The player switches sound back on: the hold is lifted and the choice saved.
    Tap("TapToPlayScreen/Content/SettingsBar/Panel/Sound");
    EXPECT_TRUE(Player().IsSoundOn());
    // The hold is lifted for one switch at a time: vibration stays off until it is tapped itself,
    // even though its saved setting is on.
    EXPECT_FALSE(Player().IsHapticOn());
    EXPECT_FALSE(UI("TapToPlayScreen/Content/SettingsBar/Panel/Sound/Off")->IsActiveSelf());
}

TEST_F(LevelScreensTest, TheAdsOverlayIsAlwaysThereAndTakesNoTaps) {
    StartToTapToPlay();
    UI::AdsScreen* ads = UI::AdsScreen::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->GetContent()->IsActiveInHierarchy());
    EXPECT_TRUE(UI("AdsScreen/Content/BannerLine")->IsActiveSelf()) << "ads are on by default";
    // The ray is cast at the centre of the banner line and must hit the tap area of the screen
    // below it.
    EXPECT_EQ(engine::EventSystem::Get().Raycast(CenterOf("AdsScreen/Content/BannerLine"))->GetGameObject().GetName(), "TapArea");
    Managers::AdsManager::Instance()->m_IsAdsActive = false;
    // The flag is changed without telling the screen; disabling and enabling it makes it read the
    // flag again.
    ads->SetEnabled(false);
    ads->SetEnabled(true);
    EXPECT_FALSE(UI("AdsScreen/Content/BannerLine")->IsActiveSelf());
}

TEST_F(LevelScreensTest, TheRateUsTimerCountsPlayOnlyAndAllowsThePromptPastItsCooldown) {
    StartToTapToPlay();
    Managers::AdsManager* ads = Managers::AdsManager::Instance();
    Frames(60);
    EXPECT_EQ(ads->GetRateUsTimer(), 0) << "waiting to play is not playing";
    PlayLevel();
    // PlayLevel may itself run frames of play, so the test measures the gain over the next 60
    // frames, about one second, and not the timer's total.
    const float before = ads->GetRateUsTimer();
    Frames(60);
    EXPECT_NEAR(ads->GetRateUsTimer() - before, 1, 0.02f);
    // The timer has to be greater than the cooldown: equal to it shows nothing, and a hundredth of
    // a second more shows the prompt.
    ads->SetRateUsTimer(Managers::AdsManager::m_RateUsCooldown());
    ads->ShowRateUs();
    EXPECT_TRUE(LogLines(engine::LogKind::Info, "Rate Us Show").empty()) << "exactly the cooldown is not past it";
    ads->SetRateUsTimer(Managers::AdsManager::m_RateUsCooldown() + 0.01f);
    ads->ShowRateUs();
    EXPECT_EQ(LogLines(engine::LogKind::Info, "Rate Us Show").size(), 1u);
    // Showing the prompt sets the timer back to zero, so a full cooldown of play must pass before
    // the next one.
    EXPECT_EQ(ads->GetRateUsTimer(), 0);
}

}  // namespace
