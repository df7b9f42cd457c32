#pragma once
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/serialize/TemplateRef.h"

namespace Vorlek::RunnerGenerator {

/// The scenery a level's track is dressed with when the level is authored.
class RunnerEnvironmentData : public engine::DataAsset {
    RS_CLASS(RunnerEnvironmentData, engine::DataAsset)
public:
    std::vector<engine::TemplateRef> m_EnvironmentTemplates;
    engine::vec2 m_PlacementOffsetX{0};  // sideways offset range
    engine::vec2 m_PlacementOffsetY{0};  // height offset range
    float m_ObjectSpace = 0;             // spacing

    /// Every template, shuffled, in a new list.
    virtual std::vector<engine::TemplateRef> GetObjectList() const;
};

}  // namespace Vorlek::RunnerGenerator
