#pragma once
// The game's UI tests on the real content: the first scene, the UI scene and the level scenes,
// driven by taps that go through the input system and the UI's event system.
#include <string>

#include "game/GameTestWorld.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
namespace Vorlek::Core::UI {
class ScreenBase;
}

namespace uigametest {

class UIGameTest : public gametest::GameTestWorld {
protected:
    /// The frame time of these tests (a 60 Hz frame).
    static constexpr float kFrame = 1.f / 60.f;

    /// Starts the game and steps until the tap-to-play screen is shown and settled.
    void StartToTapToPlay();
    /// An object of the UI scene by its path ("TapToPlayScreen/Content/TapArea"); fails the test
    /// when there is none.
    engine::GameObject* UI(const std::string& path);
    engine::Text* TextAt(const std::string& path);
    std::string TextOf(const std::string& path);
    /// The screen point at the centre of a UI object's rect.
    engine::vec2 CenterOf(const std::string& path);
    /// A finger taps the centre of the UI object and lifts; then a few frames pass.
    void Tap(const std::string& path, int framesAfter = 3);
    /// Steps frames of kFrame.
    void Frames(int n) { Step(n, kFrame); }
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 900) { return StepUntil(done, maxFrames, kFrame); }
    /// Steps until a screen's content is active, its fade done and it takes taps.
    bool UntilShown(const Vorlek::Core::UI::ScreenBase* screen, int maxFrames = 900);
    bool UntilHidden(const Vorlek::Core::UI::ScreenBase* screen, int maxFrames = 900);
    static bool IsVisible(const Vorlek::Core::UI::ScreenBase* screen);
    /// Plays the level up to its play state (tap to play when it waits for it, then the ready screen).
    void PlayLevel();
    /// Gameplay's end of a level: the end object completes it, or the clash fails it.
    void EndLevel(bool completed);
};

}  // namespace uigametest
