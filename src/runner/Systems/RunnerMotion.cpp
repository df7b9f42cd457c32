/*
 * Moves the runner's speed and height over time as coroutines. RampSpeed() and StepHeight() are
 * the two basic ramps; ChangeSpeed(), Jump() and Fly() chain them with waits, animation states and
 * a final callback. Refs and callbacks are taken by value so that they live as long as the
 * routine, and since an object may go away during a wait, a ref is tested again before it is next
 * dereferenced.
 */
#include "runner/Systems/RunnerMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/spline/PathFollower.h"
#include "runner/Systems/RunnerTuning.h"

namespace Vorlek::RunnerGenerator::Motion {

using AnimationState = Runner::AnimationState;

void ApplyHeight(engine::GameObject* container, float currentHeight, float targetHeight, float time) {
    if (!container) return;
    engine::Transform& t = container->GetTransform();
    engine::vec3 p = t.GetLocalPosition();
    // The clamp matters because the callers' progress runs past 1: at 1.05 the height is still the
    // target, not beyond it.
    p.y = currentHeight + (targetHeight - currentHeight) * engine::Clamp01(time);
    t.SetLocalPosition(p);
}

engine::Routine RampSpeed(engine::Ref<engine::PathFollower> follower, float target, float accelerationSpeed) {
    if (!follower) co_return;
    if (accelerationSpeed > 0) {
        const float start = follower->GetSpeed();
        // With a speed of 1 and frames of 0.25 seconds, t takes the values 0, 0.25, 0.5, 0.75 and
        // 1, then leaves at 1.25. The start speed is read once, so a speed set by others during
        // the ramp is overwritten on the next pass.
        for (float t = 0; t < 1.1f; t += accelerationSpeed * engine::Time::DeltaTime()) {
            follower->SetSpeed(start + (target - start) * engine::Clamp01(t));
            co_await engine::Wait::EndOfFrame();
            if (!follower) co_return;
        }
    }
    follower->SetSpeed(target);  // exactly, however large the last step was
}

// The upper bound is raised to at least minSpeed because std::clamp needs its bounds in order: 5
// and 3 become 5 and 5.
engine::Routine ChangeSpeed(engine::Ref<engine::PathFollower> follower, float speed, float duration, bool recover, Callback callback,
                            float accelerationSpeed, float minSpeed, float maxSpeed) {
    // NaN (an authoring slip upstream) would survive the clamp: hold the speed instead.
    const float target = std::isnan(speed) ? (follower ? follower->GetSpeed() : 0.f) : std::clamp(speed, minSpeed, std::max(minSpeed, maxSpeed));
    co_await RampSpeed(follower, target, accelerationSpeed);
    if (!recover) co_return;
    co_await engine::Wait::Seconds(duration);
    // The normal speed is read only after the wait, so a value changed meanwhile is the one
    // returned to.
    co_await RampSpeed(follower, Tuning().m_RunnerSpeed, accelerationSpeed);
    if (callback) callback();
}

engine::Routine StepHeight(engine::Ref<engine::GameObject> container, float target, float jumpSpeed) {
    if (!container) co_return;
    // Starts from the present height rather than from 0, so a step begun in mid-air does not snap
    // the container down first.
    const float start = container->GetTransform().GetLocalPosition().y;
    if (jumpSpeed > 0) {
        for (float t = 0; t < 1.1f; t += jumpSpeed * engine::Time::DeltaTime()) {
            ApplyHeight(container.Get(), start, target, t);
            co_await engine::Wait::EndOfFrame();
            if (!container) co_return;
        }
    }
    ApplyHeight(container.Get(), start, target, 1);
}

engine::Routine Jump(engine::Ref<Runner> runner, engine::Ref<engine::GameObject> container, float height, float duration, float jumpSpeed,
                     Callback callback) {
    if (!runner) co_return;
    // Has to be read before Jumping is written, as it is the state put back at the end.
    const AnimationState last = runner->m_AnimState;
    runner->m_AnimState = AnimationState::Jumping;
    co_await StepHeight(container, height, jumpSpeed);
    if (!runner) co_return;
    runner->m_AnimState = AnimationState::Flying;
    co_await engine::Wait::Seconds(duration);
    if (!runner) co_return;
    runner->m_AnimState = AnimationState::Landing;
    co_await StepHeight(container, 0, jumpSpeed);
    if (!runner) co_return;
    runner->m_AnimState = last;
    // Called after the state is restored, so a state set by the callback is not overwritten. If
    // the runner is lost on the way, the callback is not called.
    if (callback) callback();
}

engine::Routine Fly(engine::Ref<Runner> runner, engine::Ref<engine::GameObject> container, float height, float duration, bool recover,
                    float jumpSpeed, Callback callback, AnimationState* remembered) {
    if (!runner) co_return;
    const AnimationState atStart = runner->m_AnimState;
    // Only an upward flight stores the state. A later descent would otherwise replace it with the
    // state held in the air. The pointer is read again after the waits, so its target must outlive
    // the routine.
    if (remembered && height > 0) *remembered = atStart;
    if (height > 0) {
        runner->m_AnimState = AnimationState::Jumping;
        co_await StepHeight(container, height, jumpSpeed);
        if (!runner) co_return;
        runner->m_AnimState = AnimationState::Flying;
    } else {
        runner->m_AnimState = AnimationState::Landing;
        co_await StepHeight(container, height, jumpSpeed);
        if (!runner) co_return;
        runner->m_AnimState = (remembered ? *remembered : atStart);
    }
    if (!recover) {
        if (callback) callback();
        co_return;
    }
    co_await engine::Wait::Seconds(duration);
    if (!runner) co_return;
    runner->m_AnimState = AnimationState::Landing;
    co_await StepHeight(container, 0, jumpSpeed);
    if (!runner) co_return;
    runner->m_AnimState = (remembered ? *remembered : atStart);
    if (callback) callback();
}

}  // namespace Vorlek::RunnerGenerator::Motion
