/*
 * Converts between Euler angles, quaternions and look directions, and supplies small scalar
 * helpers. EulerToQuat and QuatToEuler share one rotation order, yaw * pitch * roll, and must be
 * changed together. QuatToEuler passes its angles through WrapDegrees; the functions keep no state
 * between calls.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

quat EulerToQuat(const vec3& degrees) {
    const vec3 r = glm::radians(degrees);
    const quat pitch = glm::angleAxis(r.x, axis::Right);
    const quat yaw = glm::angleAxis(r.y, axis::Up);
    const quat roll = glm::angleAxis(r.z, axis::Forward);
    return yaw * pitch * roll;
}

static float WrapDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    // Rounding noise just below a full turn counts as zero: -0.00001 would otherwise come out as
    // about 360.
    if (d >= 360.f - 1e-4f) d = 0.f;
    return d;
}

vec3 QuatToEuler(const quat& qIn) {
    // Decompose R = Ry(yaw) * Rx(pitch) * Rz(roll).
    const mat4 m = glm::mat4_cast(glm::normalize(qIn));
    // Column-major: m[col][row].
    const float m12 = m[2][1];  // row 1, col 2
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    const float sinPitch = std::clamp(-m12, -1.f, 1.f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.f;
    }
    return {WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)), WrapDegrees(glm::degrees(roll))};
}

quat LookRotation(const vec3& forward, const vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return kIdentityRotation;
    const vec3 f = forward / len;
    vec3 r = glm::cross(up, f);
    // `up` is zero or parallel to `forward`: take world up instead, or world right when looking
    // almost straight up or down.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.99f ? axis::Up : axis::Right, f);
    r = glm::normalize(r);
    const vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);  // columns: local x, y, z in world space
    return glm::normalize(glm::quat_cast(basis));
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
float DeltaAngle(float current, float target) {
    // From 350 to 10 this gives -340, and adding 360 below makes it 20.
    float d = std::fmod(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}
bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 at 1000, and has a fixed floor near zero.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::epsilon() * 8);
}

}  // namespace engine
