/*
 * Answers a path follower at a junction with one fixed choice: the point whose number is set on
 * this component, or the follower's current point when that number cannot be used.
 */
#include "runner/Systems/ConnectionSelectSystem.h"

#include <string>

#include "core/Logger.h"
#include "engine/core/Register.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(ConnectionSelectSystem, "ConnectionSelectSystem") { b.Field<&ConnectionSelectSystem::m_ConnectionIndex>("m_ConnectionIndex"); }

engine::SplinePointRef ConnectionSelectSystem::SelectConnectedControlPoint(engine::PathFollower&, const engine::SplineJunction& junction,
                                                                           const engine::SplinePointRef& current) {
    const auto& points = junction.GetPoints();
    // The sign test comes before the casts to size_t, which would turn -1 into a huge index, and
    // the range test before the subscript. With 3 points the numbers 0 to 2 pass, and a point in
    // range that is not set is still refused.
    if (m_ConnectionIndex >= 0 && m_ConnectionIndex < static_cast<std::int32_t>(points.size()) && points[static_cast<std::size_t>(m_ConnectionIndex)].IsSet())
        return points[static_cast<std::size_t>(m_ConnectionIndex)];
    Core::Logger::LogWarning("ConnectionSelectSystem", DebugPath() + ": connection " + std::to_string(m_ConnectionIndex) + " is not one of the " +
                                                           std::to_string(points.size()) + " points of junction " + junction.DebugPath() +
                                                           "; the runner stays on its path");
    return current;
}

}  // namespace Vorlek::RunnerGenerator
