#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class PathFollower;
}

namespace Vorlek::RunnerGenerator {

class Runner;

/// Base of the speed, jump and fly systems: they sit on the runner's object or below it and
/// work on its follower and containers, found on the first frame (or at the first call, if
/// that comes earlier).
class BaseRunnerSystem : public engine::Behaviour {
    RS_CLASS(BaseRunnerSystem, engine::Behaviour)
public:
    engine::Ref<engine::PathFollower> m_SplineController;
    engine::Ref<Runner> m_Runner;
    engine::Ref<engine::GameObject> m_MovementContainer;
    engine::Ref<engine::GameObject> m_RotationContainer;

    void Start() override { Setup(); }
    /// m_Runner = the closest Runner among this object's ancestors (itself included); its
    /// follower and containers are copied.
    virtual void Setup();

protected:
    /// Setup() when it has not found a runner yet.
    void EnsureSetup();
};

}  // namespace Vorlek::RunnerGenerator
