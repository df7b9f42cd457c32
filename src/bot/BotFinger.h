#pragma once
// The bot's one finger. It touches the game exactly as a player's finger does: every press, move
// and lift is written into the input system's script for the next frame and goes through the
// same path as the window's touches (fingers, gestures, taps, the UI's hit tests), so a recording
// of a bot's run (--record-input) replays as the same play without the bot.
//
// The bot decides at the end of a frame, so what it writes happens in the next one. Positions
// are whole screen pixels (origin bottom left, y up), so a recording holds them exactly.
#include <cstdint>

#include "engine/core/Math.h"

namespace Vorlek::Bot {

class BotFinger {
public:
    /// Down in the next frame, up in the frame after: a tap.
    void Tap(engine::vec2 screenPoint);
    /// Down in the next frame (a finger already down is lifted first).
    void Press(engine::vec2 screenPoint);
    /// Moves the finger that is down to the point in the next frame.
    void MoveTo(engine::vec2 screenPoint);
    /// Lifts the finger in the next frame (nothing when it is up).
    void Lift();

    bool IsDown() const { return m_Down; }
    engine::vec2 GetPosition() const { return m_Position; }
    /// A tap is still under way (its lift has not happened yet).
    bool IsTapping() const;

private:
    static engine::vec2 Whole(engine::vec2 p);
    bool m_Down = false;
    engine::vec2 m_Position{0};
    std::uint64_t m_TapEndsAfterFrame = 0;
};

}  // namespace Vorlek::Bot
