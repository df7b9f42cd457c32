#pragma once
#include <cstdint>

#include "core/Managers/EventPayload.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "runner/RunnerState.h"

namespace engine {
class CameraNoise;
class FeedbackPlayer;
class PathFollower;
class VirtualCamera;
}  // namespace engine
namespace Vorlek::Game {
class RunnerShooterController;
}

namespace Vorlek::RunnerGenerator {

class BaseMovementSystem;
class FlySystem;
class JumpSystem;
class SpeedSystem;

/// The root of the player's moving body: the object the path follower carries along the
/// level's track. It holds what every movement system needs (the follower, the container that
/// moves sideways and up, the container that tilts), the level's four virtual cameras and the
/// army's gun; it starts and stops the forward motion with the level loop, switches between
/// its gameplay states, pushes itself back off obstacles and shakes the clash camera.
///
/// The systems sit on this object or below it. m_MovementContainer's local x is the sideways
/// offset and its local y the height, both in the track's frame (this object faces along the
/// path); m_RotationContainer's local yaw is the tilt. There is one runner per level, reached as
/// LevelManager::Instance()->m_Runner.
class Runner : public engine::Behaviour {
    RS_CLASS(Runner, engine::Behaviour)
public:
    /// Stored for whoever animates the body; the jump and fly routines save and restore it.
    enum class AnimationState : std::int32_t {
        Idle = 0, Walking = 1, Running = 2, Death = 3, Jumping = 4, Flying = 5, Falling = 6, Landing = 7, Dance = 8,
    };

    RunnerState m_RunnerState = RunnerState::Shooter;
    AnimationState m_AnimState = AnimationState::Idle;
    float m_OffsetY = 0;  // the follower's offset radius (height above the path)
    float m_OffsetZ = 0;  // the follower's start position along the path
    engine::Ref<engine::PathFollower> m_SplineController;
    engine::Ref<engine::GameObject> m_MovementContainer;
    engine::Ref<engine::GameObject> m_RotationContainer;
    engine::Ref<engine::VirtualCamera> m_VCamStart;
    engine::Ref<engine::VirtualCamera> m_VCamShooter;
    engine::Ref<engine::VirtualCamera> m_VCamFinish;
    engine::Ref<engine::VirtualCamera> m_VCamClash;
    engine::Ref<Game::RunnerShooterController> m_RunnerShooterController;
    engine::Ref<BaseMovementSystem> m_MovementSystem;
    engine::Ref<SpeedSystem> m_SpeedSystem;
    engine::Ref<JumpSystem> m_JumpSystem;
    engine::Ref<FlySystem> m_FlySystem;
    engine::Ref<engine::FeedbackPlayer> m_ShakeFeedback;
    engine::Ref<engine::CameraNoise> m_CameraNoise;  // run time: the clash camera's noise, from "PlayStart"
    engine::RoutineHandle m_ShakeHandle;             // run time: the running shake

    /// Applies the authored follower settings (UpdateSplineSettings) when the level loads.
    void Awake() override;
    /// Joins the level-loop events (when there is an event bus), then enters Shooter.
    void OnEnable() override;
    void OnDisable() override;
    /// The start camera.
    void Start() override;
    /// In debug mode the S key freezes the runner on the track or lets it go on.
    void Update() override;

    void OnPlayStart(const Managers::EventPayload* params);
    void OnPlayEnd(const Managers::EventPayload* params);
    void OnSimulationEnter(const Managers::EventPayload* params);
    void OnSimulationExit(const Managers::EventPayload* params);
    void OnFinish(const Managers::EventPayload* params);

    /// Enters a state (again, even when it is the current one): Shooter shows the gun (coming out
    /// of the clash, the soldiers stand easy and the platform comes back under them); Clash
    /// hides it, slows to the clash speed, turns the army's formation on, leaves the platform
    /// behind and selects the clash camera on the army; Finish narrows the army and selects the
    /// finish camera on it.
    void SetState(RunnerState state);
    RunnerState GetRunnerState() const { return m_RunnerState; }
    void StartMove();
    void StopMove(AnimationState animationState);
    void StopIdle();
    void Die();
    void Win();
    void ChangeAnimation(AnimationState state) { m_AnimState = state; }
    /// Off an obstacle while playing: one second backwards at the current speed, not shooting.
    void JumpBack();
    /// Shakes the clash camera with `intensity` for `time` seconds; further shakes are dropped
    /// for twice that time.
    void ScreenShake(float intensity, float time);
    /// The follower's offset radius = m_OffsetY, its position along the path = m_OffsetZ.
    void UpdateSplineSettings();
    /// Stops every running speed change (the speed system's and the speed modifiers'), so no
    /// ramp or recovery overrides a speed set on purpose: a stop, or the clash speed.
    void CancelSpeedChanges();

private:
    engine::Routine ShakeRoutine(float intensity, float time);
    void Subscribe(bool on);
};

/// What every runner system and modifier does to set itself up: m_Runner = the closest Runner
/// among the system's ancestors (its own object included), and copies of the runner's follower
/// and containers.
template <class System>
void FindRunnerParts(System& system) {
    system.m_Runner = system.template GetComponentInParent<Runner>(true);
    const Runner* runner = system.m_Runner.Get();
    system.m_SplineController = runner ? runner->m_SplineController : nullptr;
    system.m_MovementContainer = runner ? runner->m_MovementContainer : nullptr;
    system.m_RotationContainer = runner ? runner->m_RotationContainer : nullptr;
}

}  // namespace Vorlek::RunnerGenerator

RS_ENUM(Vorlek::RunnerGenerator::Runner::AnimationState, Idle, Walking, Running, Death, Jumping, Flying, Falling, Landing, Dance)
