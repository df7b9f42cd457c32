#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "economy/IncrementalValue.h"
#include "engine/serialize/AnimationCurve.h"

namespace Vorlek::IncrementalIdle {

/// One upgrade: a table of (price, value) rows and the row the player has reached. Row 0 is
/// the starting row (its price is never charged); the last row is the maximum level.
///
/// Lookups clamp the row index into the table, so a saved level or a level index beyond the
/// table reads the last row; an empty table gives no row (null).
class IncrementalProperty {
    RS_RECORD(IncrementalProperty)
public:
    std::string m_Id;
    std::int32_t m_CurrentValueIndex = 0;
    std::vector<IncrementalValue> m_Values;

    const IncrementalValue* GetValue(int index) const;
    const IncrementalValue* GetCurrentValue() const { return GetValue(m_CurrentValueIndex); }
    /// The row after the current one, or null at the maximum level.
    const IncrementalValue* GetNextValue() const;
    /// Moves to the next row; at the maximum level logs "Value has reached max value" (tag =
    /// the id) and returns false.
    bool IncrementValue();

    int GetRowCount() const { return static_cast<int>(m_Values.size()); }
    /// The row index clamped into the table (0 for an empty one).
    int ClampIndex(int index) const;

private:
    friend class IncrementalManager;
    // Authoring values; they travel with the record but nothing at run time reads them.
    std::int32_t m_MaxCost = 0;
    float m_MaxValue = 0;
    engine::AnimationCurve m_CostCurve;
    engine::AnimationCurve m_ValueCurve;

};

}  // namespace Vorlek::IncrementalIdle
