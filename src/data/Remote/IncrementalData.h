/*
 * Holds the upgrade tables as one remote record, so a single JSON text can replace the whole list.
 */
#pragma once
#include <vector>

#include "core/Data/RemoteData.h"
#include "economy/IncrementalProperty.h"

namespace Vorlek::Data::Remote {

/// The upgrade tables.
class IncrementalData : public Core::Data::RemoteData {
    RS_RECORD_DERIVED(IncrementalData, Core::Data::RemoteData)
public:
    std::vector<IncrementalIdle::IncrementalProperty> m_List;
};

}  // namespace Vorlek::Data::Remote
