#pragma once
#include "engine/core/Math.h"

namespace engine {

/// A camera pose with its lens: what a virtual camera offers and what the brain blends.
struct CameraState {
    vec3 position{0};
    quat rotation = kIdentityRotation;
    float fieldOfView = 60;
};

/// Position and field of view linearly, rotation spherically; t is clamped to 0..1.
CameraState BlendStates(const CameraState& from, const CameraState& to, float t);

}  // namespace engine
