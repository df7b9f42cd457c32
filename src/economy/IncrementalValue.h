#pragma once
#include <cstdint>

#include "engine/core/ClassInfo.h"

namespace Vorlek::IncrementalIdle {

/// One row of an upgrade table: the price of reaching it and the value the game reads there.
class IncrementalValue {
    RS_RECORD(IncrementalValue)
public:
    std::int64_t m_Cost = 0;
    float m_Value = 0;
};

/// A row with a stamina ceiling (kept for tables that carry one).
class StaminaValue : public IncrementalValue {
    RS_RECORD_DERIVED(StaminaValue, IncrementalValue)
public:
    float m_MaxStamina = 0;
};

}  // namespace Vorlek::IncrementalIdle
