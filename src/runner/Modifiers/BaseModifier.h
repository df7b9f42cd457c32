#pragma once
#include <functional>

#include "core/Managers/EventPayload.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class PathFollower;
}

namespace Vorlek::RunnerGenerator {

class Runner;

/// The parameters of a modification, by name: "Speed", "Duration", "Height" (floats) and
/// "Recover" (bool).
using ModifierParameters = Managers::EventPayload;

/// The runner's motions started from a dictionary of named parameters, for buttons and tools
/// bound in content (nothing in the game starts them): speed, jump and flight changes like the
/// systems', on the runner found above the modifier.
class BaseModifier : public engine::Behaviour {
    RS_CLASS(BaseModifier, engine::Behaviour)
public:
    engine::Ref<engine::PathFollower> m_SplineController;
    engine::Ref<engine::GameObject> m_MovementContainer;
    engine::Ref<engine::GameObject> m_RotationContainer;
    engine::Ref<Runner> m_Runner;

    void Start() override { Setup(); }
    virtual void Setup();
    virtual void StartModify(const ModifierParameters& params, std::function<void()> callback);
    virtual engine::Routine DOModify(ModifierParameters params, std::function<void()> callback) = 0;
};

}  // namespace Vorlek::RunnerGenerator
