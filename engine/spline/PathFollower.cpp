/*
 * Moves an object along a spline and poses it there. Each frame Update calls Advance, which has
 * Travel change the stored position and then Apply turn that into a pose; setters that affect the
 * pose call Apply themselves. The position is stored in the unit of m_PositionMode, while travel
 * is reckoned in distance, so GetDistance and StoreDistance convert on the way in and out.
 */
#include "engine/spline/PathFollower.h"

#include <cmath>
#include <limits>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/spline/SplinePath.h"

namespace engine {

RS_REGISTER(PathFollower, "PathFollower") {
    b.Field<&PathFollower::m_Path>("m_Path");
    b.Field<&PathFollower::m_Speed>("m_Speed");
    b.Field<&PathFollower::m_Direction>("m_Direction");
    b.Field<&PathFollower::m_Position>("m_Position");
    b.Field<&PathFollower::m_PositionMode>("m_PositionMode");
    b.Field<&PathFollower::m_OffsetRadius>("m_OffsetRadius");
    b.Field<&PathFollower::m_OffsetAngle>("m_OffsetAngle");
    b.Field<&PathFollower::m_OrientToPath>("m_OrientToPath");
    b.Field<&PathFollower::m_EndBehaviour>("m_EndBehaviour");
    b.Field<&PathFollower::m_JunctionSelector>("m_JunctionSelector");
}

namespace {
// A junction the follower stands on is not crossed again by the float noise of its distance.
constexpr float kJunctionEpsilon = 1e-4f;
}  // namespace

// The stored number is kept as it is: in Relative mode 0.5 becomes the middle of the new path, in
// Absolute mode 5 stays 5 units from its start.
void PathFollower::SetPath(SplinePath* path) {
    m_Path = path;
    m_AtEnd = false;
    Apply();
}

void PathFollower::SetDirection(FollowDirection direction) { m_Direction = direction; }

void PathFollower::SetPosition(float position) {
    m_Position = position;
    m_AtEnd = false;
    Apply();
}

float PathFollower::GetDistance() const {
    const SplinePath* path = m_Path.Get();
    if (!path) return m_PositionMode == PathPositionMode::Absolute ? m_Position : 0.f;
    const Spline& s = path->GetSpline();
    const float d = m_PositionMode == PathPositionMode::Absolute ? m_Position : s.PercentToDistance(m_Position);
    return s.NormalizeDistance(d);
}

void PathFollower::SetDistance(float distance) {
    StoreDistance(distance);
    m_AtEnd = false;
    Apply();
}

float PathFollower::GetPercent() const {
    const SplinePath* path = m_Path.Get();
    if (!path) return m_PositionMode == PathPositionMode::Relative ? m_Position : 0.f;
    return path->GetSpline().DistanceToPercent(GetDistance());
}

void PathFollower::SetPercent(float percent) {
    const SplinePath* path = m_Path.Get();
    SetDistance(path ? path->GetSpline().PercentToDistance(percent) : 0.f);
}

void PathFollower::StoreDistance(float distance) {
    const SplinePath* path = m_Path.Get();
    if (m_PositionMode == PathPositionMode::Absolute || !path) {
        m_Position = distance;
        return;
    }
    m_Position = path->GetSpline().DistanceToPercent(distance);
}

void PathFollower::SetOffsetRadius(float radius) {
    m_OffsetRadius = radius;
    Apply();
}

void PathFollower::SetOffsetAngle(float degrees) {
    m_OffsetAngle = degrees;
    Apply();
}

vec2 PathFollower::GetOffset() const {
    const float a = glm::radians(m_OffsetAngle);
    return {m_OffsetRadius * std::sin(a), m_OffsetRadius * std::cos(a)};
}

void PathFollower::SetOffset(const vec2& sidewaysAndUp) {
    m_OffsetRadius = glm::length(sidewaysAndUp);
    // A zero offset has no direction, so the old angle is kept. Sideways goes first into atan2 to
    // measure from up: (1, 0) gives 90 degrees.
    if (m_OffsetRadius > 0) m_OffsetAngle = glm::degrees(std::atan2(sidewaysAndUp.x, sidewaysAndUp.y));
    Apply();
}

SplineSample PathFollower::GetSample() const {
    const SplinePath* path = m_Path.Get();
    return path ? path->Evaluate(GetDistance()) : SplineSample{};
}

void PathFollower::OnEnable() { Apply(); }

void PathFollower::Update() { Advance(Time::DeltaTime()); }

void PathFollower::Advance(float seconds) {
    const float sign = m_Direction == FollowDirection::Forward ? 1.f : -1.f;
    const float amount = sign * m_Speed * seconds;
    // An infinite or NaN step would spoil the stored position for good, so it is dropped. Apply
    // still runs, which picks up edits to the path or the offset even at speed 0.
    if (amount != 0 && std::isfinite(amount)) Travel(amount);
    Apply();
}

void PathFollower::Apply() {
    const SplinePath* path = m_Path.Get();
    if (!path || path->m_Points.empty()) return;
    Transform& t = GetTransform();
    t.LocalToWorld();  // up to date, so its version moves on the next change
    // The key holds the path's revision and the transform's own version, so an edited path or an
    // object moved by other code is placed again although the distance is unchanged.
    Placed now{path, path->GetRevision(), t.GetVersion(), GetDistance(), m_OffsetRadius, m_OffsetAngle, m_OrientToPath};
    if (now == m_Placed) return;
    const SplineSample s = path->Evaluate(now.distance);
    const float a = glm::radians(m_OffsetAngle);
    const vec3 position = s.position + m_OffsetRadius * (std::cos(a) * s.up + std::sin(a) * s.Right());
    if (m_OrientToPath) t.SetPositionAndRotation(position, s.Rotation());
    else t.SetPosition(position);
    // Brought up to date before the version is read, so the key records the state after this
    // write; otherwise the follower's own move could look like an outside change next time.
    t.LocalToWorld();
    now.ownVersion = t.GetVersion();
    m_Placed = now;
}

bool PathFollower::CrossJunction(SplinePath& path, float from, float amount, float sign, int& point, float& along) const {
    const Spline& s = path.GetSpline();
    const float length = s.GetLength();
    float best = std::numeric_limits<float>::max();
    for (const SplinePath::JunctionAt& j : path.GetJunctions()) {
        if (!j.junction) continue;
        float delta = sign * (s.GetPointDistance(j.point) - from);
        // On a loop a junction behind is also ahead, past the seam: with length 10, going forward
        // from 9 to a junction at 1, delta is -8 and becomes 2.
        if (s.IsClosed() && length > 0) {
            delta = std::fmod(delta, length);
            if (delta < 0) delta += length;
        }
        // The nearest junction within the step wins, and one exactly at its end counts as reached.
        if (delta > kJunctionEpsilon && delta <= amount && delta < best) {
            best = delta;
            point = j.point;
        }
    }
    along = best;
    return best != std::numeric_limits<float>::max();
}

SplinePointRef PathFollower::AskJunction(const SplineJunction& junction, const SplinePointRef& current) {
    if (JunctionSelector* selector = m_JunctionSelector.Get()) return selector->SelectConnectedControlPoint(*this, junction, current);
    if (junctionCallback) return junctionCallback(*this, junction, current);
    // Answering with the current point makes Travel carry on along the same path.
    return current;
}

void PathFollower::Travel(float amount) {
    SplinePath* path = m_Path.Get();
    if (!path || !path->IsValid()) return;
    const SplinePath* startPath = path;
    const float start = GetDistance();
    float d = start;
    float sign = amount > 0 ? 1.f : -1.f;
    float remaining = std::abs(amount);
    bool stopped = false;
    // Each pass ends at a junction, at an end of the path or where the travel runs out; the
    // bound only guards against content that bounces between junctions without length.
    for (int pass = 0; remaining > 0 && pass < 64; ++pass) {
        const Spline& s = path->GetSpline();
        const float length = s.GetLength();
        if (length <= 0) break;
        int point = 0;
        float along = 0;
        if (CrossJunction(*path, d, remaining, sign, point, along)) {
            remaining -= along;
            d = s.GetPointDistance(point);
            const SplinePointRef current{Ref<SplinePath>(path), point};
            const SplinePointRef next = AskJunction(*path->GetJunctionAt(point), current);
            if (next.IsSet() && !(next == current)) {
                path = next.m_Path.Get();
                // Set before StoreDistance runs, which in Relative mode divides by the length of
                // m_Path: the distance must be measured against the path it lies on.
                m_Path = path;
                d = path->GetSpline().GetPointDistance(next.m_Point);
            }
            continue;
        }
        if (s.IsClosed()) {
            d = s.NormalizeDistance(d + sign * remaining);
            break;
        }
        const float target = d + sign * remaining;
        if (target >= 0 && target <= length) {
            d = target;
            break;
        }
        // With length 10, a step of 3 from 9 aims at 12: it uses 1 to reach the edge and has 2
        // left. Stop stays at 10, Loop goes on from 0 to 2, PingPong turns back to 8.
        const float edge = target > length ? length : 0.f;
        remaining -= std::abs(edge - d);
        d = edge;
        if (m_EndBehaviour == PathEndBehaviour::Stop) {
            stopped = true;
            break;
        }
        if (m_EndBehaviour == PathEndBehaviour::Loop) {
            d = edge == length ? 0.f : length;
        } else {
            // The sign turns the rest of this step, m_Direction the following frames. The
            // direction is flipped, not derived from the sign, since a negative speed makes the
            // two differ.
            sign = -sign;
            m_Direction = m_Direction == FollowDirection::Forward ? FollowDirection::Backward : FollowDirection::Forward;
        }
    }
    StoreDistance(d);
    if (stopped) {
        // A follower still pushing against the end comes here every frame, but only the first
        // arrival calls back. The flag and the position are set before the call, so the callback
        // sees the final state and may move the follower, which clears the flag again.
        const bool arrived = !m_AtEnd;
        m_AtEnd = true;
        if (arrived && onEndReached) onEndReached(*this);
    } else if (d != start || path != startPath) {
        m_AtEnd = false;
    }
}

}  // namespace engine
