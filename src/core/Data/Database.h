#pragma once
// A shared data asset that is a named list of items (data assets), looked up by object name:
//
//     class LevelLoopStateDB : public Database<LevelLoopStateDB, State> { RS_CLASS(LevelLoopStateDB, engine::DataAsset) ... };
//     RS_REGISTER(LevelLoopStateDB, "LevelLoopStateDB") { DescribeDatabaseFields(b); }
#include <string>
#include <string_view>
#include <vector>

#include "core/Utilities/SingletonAsset.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"

namespace Vorlek::Core::Data {

template <class TSelf, class TItem>
class Database : public Utilities::SingletonAsset<TSelf> {
public:
    using Item = TItem;

    /// The first item whose object name equals `name` exactly, or null.
    TItem* GetItem(std::string_view name) const {
        for (const engine::Ref<TItem>& item : m_Items)
            if (item && item->GetName() == name) return item.Get();
        return nullptr;
    }
    /// The first item, or null when the list is empty.
    TItem* GetFirstItem() const { return m_Items.empty() ? nullptr : m_Items.front().Get(); }

    std::vector<engine::Ref<TItem>> m_Items;

protected:
    std::string m_ItemName;  // an authoring label

    /// Lists the database's two serialized fields (call from the subclass's RS_REGISTER).
    template <class C>
    static void DescribeDatabaseFields(engine::ClassBuilder<C>& b) {
        b.template Field<&C::m_ItemName>("m_ItemName");
        b.template Field<&C::m_Items>("m_Items");
    }
};

}  // namespace Vorlek::Core::Data
