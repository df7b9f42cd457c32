// The authoring data of track content: difficulty and environment assets.
#include "core/Utilities/Utilities.h"
#include "engine/core/Register.h"
#include "runner/Track/RunnerDifficultyData.h"
#include "runner/Track/RunnerEnvironmentData.h"

namespace Vorlek::RunnerGenerator {

// Turns authored track data into the lists of templates that placement draws from. Difficulty data
// gives either its fixed sequence or a shuffled mix weighted by the group rates; environment data
// gives a shuffled copy of its templates.
RS_REGISTER(RunnerDifficultyData, "RunnerDifficultyData") {
    b.Field<&RunnerDifficultyData::m_PlacementOrder>("m_PlacementOrder");
    b.Field<&RunnerDifficultyData::m_SpaceAfter>("m_SpaceAfter");
    b.Field<&RunnerDifficultyData::m_SpaceBefore>("m_SpaceBefore");
    b.Field<&RunnerDifficultyData::m_EasyGroupRate>("m_EasyGroupRate");
    b.Field<&RunnerDifficultyData::m_MediumGroupRate>("m_MediumGroupRate");
    b.Field<&RunnerDifficultyData::m_HardGroupRate>("m_HardGroupRate");
    b.Field<&RunnerDifficultyData::m_OrderedGroup>("m_OrderedGroup");
    b.Field<&RunnerDifficultyData::m_EasyGroups>("m_EasyGroups");
    b.Field<&RunnerDifficultyData::m_MediumGroups>("m_MediumGroups");
    b.Field<&RunnerDifficultyData::m_HardGroups>("m_HardGroups");
}

RS_REGISTER(RunnerEnvironmentData, "RunnerEnvironmentData") {
    b.Field<&RunnerEnvironmentData::m_EnvironmentTemplates>("m_EnvironmentTemplates");
    b.Field<&RunnerEnvironmentData::m_PlacementOffsetX>("m_PlacementOffsetX");
    b.Field<&RunnerEnvironmentData::m_PlacementOffsetY>("m_PlacementOffsetY");
    b.Field<&RunnerEnvironmentData::m_ObjectSpace>("m_ObjectSpace");
}

// Returns a reference into this object, not a copy. In Ordered mode it is the authored list
// itself, so a caller that changes it changes the data; otherwise it is m_Mix, which the next call
// rebuilds.
std::vector<engine::TemplateRef>& RunnerDifficultyData::GetGroupList() {
    if (m_PlacementOrder == PlacementOrder::Ordered) return m_OrderedGroup;
    m_Mix.clear();
    const auto add = [this](const std::vector<engine::TemplateRef>& groups, std::int32_t rounds) {
        // A rate is the number of times a whole list is added, not a percentage. With easy {A, B}
        // at rate 2, medium {C} at 1 and hard at 0, the mix holds A, B, A, B, C before shuffling.
        // A rate of zero or below adds nothing.
        for (std::int32_t i = 0; i < rounds; ++i) m_Mix.insert(m_Mix.end(), groups.begin(), groups.end());
    };
    add(m_EasyGroups, m_EasyGroupRate);
    add(m_MediumGroups, m_MediumGroupRate);
    add(m_HardGroups, m_HardGroupRate);
    Core::Utilities::Utilities::Shuffle(m_Mix);
    return m_Mix;
}

std::vector<engine::TemplateRef> RunnerEnvironmentData::GetObjectList() const {
    // Shuffles a copy, so the authored order stays untouched and the method can be const.
    std::vector<engine::TemplateRef> list = m_EnvironmentTemplates;
    Core::Utilities::Utilities::Shuffle(list);
    return list;
}

}  // namespace Vorlek::RunnerGenerator
