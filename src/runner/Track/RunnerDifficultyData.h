#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/serialize/TemplateRef.h"

namespace Vorlek::RunnerGenerator {

/// Which groups of track content a level is laid out from, and in what order: a random mix by
/// difficulty, or a fixed order. Used when a level is authored; the groups are templates whose
/// root carries a RunnerObjectGroup.
class RunnerDifficultyData : public engine::DataAsset {
    RS_CLASS(RunnerDifficultyData, engine::DataAsset)
public:
    enum class PlacementOrder : std::int32_t { Random = 0, Ordered = 1 };

    PlacementOrder m_PlacementOrder = PlacementOrder::Random;
    engine::vec2 m_SpaceAfter{0};   // spacing range after a group
    engine::vec2 m_SpaceBefore{0};  // spacing range before a group
    std::int32_t m_EasyGroupRate = 0;
    std::int32_t m_MediumGroupRate = 0;
    std::int32_t m_HardGroupRate = 0;
    std::vector<engine::TemplateRef> m_OrderedGroup;
    std::vector<engine::TemplateRef> m_EasyGroups;
    std::vector<engine::TemplateRef> m_MediumGroups;
    std::vector<engine::TemplateRef> m_HardGroups;

    /// Ordered: the asset's own fixed list (the same list every call; changing it changes the
    /// asset). Random: the easy list m_EasyGroupRate times, then the medium and the hard ones by
    /// their rates (a rate of 0 or less adds nothing), shuffled. The mix is a list of its own,
    /// made anew by each call (keep a copy to hold on to one).
    virtual std::vector<engine::TemplateRef>& GetGroupList();

private:
    std::vector<engine::TemplateRef> m_Mix;
};

}  // namespace Vorlek::RunnerGenerator

RS_ENUM(Vorlek::RunnerGenerator::RunnerDifficultyData::PlacementOrder, Random, Ordered)
