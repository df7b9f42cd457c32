#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/spline/SplineJunction.h"

namespace engine {

class SplinePath;
struct SplineSample;

enum class FollowDirection : std::uint8_t { Forward, Backward };
/// How the position along the path is expressed: world units from the start, or 0..1 of its length.
enum class PathPositionMode : std::uint8_t { Absolute, Relative };
/// What happens at the end of an open path.
enum class PathEndBehaviour : std::uint8_t { Stop, Loop, PingPong };

/// Carries its object along a path: every frame it advances by speed × scaled frame time along
/// the curve (units per second, uniform on curves), in its direction, and places the object at
/// the reached point plus its offset, looking along the path. Disabling it freezes the object
/// where it is. The orientation follows the path's own direction whichever way it travels, so a
/// body pushed backwards keeps facing forwards.
///
/// Junctions: when it passes a control point where a junction meets, it asks its selector (or,
/// without one, the junction callback) which point to continue from, and carries on from there
/// in the same direction with the rest of the frame's travel.
class PathFollower final : public Behaviour {
    RS_CLASS(PathFollower, Behaviour)
public:
    Ref<SplinePath> m_Path;
    float m_Speed = 0;
    FollowDirection m_Direction = FollowDirection::Forward;
    float m_Position = 0;  // along the path, in m_PositionMode
    PathPositionMode m_PositionMode = PathPositionMode::Absolute;
    /// Offset from the curve, perpendicular to it: at angle 0 the offset points up, at 90 to the
    /// right, at -90 to the left (degrees about the direction of the path).
    float m_OffsetRadius = 0;
    float m_OffsetAngle = 0;
    bool m_OrientToPath = true;
    PathEndBehaviour m_EndBehaviour = PathEndBehaviour::Stop;
    Ref<JunctionSelector> m_JunctionSelector;

    /// Asked at a junction when no selector is set.
    std::function<SplinePointRef(PathFollower& caller, const SplineJunction& junction, const SplinePointRef& current)> junctionCallback;
    /// Called once each time the follower stops at an end of an open path.
    std::function<void(PathFollower&)> onEndReached;

    SplinePath* GetPath() const { return m_Path.Get(); }
    void SetPath(SplinePath* path);
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float unitsPerSecond) { m_Speed = unitsPerSecond; }
    FollowDirection GetDirection() const { return m_Direction; }
    void SetDirection(FollowDirection direction);

    /// The position in the follower's own mode.
    float GetPosition() const { return m_Position; }
    void SetPosition(float position);
    /// Units from the start of the path.
    float GetDistance() const;
    void SetDistance(float distance);
    /// 0..1 of the path's length.
    float GetPercent() const;
    void SetPercent(float percent);

    float GetOffsetRadius() const { return m_OffsetRadius; }
    void SetOffsetRadius(float radius);
    float GetOffsetAngle() const { return m_OffsetAngle; }
    void SetOffsetAngle(float degrees);
    /// The offset as (sideways to the right, up) in path units.
    vec2 GetOffset() const;
    void SetOffset(const vec2& sidewaysAndUp);

    /// Stopped at an end of an open path (with the Stop behaviour).
    bool IsAtEnd() const { return m_AtEnd; }
    /// The sample of the path where the follower stands (without the offset).
    SplineSample GetSample() const;

    /// Moves along the path by `seconds` of travel at the current speed and places the object.
    /// The engine calls it every frame with the scaled frame time while enabled.
    void Advance(float seconds);
    /// Places the object at its position now (after setting fields directly).
    void Apply();

    void OnEnable() override;
    void Update() override;

private:
    void Travel(float amount);
    bool CrossJunction(SplinePath& path, float from, float amount, float sign, int& point, float& along) const;
    SplinePointRef AskJunction(const SplineJunction& junction, const SplinePointRef& current);
    void StoreDistance(float distance);
    bool m_AtEnd = false;
    /// What the last Apply placed, so a follower standing still does not rewrite its pose.
    struct Placed {
        const SplinePath* path = nullptr;
        std::uint64_t revision = 0, ownVersion = 0;
        float distance = 0, radius = 0, angle = 0;
        bool orient = false;
        bool operator==(const Placed&) const = default;
    } m_Placed;
};

}  // namespace engine

RS_ENUM(engine::FollowDirection, Forward, Backward)
RS_ENUM(engine::PathPositionMode, Absolute, Relative)
RS_ENUM(engine::PathEndBehaviour, Stop, Loop, PingPong)
