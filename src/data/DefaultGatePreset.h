#pragma once
#include <string>
#include <vector>

#include "data/GateType.h"
#include "engine/core/Color.h"
#include "engine/core/DataAsset.h"

namespace Vorlek::Data {

/// Per gate kind, the title, multipliers and colours that a gate shows. Each gate refers to a
/// preset of its own (it is not a shared asset).
class DefaultGatePreset : public engine::DataAsset {
    RS_CLASS(DefaultGatePreset, engine::DataAsset)
public:
    class TypeParameters {
        RS_RECORD(TypeParameters)
    public:
        GateType m_GateType = GateType::Damage;
        std::string m_Title;
        float m_IndicatorMultiplier = 1;   // applied to the gate's value before it is shown
        float m_CollectMultiplier = 0.1f;  // applied when the gate is collected
        engine::Color m_PositiveColor{0, 1, 0, 1};
        engine::Color m_NotrColor{0.5f, 0.5f, 0.5f, 1};
        engine::Color m_NegativeColor{1, 0, 0, 1};
    };

    /// The first entry of the kind, or null.
    const TypeParameters* GetTypeParameters(GateType type) const;
    const std::vector<TypeParameters>& GetAll() const { return m_TypeParameters; }

private:
    std::vector<TypeParameters> m_TypeParameters;
};

}  // namespace Vorlek::Data
