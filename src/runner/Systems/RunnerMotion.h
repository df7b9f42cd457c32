#pragma once
// The timed motions shared by the runner's systems and modifiers: speed ramps, height steps,
// jumps and flights. Each runs as a routine on the component that starts it.
//
// A ramp or step runs a progress value t from 0 while it is below 1.1, writing
// start + (target - start) * clamp01(t) at the end of every frame, t growing by its speed
// (progress per second) times the frame time; it always ends exactly on its target, and with a
// speed of 0 or less it is instant.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "runner/Runner.h"

namespace engine {
class PathFollower;
}

namespace Vorlek::RunnerGenerator::Motion {

using Callback = std::function<void()>;

/// The container's local position becomes (its x, current + (target - current) * clamp01(time), its z).
void ApplyHeight(engine::GameObject* container, float currentHeight, float targetHeight, float time);

/// The follower's speed from where it is to `target`.
engine::Routine RampSpeed(engine::Ref<engine::PathFollower> follower, float target, float accelerationSpeed);

/// A speed change: a ramp to `speed` clamped into [minSpeed, maxSpeed]; with `recover`, after
/// `duration` seconds a ramp back to the normal (remote) speed, unclamped, then the callback.
/// Without `recover` it ends after the first ramp and the callback is not called.
engine::Routine ChangeSpeed(engine::Ref<engine::PathFollower> follower, float speed, float duration, bool recover, Callback callback,
                            float accelerationSpeed, float minSpeed, float maxSpeed);

/// The container's height from where it is to `target`.
engine::Routine StepHeight(engine::Ref<engine::GameObject> container, float target, float jumpSpeed);

/// Up to `height` (Jumping), `duration` seconds there (Flying), back down (Landing), then the
/// runner's animation state from before the jump and the callback.
engine::Routine Jump(engine::Ref<Runner> runner, engine::Ref<engine::GameObject> container, float height, float duration, float jumpSpeed,
                     Callback callback);

/// To `height` and, with `recover`, back down after `duration` seconds. Upwards the state goes
/// Jumping then Flying; downwards Landing then the state to restore. That state is the one when
/// the flight began, or, with `remembered` (a modifier's field), the one it held when the last
/// upward flight began.
engine::Routine Fly(engine::Ref<Runner> runner, engine::Ref<engine::GameObject> container, float height, float duration, bool recover,
                    float jumpSpeed, Callback callback, Runner::AnimationState* remembered);

}  // namespace Vorlek::RunnerGenerator::Motion
