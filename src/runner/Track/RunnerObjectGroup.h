#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class SplinePath;
}

namespace Vorlek::RunnerGenerator {

class NearestPointDetector;

/// A placement spot along the road, as the level's layout made it.
struct PlacementSpot {
    RS_RECORD(PlacementSpot)
public:
    engine::vec3 m_Position{0};
    engine::quat m_Rotation = engine::kIdentityRotation;
    engine::vec3 m_Scale{1};
    std::int32_t m_Index = 0;
};

/// The root of one placed group of track content (a gate row, an obstacle pair ...).
class RunnerObjectGroup : public engine::Behaviour {
    RS_CLASS(RunnerObjectGroup, engine::Behaviour)
public:
    std::vector<engine::Ref<NearestPointDetector>> m_Objects;
    PlacementSpot m_AssignedSpot;

    /// Collects the group's detectors (on the group and below it) with their local positions
    /// as offsets; nothing when their number has not changed, so the stored offsets stay.
    virtual void AddObjectsToList();
    /// AddObjectsToList(), then every object onto the road.
    virtual void SyncObjectsToVolume(const engine::SplinePath& path, float volumeOffsetY);
};

}  // namespace Vorlek::RunnerGenerator
