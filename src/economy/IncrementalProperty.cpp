/*
 * Holds an upgrade's row index to its table: reads clamp the index, while moves stop at the last
 * row.
 */
#include "economy/IncrementalProperty.h"

#include <algorithm>

#include "core/Logger.h"
#include "engine/core/Register.h"

namespace Vorlek::IncrementalIdle {

RS_REGISTER(IncrementalValue, "IncrementalValue") {
    b.Field<&IncrementalValue::m_Cost>("m_Cost");
    b.Field<&IncrementalValue::m_Value>("m_Value");
}

RS_REGISTER(StaminaValue, "StaminaValue") { b.Field<&StaminaValue::m_MaxStamina>("m_MaxStamina"); }

RS_REGISTER(IncrementalProperty, "IncrementalProperty") {
    b.Field<&IncrementalProperty::m_Id>("m_Id");
    b.Field<&IncrementalProperty::m_MaxCost>("m_MaxCost");
    b.Field<&IncrementalProperty::m_MaxValue>("m_MaxValue");
    b.Field<&IncrementalProperty::m_CostCurve>("m_CostCurve");
    b.Field<&IncrementalProperty::m_ValueCurve>("m_ValueCurve");
    b.Field<&IncrementalProperty::m_CurrentValueIndex>("m_CurrentValueIndex");
    b.Field<&IncrementalProperty::m_Values>("m_Values");
}

// The empty case comes first because the upper bound would be -1, and std::clamp requires a lower
// bound no greater than the upper.
int IncrementalProperty::ClampIndex(int index) const { return m_Values.empty() ? 0 : std::clamp(index, 0, GetRowCount() - 1); }

const IncrementalValue* IncrementalProperty::GetValue(int index) const {
    if (m_Values.empty()) return nullptr;
    return &m_Values[static_cast<std::size_t>(ClampIndex(index))];
}

// Does not clamp, unlike GetValue, so that the end of the table can be told apart: with 3 rows,
// index 1 gives row 2 and index 2 gives null.
const IncrementalValue* IncrementalProperty::GetNextValue() const {
    const std::int64_t next = std::int64_t{m_CurrentValueIndex} + 1;  // no overflow at the int limit
    if (next < 0 || next >= GetRowCount()) return nullptr;
    return &m_Values[static_cast<std::size_t>(next)];
}

bool IncrementalProperty::IncrementValue() {
    // Tests the same upper bound as GetNextValue, so a row offered there can also be reached here.
    if (std::int64_t{m_CurrentValueIndex} + 1 < GetRowCount()) {
        ++m_CurrentValueIndex;
        return true;
    }
    Core::Logger::Log(m_Id, "Value has reached max value");
    return false;
}

}  // namespace Vorlek::IncrementalIdle
