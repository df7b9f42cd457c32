#pragma once
#include <functional>

#include "engine/core/Routine.h"
#include "runner/Systems/BaseRunnerSystem.h"

namespace Vorlek::RunnerGenerator {

/// Jumps (jump pads): the movement container rises to a height, stays there a while and comes
/// down again, the runner's animation state going Jumping, Flying, Landing and back.
class JumpSystem : public BaseRunnerSystem {
    RS_CLASS(JumpSystem, BaseRunnerSystem)
public:
    float m_JumpSpeed = 2;     // height progress per second
    float m_JumpHeight = 2;
    float m_JumpDuration = 0.5f;  // seconds at the top

    void Jump();
    void Jump(float height, float duration, std::function<void()> callback);
    virtual engine::Routine DOJump(float height, float duration, std::function<void()> callback);
    virtual void ApplyHeight(float currentHeight, float targetHeight, float time);
};

}  // namespace Vorlek::RunnerGenerator
