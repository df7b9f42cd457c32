#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class PathFollower;
}

namespace Vorlek::RunnerGenerator {

class Runner;

/// The runner's forward motion: the path follower carries the runner at the remote runner speed
/// between StartMove and StopMove. Sideways motion is the subclasses' business.
class BaseMovementSystem : public engine::Behaviour {
    RS_CLASS(BaseMovementSystem, engine::Behaviour)
public:
    bool m_Active = false;  // between StartMove and StopMove
    engine::Ref<engine::PathFollower> m_SplineController;
    engine::Ref<engine::GameObject> m_MovementContainer;
    engine::Ref<engine::GameObject> m_RotationContainer;
    engine::Ref<Runner> m_Runner;

    /// The remote runner speed (read and written through the remote parameters).
    float m_MoveSpeed() const;
    void m_MoveSpeed(float speed);

    void Start() override { Setup(); }
    /// Finds the runner (the closest among this object's ancestors) and its parts, and stands
    /// still until StartMove.
    virtual void Setup();
    /// Follower speed = the remote runner speed; active.
    virtual void StartMove();
    /// Follower speed 0; inactive. Running speed changes are cancelled with it, so no ramp or
    /// recovery can set a stopped runner going again.
    virtual void StopMove();
};

}  // namespace Vorlek::RunnerGenerator
