/*
 * Keeps the screen's pixel size and density with the current world and estimates the physical
 * diagonal from them, every access going through State.
 */
#include "engine/core/Screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct ScreenState {
    int width = 0, height = 0;
    float dpi = 0;
};
ScreenState& State() {
    ScreenState& s = World::Current().Statics<ScreenState>();
    // Seeds from the configuration while no usable size is stored. SetSize stores at least 1 by 1,
    // so a later call does not seed again and overwrite it.
    if (s.width <= 0 || s.height <= 0) {
        s.width = Application::Config().width;
        s.height = Application::Config().height;
        s.dpi = Application::Config().dpi > 0 ? Application::Config().dpi : 0.f;
    }
    return s;
}
}  // namespace

int Screen::GetWidth() { return State().width; }
int Screen::GetHeight() { return State().height; }
float Screen::GetAspect() { return static_cast<float>(State().width) / static_cast<float>(std::max(1, State().height)); }
void Screen::SetSize(int width, int height) {
    ScreenState& s = State();
    s.width = std::max(1, width);
    s.height = std::max(1, height);
}

float Screen::GetDpi() { return State().dpi; }

void Screen::SetDpi(float dpi) { State().dpi = std::isfinite(dpi) && dpi > 0 ? dpi : 0.f; }

float Screen::GetDiagonalInches() {
    const ScreenState& s = State();
    if (s.dpi > 0) {
        // At 400 dpi, 1080 x 1920 is 2.7 by 4.8 inches, about 5.5 across. Without a density, 540 x
        // 960 has aspect 0.5625, below 0.6, and counts as a phone.
        const float w = static_cast<float>(s.width) / s.dpi, h = static_cast<float>(s.height) / s.dpi;
        return std::sqrt(w * w + h * h);
    }
    return GetAspect() >= kTabletAspect ? kAssumedTabletInches : kAssumedPhoneInches;
}

}  // namespace engine
