#pragma once
#include "engine/core/ClassInfo.h"

namespace engine {

/// How Rigidbody::AddForce / AddTorque treat their vector.
enum class ForceMode {
    Force,          // newtons, spread over the next physics step (mass matters)
    Acceleration,   // units/s², over the next physics step (mass does not matter)
    Impulse,        // newton-seconds, applied at once (mass matters)
    VelocityChange  // units/s, applied at once (mass does not matter)
};

}  // namespace engine

RS_ENUM(engine::ForceMode, Force, Acceleration, Impulse, VelocityChange)
