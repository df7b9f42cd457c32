#pragma once
#include <string>

#include "engine/core/ClassInfo.h"

namespace Vorlek::Core::Data {

/// Base of the records that the remote configuration can replace (one JSON text per group).
class RemoteData {
    RS_RECORD(RemoteData)
};

/// The JSON text last received (or written) for one remote key.
class RemoteOutPut {
    RS_RECORD(RemoteOutPut)
public:
    std::string m_Key;
    std::string m_OutPut;
};

}  // namespace Vorlek::Core::Data
