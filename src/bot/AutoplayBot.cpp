/*
 * Makes one decision at the end of a frame: a settled screen gets at most one tap, and with no
 * settled screen a held finger steers the runner. EndFrame gates Act, which hands the frame to one
 * screen handler or to Steer; the handlers share IsReady for pacing and TapButton for the touch.
 * The pacing fields carry over between frames, and the meter's state belongs to the screen in
 * m_Screen and restarts with it.
 */
#include "bot/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bot/BotButtons.h"
#include "bot/BotShop.h"
#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "economy/ChanceMeter.h"
#include "economy/PropertyBtn.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "runner/Runner.h"
#include "runner/Systems/HorizontalMovementSystem.h"
#include "ui/CompletedScreen.h"
#include "ui/CoreButton.h"
#include "ui/FailedScreen.h"
#include "ui/TapToPlayScreen.h"
#include "ui/WaitPlayerActScreen.h"

namespace Vorlek::Bot {

using Managers::GameManager;
using RunnerGenerator::Runner;

void AutoplayBot::EndFrame() {
    // A tap's down and up are both scripted already, so nothing new is decided until the lift has
    // happened. A steering drag is not a tap, so Act keeps running during it.
    if (engine::Application::IsQuitRequested() || m_Finger.IsTapping()) return;
    Act();
}

void AutoplayBot::Act() {
    // Topmost first: a result screen covers the level, a ready screen comes before play.
    const Core::UI::ScreenBase* screens[] = {UI::CompletedScreen::Instance(), UI::FailedScreen::Instance(), UI::TapToPlayScreen::Instance(),
                                             UI::WaitPlayerActScreen::Instance()};
    for (const Core::UI::ScreenBase* screen : screens) {
        // An instance may be null here; IsSettled answers false for it.
        if (!IsSettled(screen)) continue;
        // Steering may have left the finger down, and a tap needs it up. Lift does nothing when it
        // already is.
        m_Finger.Lift();
        if (screen == screens[0]) OnCompletedScreen(*screen);
        else if (screen == screens[1]) OnFailedScreen(*screen);
        else OnReadyScreen(*screen);
        return;
    }
    // Forgetting the screen makes its next appearance count as new, so the reaction wait and the
    // meter start over even for the same object.
    m_Screen = nullptr;
    Steer();
}

// Besides answering, the first call for a screen starts its clock and clears the meter's state, so
// a handler calls it before it touches m_Meter.
bool AutoplayBot::IsReady(const Core::UI::ScreenBase& screen) {
    const double now = engine::Time::UnscaledTimeSinceStart();
    if (m_Screen != &screen) {
        m_Screen = &screen;
        m_ScreenSince = now;
        m_Meter.Reset();
        m_MeterSeconds = 0;
    }
    // A screen first seen at 10.0 s can be tapped from 10.2 s; after a tap at 10.2 s the next can
    // come from 10.37 s.
    return now - m_ScreenSince >= kReactSeconds && now - m_LastTap >= kBetweenTapSeconds;
}

bool AutoplayBot::TapButton(const engine::Selectable* button, const char* what) {
    if (!button) return false;
    const std::optional<engine::vec2> at = TapPoint(*button);
    if (!at) return false;
    m_Finger.Tap(*at);
    // Set only when a tap really went out, so a failed attempt costs no wait and the caller can
    // try another button in the same frame.
    m_LastTap = engine::Time::UnscaledTimeSinceStart();
    engine::Log::Info(std::string("[Bot] taps ") + what);
    return true;
}

void AutoplayBot::OnReadyScreen(const Core::UI::ScreenBase& screen) {
    if (!IsReady(screen)) return;
    const engine::GameObject* content = screen.GetContent();
    if (!content) return;
    if (m_Options.buyUpgrades) {
        std::vector<UI::PropertyBtn*> buttons;
        content->GetComponentsInChildren(buttons);
        const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
        if (UI::PropertyBtn* pick = player ? ChooseUpgrade(buttons, player->GetCoin()) : nullptr) {
            const std::string what = "upgrade " + pick->m_PropertyId;
            // One purchase ends the frame's work, so the next choice reads the balance afresh.
            // Play is reached only when no upgrade is picked or its button cannot be tapped.
            if (TapButton(pick->m_Btn.Get(), what.c_str())) return;
        }
    }
    TapButton(FindButtonCalling(*content, "OnClickPlayBtn"), "play");
}

void AutoplayBot::OnCompletedScreen(const Core::UI::ScreenBase& screen) {
    // Comes before the early returns and the meter code, because it resets the meter's state for a
    // newly met screen.
    const bool ready = IsReady(screen);
    const engine::GameObject* content = screen.GetContent();
    if (!content) return;
    const UI::ChanceMeter* meter = static_cast<const UI::CompletedScreen&>(screen).m_ChanceMeter.Get();
    const bool swinging = meter && meter->m_IsWorking && !meter->HasBeenAnswered();
    // The indicator is watched every frame, so its way is known when the moment comes.
    const float dt = engine::Time::DeltaTime();
    const bool claimNow = swinging && m_Meter.IsTimeToClaim(*meter, dt);
    // Counts even while the screen is not ready yet. It runs on unscaled time, whereas the
    // indicator is followed with the scaled frame time.
    if (swinging) m_MeterSeconds += engine::Time::UnscaledDeltaTime();
    if (!ready) return;
    if (TapButton(FindButtonCalling(*content, "OnClickNextBtn"), "next")) return;
    if (!swinging) return;
    if (claimNow && TapButton(meter->m_BtnClaim.Get(), "claim")) return;
    if (m_MeterSeconds < kMeterPatience) return;
    // Patience has run out: collect is preferred, and claim is taken at any indicator position
    // when collect cannot be tapped.
    if (!TapButton(meter->m_BtnCollect.Get(), "collect")) TapButton(meter->m_BtnClaim.Get(), "claim");
}

void AutoplayBot::OnFailedScreen(const Core::UI::ScreenBase& screen) {
    if (!IsReady(screen)) return;
    if (const engine::GameObject* content = screen.GetContent()) TapButton(FindButtonCalling(*content, "OnClickRestartBtn"), "restart");
}

void AutoplayBot::Steer() {
    const GameManager* gm = GameManager::Instance();
    Runner* runner = TrackView::FindRunner();
    const RunnerGenerator::HorizontalMovementSystem* steering = runner ? TrackView::FindSteering(*runner) : nullptr;
    const bool playing = gm && (gm->m_State == GameManager::State::Playing || gm->m_State == GameManager::State::Finishing);
    if (!playing || !steering || !steering->m_Active || runner->m_RunnerState == RunnerGenerator::RunnerState::Clash) {
        m_Finger.Lift();
        return;
    }
    if (runner != m_Runner) {  // a new level: its things are new
        m_Track.Clear();
        m_Runner = runner;
    }
    // Without a usable look at the track the finger stays as it is, down or up.
    if (!m_Track.Look(*runner, m_Situation, m_Things)) return;
    const float perPixel = steering->m_HorizontalMoveSpeed() * 0.01f;
    // Written as a negation so that NaN is turned away as well as zero and negative values, before
    // the division below.
    if (!(perPixel > 0)) return;
    const float target = LanePlanner::Choose(m_Situation, m_Things);
    // Turns a distance across the track into a finger distance: at 0.05 units per pixel, a target
    // 1.5 units away needs 30 pixels.
    const float pixels = (target - m_Situation.offset) / perPixel;
    const float width = static_cast<float>(engine::Screen::GetWidth());
    const float height = static_cast<float>(engine::Screen::GetHeight());
    if (std::abs(pixels) < 1) return;  // there already: the finger holds still
    if (!m_Finger.IsDown()) {
        m_Finger.Press({width * 0.5f, height * kSteerHeight});  // it moves from the next frame on
        return;
    }
    const float most = kMaxDragSpeed * engine::Time::UnscaledDeltaTime();
    // The drag is capped per frame: at 1800 pixels per second a frame of 1/60 s moves at most 30
    // pixels, and later frames cover the rest.
    const float x = m_Finger.GetPosition().x + std::clamp(pixels, -most, most);
    if (x < kSideMargin || x > width - kSideMargin) {
        m_Finger.Lift();  // out of room: down again in the middle
        return;
    }
    m_Finger.MoveTo({x, m_Finger.GetPosition().y});
}

}  // namespace Vorlek::Bot
