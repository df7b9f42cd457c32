#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class SplineMesh;
class SplinePath;
}  // namespace engine

namespace Vorlek::RunnerGenerator {

class RunnerDifficultyData;
class RunnerEnvironmentData;
class RunnerObjectGroup;

/// How one level's track was laid out (authoring settings kept with the level): the road's
/// size and bends, which content groups and scenery go on it, and the parts it was built from
/// (the path, the road and side-bar meshes, the containers of the placed groups and scenery).
/// The running game only reads the laid-out result.
class RunnerGenerator : public engine::Behaviour {
    RS_CLASS(RunnerGenerator, engine::Behaviour)
public:
    engine::vec2 m_PlatformSize{5, 1};
    std::int32_t m_ControlPointDistance = 20;
    std::int32_t m_LevelLength = 10;
    bool m_SideBarsActive = true;
    engine::vec2 m_CurveMinLimits{0};
    engine::vec2 m_CurveMaxLimits{0};
    std::int32_t m_CurveStartCP = 0;  // first control point that may bend
    std::int32_t m_CurveEndCP = 0;    // last one
    engine::Ref<RunnerDifficultyData> m_LevelDifficulty;
    std::int32_t m_TotalObjectSpot = 0;
    std::int32_t m_ObjectSpawnStartSpot = 0;
    std::int32_t m_ObjectSpawnEndSpot = 0;
    float m_ObjectOffsetY = 0;
    engine::Ref<RunnerEnvironmentData> m_EnvironmentData;
    std::int32_t m_TotalEnvironmentSpot = 0;
    engine::Ref<engine::SplinePath> m_Path;
    engine::Ref<engine::SplineMesh> m_MainShape;          // the road
    engine::Ref<engine::SplineMesh> m_LeftCylinderMesh;   // the side bars
    engine::Ref<engine::SplineMesh> m_RightCylinderMesh;
    engine::Ref<engine::GameObject> m_LevelContainer;        // the placed groups
    engine::Ref<engine::GameObject> m_EnvironmentContainer;  // the placed scenery
    std::vector<engine::Ref<engine::GameObject>> m_SpawnedEnvironments;

    /// Every group placed under m_LevelContainer, in a new list.
    std::vector<RunnerObjectGroup*> m_SpawnedGroups() const;
};

}  // namespace Vorlek::RunnerGenerator
