#pragma once
#include <string>
#include <vector>

#include "core/Data/RemoteData.h"

namespace Vorlek::Data::Remote {

/// The level scene names in their authored order.
class LevelOrderData : public Core::Data::RemoteData {
    RS_RECORD_DERIVED(LevelOrderData, Core::Data::RemoteData)
public:
    std::vector<std::string> m_LevelList;
};

}  // namespace Vorlek::Data::Remote
