#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TemplateRef.h"

namespace Vorlek::Data {

/// One item of the shop catalogue. Its state changes notify the shared ShopData's callbacks.
class ShopItem : public engine::DataAsset {
    RS_CLASS(ShopItem, engine::DataAsset)
public:
    enum class PayoutMethod { Coin = 1, Key = 2, Ads = 3 };
    enum class UnlockMethod { Shop = 1, Progressive = 2, SpecialOffer = 3, Prize = 4 };
    enum class State { Locked = 1, Unlocked = 2, Purchased = 3 };

    /// What never changes at run time.
    class StaticData {
        RS_RECORD(StaticData)
    public:
        std::string m_Id;
        std::string m_CategoryId;
        PayoutMethod m_PayoutMethod = PayoutMethod::Coin;
        std::int32_t m_Price = 0;
    };

    /// What the run changes (kept for the run, not saved).
    class DynamicData {
        RS_RECORD(DynamicData)
    public:
        std::string m_Id;
        State m_State = State::Locked;
        UnlockMethod m_UnlockMethod = UnlockMethod::Shop;
        std::int32_t m_PaidAmount = 0;
        std::int32_t m_UnlockLevel = 0;  // 1-based level number from which the item is available
    };

    engine::Ref<engine::DataAsset> m_Icon;
    engine::TemplateRef m_Prefab;
    StaticData m_StaticData;
    DynamicData m_DynamicData;

    void Lock();
    void Unlock();
    /// Adds to the paid amount and notifies the payout; reaching the price purchases the item.
    void Payout(std::int32_t amount);
    void Purchase();
};

}  // namespace Vorlek::Data

RS_ENUM(Vorlek::Data::ShopItem::PayoutMethod, Coin, Key, Ads)
RS_ENUM(Vorlek::Data::ShopItem::UnlockMethod, Shop, Progressive, SpecialOffer, Prize)
RS_ENUM(Vorlek::Data::ShopItem::State, Locked, Unlocked, Purchased)
