#pragma once
// The engine's math vocabulary: GLM vectors and quaternions, with the world's conventions.
// World axes: x right, y up, z forward (a left-handed frame, as seen by the camera).
// Euler angles are in degrees and apply roll (z), then pitch (x), then yaw (y):
// rotation = yaw * pitch * roll. A positive yaw turns +z towards +x.
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using glm::vec2;
using glm::vec3;
using glm::vec4;
using glm::quat;
using glm::mat4;

namespace axis {
inline constexpr vec3 Right{1, 0, 0};
inline constexpr vec3 Up{0, 1, 0};
inline constexpr vec3 Forward{0, 0, 1};
}  // namespace axis

inline constexpr quat kIdentityRotation{1, 0, 0, 0};

/// Rotation from Euler angles in degrees (pitch x, yaw y, roll z), applied z, then x, then y.
quat EulerToQuat(const vec3& degrees);
/// Euler angles in degrees, each in [0, 360), that EulerToQuat turns back into `q`.
vec3 QuatToEuler(const quat& q);
/// Rotation that looks along `forward` with `up` as the up hint (forward need not be normalised).
quat LookRotation(const vec3& forward, const vec3& up = axis::Up);

float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
/// Smallest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
bool Approximately(float a, float b);
/// Equal bit for bit: a zero of the other sign or another NaN is a different value. What was
/// worked out from one value then holds for the other (kept results, sets that change nothing).
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace engine
