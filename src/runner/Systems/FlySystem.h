#pragma once
#include <functional>

#include "engine/core/Routine.h"
#include "runner/Systems/BaseRunnerSystem.h"

namespace Vorlek::RunnerGenerator {

/// Flights (fly pads): the movement container rises to a height and stays there, or, with
/// recovery, lands again after a while; Land() brings it down.
class FlySystem : public BaseRunnerSystem {
    RS_CLASS(FlySystem, BaseRunnerSystem)
public:
    float m_JumpHeight = 4;
    float m_JumpDuration = 2;  // seconds in the air before a recovering landing
    float m_JumpSpeed = 2;     // height progress per second

    void Fly();
    void Land();
    void Fly(float height, float duration, bool recover, std::function<void()> callback);
    virtual engine::Routine DOFly(float height, float duration, bool recover, std::function<void()> callback);
    /// One height step to `height`.
    virtual engine::Routine DOJumpAndLand(float height);
    virtual void ApplyHeight(float currentHeight, float targetHeight, float time);
};

}  // namespace Vorlek::RunnerGenerator
