#pragma once
#include "runner/Modifiers/BaseModifier.h"
#include "runner/Runner.h"

namespace Vorlek::RunnerGenerator {

/// A flight from parameters "Height", "Duration" and "Recover", as the fly system does it,
/// except that a landing restores the animation state from before the last upward flight
/// (m_LastState, written only when a flight upwards starts).
class FlyModifier : public BaseModifier {
    RS_CLASS(FlyModifier, BaseModifier)
public:
    float m_JumpSpeed = 2;
    Runner::AnimationState m_LastState = Runner::AnimationState::Running;

    void StartModify(float flyHeight, float duration, bool recover, std::function<void()> callback);
    using BaseModifier::StartModify;
    engine::Routine DOModify(ModifierParameters params, std::function<void()> callback) override;
    /// One height step to `height`.
    virtual engine::Routine DOFly(float height);
    virtual void ApplyHeight(float currentHeight, float targetHeight, float time);
};

}  // namespace Vorlek::RunnerGenerator
