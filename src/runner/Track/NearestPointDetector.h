#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class SplinePath;
}

namespace Vorlek::RunnerGenerator {

/// One object of a group of track content; when the group is laid onto the road it snaps onto
/// the road's nearest point, keeping its sideways and height offset from the group.
class NearestPointDetector : public engine::Behaviour {
    RS_CLASS(NearestPointDetector, engine::Behaviour)
public:
    engine::vec3 m_OffsetPos{0};  // local position in its group when the group was collected

    /// The object goes to the road's point nearest to where it is now, moved m_OffsetPos.x to
    /// the road's right and m_OffsetPos.y + volumeOffsetY up from it (the road's frame, so it
    /// holds on curves), and turns to look along the road. Everything is in world space.
    virtual void DetectPoint(const engine::SplinePath& path, float volumeOffsetY);
};

}  // namespace Vorlek::RunnerGenerator
