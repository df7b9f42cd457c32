/*
 * Turns taps and drags into input script entries and remembers whether the finger is held and
 * where. Press, MoveTo and Lift work through m_Down; Tap scripts its own lift and leaves m_Down
 * false, so a later Lift adds no second one.
 */
#include "bot/BotFinger.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace Vorlek::Bot {

namespace {
constexpr int kFinger = 0;
}

engine::vec2 BotFinger::Whole(engine::vec2 p) { return {std::round(p.x), std::round(p.y)}; }

void BotFinger::Tap(engine::vec2 screenPoint) {
    if (m_Down) Lift();
    const engine::vec2 at = Whole(screenPoint);
    engine::Input::Script().WriteAt(0).Down(kFinger, at).Wait().Up(kFinger, at);
    // A tap written in frame 100 goes down in 101 and up in 102; IsTapping is true through 101 and
    // false from 102.
    m_Position = at;
    // Written at the end of frame F: down in F + 1, up in F + 2.
    m_TapEndsAfterFrame = engine::Time::FrameCount() + 2;
}

void BotFinger::Press(engine::vec2 screenPoint) {
    if (m_Down) Lift();
    m_Position = Whole(screenPoint);
    engine::Input::Script().WriteAt(0).Down(kFinger, m_Position);
    m_Down = true;
}

void BotFinger::MoveTo(engine::vec2 screenPoint) {
    if (!m_Down) return;
    const engine::vec2 at = Whole(screenPoint);
    // Compared after rounding, so a move of less than a pixel may write nothing.
    if (at == m_Position) return;
    m_Position = at;
    engine::Input::Script().WriteAt(0).Move(kFinger, m_Position);
}

void BotFinger::Lift() {
    if (!m_Down) return;
    engine::Input::Script().WriteAt(0).Up(kFinger, m_Position);
    m_Down = false;
}

bool BotFinger::IsTapping() const { return engine::Time::FrameCount() < m_TapEndsAfterFrame; }

}  // namespace Vorlek::Bot
