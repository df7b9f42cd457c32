#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

/// Where a finger comes from. The mouse's left button is one finger; scripts (tests, bots) make
/// fingers of their own that go through exactly the same path.
enum class FingerSource : std::uint8_t { Touch, Mouse, Script };

/// One finger on the screen, from the frame it goes down to the frame it goes up.
///
/// Positions are screen pixels with the origin at the bottom-left corner and y up, the same
/// space the UI canvas uses, so a finger can be compared with a rect's screen corners directly.
class Finger {
public:
    /// A small number, the lowest one free when the finger went down (0 for the first finger).
    int GetIndex() const { return m_Index; }
    FingerSource GetSource() const { return m_Source; }

    vec2 GetScreenPosition() const { return m_Position; }
    vec2 GetLastScreenPosition() const { return m_LastPosition; }
    vec2 GetStartScreenPosition() const { return m_StartPosition; }
    /// Movement since the previous frame, in pixels (zero on the frame it went down).
    vec2 GetScreenDelta() const { return m_Position - m_LastPosition; }
    /// Movement since the previous frame scaled to the reference resolution (1080 x 1920 by
    /// default), so a swipe across the same share of the screen measures the same on every device.
    vec2 GetScaledDelta() const { return GetScreenDelta() * m_ScaleToReference; }
    /// Movement since it went down, in pixels.
    vec2 GetScreenTotalDelta() const { return m_Position - m_StartPosition; }
    vec2 GetScaledTotalDelta() const { return GetScreenTotalDelta() * m_ScaleToReference; }
    /// Unscaled seconds since it went down.
    float GetAge() const { return m_Age; }

    /// Still on the screen (false on the frame it went up).
    bool IsTouching() const { return m_Touching; }
    bool WentDown() const { return m_WentDown; }
    bool WentUp() const { return m_WentUp; }
    /// It went down over a raycast target of the UI (game gestures may choose to ignore it).
    bool StartedOverUI() const { return m_StartedOverUI; }
    /// It went down while a tool overlay (the debug panel) wanted the pointer; such fingers take
    /// no part in gestures or in the game's UI.
    bool IsCapturedByOverlay() const { return m_Captured; }

private:
    friend class InputSystem;
    int m_Index = 0;
    FingerSource m_Source = FingerSource::Touch;
    std::int64_t m_SourceId = 0;
    vec2 m_Position{0}, m_LastPosition{0}, m_StartPosition{0};
    float m_ScaleToReference = 1;
    float m_Age = 0;
    float m_MaxTravelScaled = 0;
    bool m_Touching = false, m_WentDown = false, m_WentUp = false;
    bool m_StartedOverUI = false, m_Captured = false;
    bool m_InUse = false;
};

}  // namespace engine
