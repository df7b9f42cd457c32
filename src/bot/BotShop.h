#pragma once
// Which upgrade the bot buys next on a ready screen: of the upgrades it can buy now (a next level
// whose price the balance covers, on a button that takes taps), the cheapest, ties going to the
// first on the screen. Buying the cheapest each time spreads the coins over all the upgrades in
// turn (they start at the same price and rise alike), as a careful player does.
#include <cstdint>
#include <vector>

namespace Vorlek::UI {
class PropertyBtn;
}

namespace Vorlek::Bot {

/// The next level's price of the button's upgrade, or -1 when it has none (maximum level, or an
/// upgrade the tables lack).
std::int64_t NextPrice(const UI::PropertyBtn& button);

/// The button to tap, or null when nothing can be bought.
UI::PropertyBtn* ChooseUpgrade(const std::vector<UI::PropertyBtn*>& buttons, std::int64_t balance);

}  // namespace Vorlek::Bot
