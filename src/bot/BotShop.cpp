/*
 * Picks the cheapest upgrade that the balance covers and whose button takes taps, looking prices
 * up by property id in the incremental tables.
 */
#include "bot/BotShop.h"

#include "economy/IncrementalManager.h"
#include "economy/PropertyBtn.h"
#include "ui/CoreButton.h"

namespace Vorlek::Bot {

std::int64_t NextPrice(const UI::PropertyBtn& button) {
    for (const IncrementalIdle::IncrementalProperty& p : IncrementalIdle::IncrementalManager::m_IncrementalProperties()) {
        if (p.m_Id != button.m_PropertyId) continue;
        const IncrementalIdle::IncrementalValue* next = p.GetNextValue();
        // No next value means nothing left to buy; -1 keeps that apart from a price of 0.
        return next ? static_cast<std::int64_t>(next->m_Cost) : -1;
    }
    return -1;
}

UI::PropertyBtn* ChooseUpgrade(const std::vector<UI::PropertyBtn*>& buttons, std::int64_t balance) {
    UI::PropertyBtn* best = nullptr;
    std::int64_t bestPrice = 0;
    for (UI::PropertyBtn* button : buttons) {
        const Core::UI::CoreButton* tappable = button ? button->m_Btn.Get() : nullptr;
        if (!tappable || !tappable->IsActiveAndEnabled() || !tappable->IsInteractable()) continue;
        const std::int64_t price = NextPrice(*button);
        if (price < 0 || price > balance) continue;
        // The strict comparison keeps the earlier button on a tie: of prices 100, 80 and 80, the
        // second button wins.
        if (!best || price < bestPrice) {
            best = button;
            bestPrice = price;
        }
    }
    return best;
}

}  // namespace Vorlek::Bot
