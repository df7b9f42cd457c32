#pragma once

namespace engine {

/// The size of the game's screen in pixels: the window's drawable size when there is a window,
/// otherwise the configured size (--size, default 540 x 960), so layout works headless too.
class Screen {
public:
    static int GetWidth();
    static int GetHeight();
    static float GetAspect();
    /// Set by the window when it opens or is resized (and by tests).
    static void SetSize(int width, int height);
};

}  // namespace engine
