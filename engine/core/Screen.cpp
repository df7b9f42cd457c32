#include "engine/core/Screen.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct ScreenState {
    int width = 0, height = 0;
};
ScreenState& State() {
    ScreenState& s = World::Current().Statics<ScreenState>();
    if (s.width <= 0 || s.height <= 0) {
        s.width = Application::Config().width;
        s.height = Application::Config().height;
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

}  // namespace engine
