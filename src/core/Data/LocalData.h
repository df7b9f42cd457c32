#pragma once
#include "engine/core/ClassInfo.h"

namespace Vorlek::Core::Data::Local {

/// Base of the saved player records. A record's Clone() is a deep copy made by writing and
/// reading back its reflected fields, so the copy holds exactly what a save would keep.
class LocalData {
    RS_RECORD(LocalData)
};

}  // namespace Vorlek::Core::Data::Local
