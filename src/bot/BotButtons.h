#pragma once
// What the bot looks at before it taps: whether a screen is up and taking taps, which of its
// buttons does what, and where to put the finger. Buttons are found by what their click does
// (the method their authored call names, "OnClickRestartBtn"), not by object names, so the
// screens' layout can change without the bot noticing.
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Button;
class GameObject;
class Selectable;
}  // namespace engine
namespace Vorlek::Core::UI {
class ScreenBase;
}

namespace Vorlek::Bot {

/// The screen is shown, its content active, faded fully in and taking taps.
bool IsSettled(const Core::UI::ScreenBase* screen);

/// The first active button under `root` (hierarchy order) whose click calls `method`, or null.
engine::Button* FindButtonCalling(const engine::GameObject& root, std::string_view method);

/// Where a player would tap the button now: the centre of its rect, when the button is active,
/// interactable and the topmost thing under that point (nothing covers it). Empty otherwise.
std::optional<engine::vec2> TapPoint(const engine::Selectable& button);

}  // namespace Vorlek::Bot
