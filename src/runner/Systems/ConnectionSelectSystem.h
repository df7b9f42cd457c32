#pragma once
#include <cstdint>

#include "engine/spline/SplineJunction.h"

namespace Vorlek::RunnerGenerator {

/// The answer a path follower gets at a junction: always the junction's point number
/// m_ConnectionIndex. An index the junction does not have keeps the follower on its path
/// (with a warning), so a slip in the content never throws the runner off the track.
class ConnectionSelectSystem : public engine::JunctionSelector {
    RS_CLASS(ConnectionSelectSystem, engine::JunctionSelector)
public:
    std::int32_t m_ConnectionIndex = 0;

    engine::SplinePointRef SelectConnectedControlPoint(engine::PathFollower& caller, const engine::SplineJunction& junction,
                                                       const engine::SplinePointRef& current) override;
};

}  // namespace Vorlek::RunnerGenerator
