/*
 * Registers the preset and its per-kind entries with the engine's reflection by field name, and
 * looks an entry up by gate kind.
 */
#include "data/DefaultGatePreset.h"

#include "engine/core/Register.h"

namespace Vorlek::Data {

RS_REGISTER(DefaultGatePreset::TypeParameters, "DefaultGatePreset.TypeParameters") {
    b.Field<&DefaultGatePreset::TypeParameters::m_GateType>("m_GateType");
    b.Field<&DefaultGatePreset::TypeParameters::m_Title>("m_Title");
    b.Field<&DefaultGatePreset::TypeParameters::m_IndicatorMultiplier>("m_IndicatorMultiplier");
    b.Field<&DefaultGatePreset::TypeParameters::m_CollectMultiplier>("m_CollectMultiplier");
    b.Field<&DefaultGatePreset::TypeParameters::m_PositiveColor>("m_PositiveColor");
    b.Field<&DefaultGatePreset::TypeParameters::m_NotrColor>("m_NotrColor");
    b.Field<&DefaultGatePreset::TypeParameters::m_NegativeColor>("m_NegativeColor");
}

RS_REGISTER(DefaultGatePreset, "DefaultGatePreset") { b.Field<&DefaultGatePreset::m_TypeParameters>("m_TypeParameters"); }

const DefaultGatePreset::TypeParameters* DefaultGatePreset::GetTypeParameters(GateType type) const {
    // A linear scan in list order, so of two entries of the same kind the later one is never
    // returned. The pointer leads into m_TypeParameters and holds only while that list is
    // unchanged.
    for (const TypeParameters& p : m_TypeParameters)
        if (p.m_GateType == type) return &p;
    return nullptr;
}

}  // namespace Vorlek::Data
