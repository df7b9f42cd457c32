#pragma once
// The autoplay bot (--autoplay): plays the game as a player does, through the same input and UI
// paths. At the end of every frame it looks at what is on the screen and in the level, and
// writes its finger's next move into the input system's script (BotFinger); it never calls a
// gameplay operation or sets game state.
//
// - Tap-to-play and ready screens: buys upgrades it can afford (BotShop; none with
//   --bot-shop none), one tap at a time, then taps the play button.
// - Play: holds a finger down and drags it sideways to steer the runner to the offset the lane
//   planner chooses (good gates, money and cards; away from obstacles and bad gates). It lets go
//   in the clash and when the play ends.
// - Completed screen: taps claim when the chance meter will stop over its best zone
//   (MeterTiming), else collect after a while; taps the next button when the reward box offers it.
// - Failed screen: taps restart.
//
// It waits a moment after a screen settles before tapping, and between taps, as a person would.
// Everything it decides follows from the frame's state and the frame count, so the same seed,
// frame time and content give the same play.
#include <cstdint>
#include <vector>

#include "bot/BotFinger.h"
#include "bot/LanePlanner.h"
#include "bot/MeterTiming.h"
#include "bot/TrackView.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class Selectable;
}  // namespace engine
namespace Vorlek::Core::UI {
class ScreenBase;
}

namespace Vorlek::Bot {

class AutoplayBot final : public engine::EngineSystem {
public:
    struct Options {
        bool buyUpgrades = true;  // false: --bot-shop none
    };
    explicit AutoplayBot(Options options) : m_Options(options) {}

    /// Seconds the bot waits after a screen settles before its first tap, and after each tap.
    static constexpr double kReactSeconds = 0.2;
    static constexpr double kBetweenTapSeconds = 0.17;
    /// Seconds the bot watches the chance meter for its best zone before it takes what it gets.
    static constexpr float kMeterPatience = 4.f;
    /// The steering finger's fastest move (screen pixels per second), and how near the screen's
    /// sides it goes before it lifts and starts again from the middle (pixels).
    static constexpr float kMaxDragSpeed = 1800.f;
    static constexpr float kSideMargin = 40.f;
    /// Where the steering finger goes down: the middle of the screen, this share up from the bottom.
    static constexpr float kSteerHeight = 0.25f;

    /// After everything else of the frame, before the watches print.
    int GetOrder() const override { return (1 << 20) - 1; }
    void EndFrame() override;

private:
    /// The screen the bot deals with now (the topmost settled one), or null during play.
    void Act();
    void OnReadyScreen(const Core::UI::ScreenBase& screen);
    void OnCompletedScreen(const Core::UI::ScreenBase& screen);
    void OnFailedScreen(const Core::UI::ScreenBase& screen);
    void Steer();
    /// Taps the button when a player could; true when it did.
    bool TapButton(const engine::Selectable* button, const char* what);
    /// True once `screen` has been settled for the reaction time and the last tap is long enough ago.
    bool IsReady(const Core::UI::ScreenBase& screen);

    Options m_Options;
    BotFinger m_Finger;
    TrackView m_Track;
    MeterTiming m_Meter;
    LaneSituation m_Situation;
    std::vector<LaneThing> m_Things;
    const Core::UI::ScreenBase* m_Screen = nullptr;  // the screen being dealt with
    double m_ScreenSince = 0;                        // when it settled (unscaled seconds)
    double m_LastTap = -1e9;
    float m_MeterSeconds = 0;
    const void* m_Runner = nullptr;  // the runner being steered (a new one is a new level)
};

}  // namespace Vorlek::Bot
