/*
 * Registers the fields of shop items and of the catalogue, and moves an item between locked,
 * unlocked and purchased. Each state method changes the item first and then invokes the matching
 * callback on the shared ShopData, if there is one, so listeners see the new state. The lookups
 * walk the catalogue in order and skip empty references.
 */
#include "data/ShopData.h"
#include "data/ShopItem.h"
#include "engine/core/Register.h"

namespace Vorlek::Data {

RS_REGISTER(ShopItem::StaticData, "ShopItem.StaticData") {
    b.Field<&ShopItem::StaticData::m_Id>("m_Id");
    b.Field<&ShopItem::StaticData::m_CategoryId>("m_CategoryId");
    b.Field<&ShopItem::StaticData::m_PayoutMethod>("m_PayoutMethod");
    b.Field<&ShopItem::StaticData::m_Price>("m_Price");
}

RS_REGISTER(ShopItem::DynamicData, "ShopItem.DynamicData") {
    b.Field<&ShopItem::DynamicData::m_Id>("m_Id");
    b.Field<&ShopItem::DynamicData::m_State>("m_State");
    b.Field<&ShopItem::DynamicData::m_UnlockMethod>("m_UnlockMethod");
    b.Field<&ShopItem::DynamicData::m_PaidAmount>("m_PaidAmount");
    b.Field<&ShopItem::DynamicData::m_UnlockLevel>("m_UnlockLevel");
}

RS_REGISTER(ShopItem, "ShopItem") {
    b.Field<&ShopItem::m_Icon>("m_Icon");
    b.Field<&ShopItem::m_Prefab>("m_Prefab");
    b.Field<&ShopItem::m_StaticData>("m_StaticData");
    b.Field<&ShopItem::m_DynamicData>("m_DynamicData");
}

RS_REGISTER(ShopData, "ShopData") {
    DescribeDatabaseFields(b);
    b.Field<&ShopData::m_Categories>("m_Categories");
}

namespace {
ShopData* Catalogue() { return ShopData::Instance(); }
}  // namespace

void ShopItem::Lock() {
    m_DynamicData.m_State = State::Locked;
    if (ShopData* shop = Catalogue()) shop->onItemLocked.Invoke(*this);
}

void ShopItem::Unlock() {
    m_DynamicData.m_State = State::Unlocked;
    if (ShopData* shop = Catalogue()) shop->onItemUnlocked.Invoke(*this);
}

// Listeners hear the full amount before the purchase caps it: at a price of 100 with 70 paid, a
// payout of 50 is announced with 120 paid, then Purchase sets the paid amount to 100 and sends its
// own notification.
void ShopItem::Payout(std::int32_t amount) {
    m_DynamicData.m_PaidAmount += amount;
    if (ShopData* shop = Catalogue()) shop->onItemPayout.Invoke(*this, amount);
    if (m_DynamicData.m_PaidAmount >= m_StaticData.m_Price) Purchase();
}

void ShopItem::Purchase() {
    m_DynamicData.m_PaidAmount = m_StaticData.m_Price;
    m_DynamicData.m_State = State::Purchased;
    if (ShopData* shop = Catalogue()) shop->onItemPurchased.Invoke(*this);
}

std::vector<ShopItem*> ShopData::GetCategoryItems(const std::string& category) const {
    std::vector<ShopItem*> out;
    for (const auto& item : m_Items)
        if (item && item->m_StaticData.m_CategoryId == category) out.push_back(item.Get());
    return out;
}

// Index 4 means level 5, so an item with unlock level 5 is passed over and one with level 6 is
// returned. The result is the first match in catalogue order, not the one with the lowest unlock
// level, and m_State plays no part.
ShopItem* ShopData::GetNextLockedItem(int currentLevelIndex, const std::string& category) const {
    for (const auto& item : m_Items)
        if (item && currentLevelIndex + 1 < item->m_DynamicData.m_UnlockLevel && item->m_StaticData.m_CategoryId == category) return item.Get();
    return nullptr;
}

ShopItem* ShopData::GetNextLockedItem(int currentLevelIndex) const {
    for (const auto& item : m_Items)
        if (item && currentLevelIndex + 1 < item->m_DynamicData.m_UnlockLevel) return item.Get();
    return nullptr;
}

}  // namespace Vorlek::Data
