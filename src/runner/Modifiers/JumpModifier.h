#pragma once
#include "runner/Modifiers/BaseModifier.h"

namespace Vorlek::RunnerGenerator {

/// A jump from parameters "Height" and "Duration", as the jump system does it.
class JumpModifier : public BaseModifier {
    RS_CLASS(JumpModifier, BaseModifier)
public:
    float m_JumpSpeed = 2;

    void StartModify(float jumpHeight, float duration, std::function<void()> callback);
    using BaseModifier::StartModify;
    engine::Routine DOModify(ModifierParameters params, std::function<void()> callback) override;
    virtual engine::Routine DOJump(float height, float duration);
    virtual void ApplyHeight(float currentHeight, float targetHeight, float time);
};

}  // namespace Vorlek::RunnerGenerator
