#pragma once
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Data/Database.h"
#include "data/ShopItem.h"

namespace Vorlek::Data {

/// The shop catalogue: a database of ShopItem with notifications of the items' state changes.
class ShopData : public Core::Data::Database<ShopData, ShopItem> {
    RS_CLASS(ShopData, engine::DataAsset)
public:
    Core::Callback<ShopItem&> onItemLocked;
    Core::Callback<ShopItem&> onItemUnlocked;
    Core::Callback<ShopItem&, int> onItemPayout;
    Core::Callback<ShopItem&> onItemPurchased;
    std::vector<std::string> m_Categories;

    /// The items of a category, in catalogue order.
    std::vector<ShopItem*> GetCategoryItems(const std::string& category) const;
    /// The first item of the category that the player cannot have yet at this 0-based level
    /// index (its unlock level number is above index + 1), or null.
    ShopItem* GetNextLockedItem(int currentLevelIndex, const std::string& category) const;
    ShopItem* GetNextLockedItem(int currentLevelIndex) const;
};

}  // namespace Vorlek::Data
