#pragma once

namespace engine {

/// The size of the game's screen in pixels: the window's drawable size when there is a window,
/// otherwise the configured size (--size, default 540 x 960), so layout works headless too.
///
/// Its physical size comes from the dots per inch of the display when a platform knows them
/// (SetDpi). Desktops and headless runs do not: a desktop monitor's density says nothing about
/// the phone or tablet the window stands for. With no DPI the screen is taken for a phone or a
/// tablet by its shape (portrait width / height from 0.6 up, as 3:4 and 10:16 tablets, is a
/// tablet), so the size in inches is always a finite, plausible diagonal.
class Screen {
public:
    static int GetWidth();
    static int GetHeight();
    static float GetAspect();
    /// Set by the window when it opens or is resized (and by tests).
    static void SetSize(int width, int height);

    /// Dots per inch of the display; 0 when unknown.
    static float GetDpi();
    /// A platform that knows its display's density sets it; 0 (or a bad value) means unknown.
    static void SetDpi(float dpi);

    /// The diagonal in inches: from the DPI when known, otherwise the typical diagonal of the
    /// device class the shape suggests (kAssumedPhoneInches or kAssumedTabletInches).
    static float GetDiagonalInches();
    static constexpr float kAssumedPhoneInches = 6.1f;
    static constexpr float kAssumedTabletInches = 9.7f;
    /// Width / height from which a screen of unknown density is taken for a tablet.
    static constexpr float kTabletAspect = 0.6f;
};

}  // namespace engine
