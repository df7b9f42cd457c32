/*
 * Turns the level-loop events into changes of movement, camera, gun and army. "PlayStart" sets the
 * runner going, "SimulationEnter" and "SimulationExit" bracket the clash, "OnFinish" enters the
 * last state and "PlayEnd" stops the body. Forward speed is set by the movement system, except in
 * the clash, where SetState writes it straight to the follower. Stopping loops back here:
 * BaseMovementSystem::StopMove calls CancelSpeedChanges before it sets the speed to 0.
 */
#include "runner/Runner.h"

#include <vector>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "core/Utilities/Utilities.h"
#include "data/Remote/Parameters.h"
#include "engine/core/Register.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/input/Input.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/TargetGroup.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/spline/PathFollower.h"
#include "game/FriendStickmanArmy.h"
#include "game/RunnerShooterController.h"
#include "runner/Modifiers/SpeedModifier.h"
#include "runner/Systems/BaseMovementSystem.h"
#include "runner/Systems/FlySystem.h"
#include "runner/Systems/JumpSystem.h"
#include "runner/Systems/SpeedSystem.h"
#include "ui/GameScreen.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(Runner, "Runner") {
    b.Field<&Runner::m_RunnerState>("m_RunnerState");
    b.Field<&Runner::m_AnimState>("m_AnimState");
    b.Field<&Runner::m_OffsetY>("m_OffsetY");
    b.Field<&Runner::m_OffsetZ>("m_OffsetZ");
    b.Field<&Runner::m_SplineController>("m_SplineController");
    b.Field<&Runner::m_MovementContainer>("m_MovementContainer");
    b.Field<&Runner::m_RotationContainer>("m_RotationContainer");
    b.Field<&Runner::m_VCamStart>("m_VCamStart");
    b.Field<&Runner::m_VCamShooter>("m_VCamShooter");
    b.Field<&Runner::m_VCamFinish>("m_VCamFinish");
    b.Field<&Runner::m_VCamClash>("m_VCamClash");
    b.Field<&Runner::m_RunnerShooterController>("m_RunnerShooterController");
    b.Field<&Runner::m_MovementSystem>("m_MovementSystem");
    b.Field<&Runner::m_SpeedSystem>("m_SpeedSystem");
    b.Field<&Runner::m_JumpSystem>("m_JumpSystem");
    b.Field<&Runner::m_FlySystem>("m_FlySystem");
    b.Field<&Runner::m_ShakeFeedback>("m_ShakeFeedback");
}

using Managers::EventManager;
using Managers::GameManager;
using Managers::LevelManager;

namespace {

void Select(engine::VirtualCamera* camera) {
    if (LevelManager* level = LevelManager::Instance()) level->SelectCamera(camera, 0);
}

/// The game screen's weapon bar, shown while the runner shoots along the track.
void ShowWeaponSlider(bool shown) {
    if (UI::GameScreen* screen = UI::GameScreen::Instance()) screen->ShowWeaponSlider(shown);
}

}  // namespace

void Runner::Awake() { UpdateSplineSettings(); }

// Sets the position as well as the radius, so a call in the middle of a run puts the runner back
// at m_OffsetZ.
void Runner::UpdateSplineSettings() {
    engine::PathFollower* follower = m_SplineController.Get();
    if (!follower) return;
    follower->SetOffsetRadius(m_OffsetY);
    follower->SetPosition(m_OffsetZ);
}

// The two branches must list the same events and handlers, or a disabled runner would stay
// registered for one of them.
void Runner::Subscribe(bool on) {
    if (!EventManager::Instance()) return;  // no bus: the runner never starts on its own
    if (on) {
        EventManager::StartListening<&Runner::OnPlayStart>("PlayStart", this);
        EventManager::StartListening<&Runner::OnPlayEnd>("PlayEnd", this);
        EventManager::StartListening<&Runner::OnSimulationEnter>("SimulationEnter", this);
        EventManager::StartListening<&Runner::OnSimulationExit>("SimulationExit", this);
        EventManager::StartListening<&Runner::OnFinish>("OnFinish", this);
    } else {
        EventManager::StopListening<&Runner::OnPlayStart>("PlayStart", this);
        EventManager::StopListening<&Runner::OnPlayEnd>("PlayEnd", this);
        EventManager::StopListening<&Runner::OnSimulationEnter>("SimulationEnter", this);
        EventManager::StopListening<&Runner::OnSimulationExit>("SimulationExit", this);
        EventManager::StopListening<&Runner::OnFinish>("OnFinish", this);
    }
}

void Runner::OnEnable() {
    Subscribe(true);
    // Shooter selects no camera, so this leaves the choice of the first one to Start.
    SetState(RunnerState::Shooter);
}

void Runner::OnDisable() { Subscribe(false); }

void Runner::Start() { Select(m_VCamStart.Get()); }

void Runner::Update() {
    // A tester's freeze key: debug builds of the game only, like every other debug tool.
    if (!GameManager::GetParameters().m_IsDebug || !engine::Input::GetKeyDown(engine::Key::S)) return;
    // Flips only the follower's enabled flag; its speed and the movement system's m_Active stay as
    // they were.
    if (engine::PathFollower* follower = m_SplineController.Get()) follower->SetEnabled(!follower->IsEnabled());
}

void Runner::OnPlayStart(const Managers::EventPayload*) {
    StartMove();
    Select(m_VCamShooter.Get());
    engine::VirtualCamera* clash = m_VCamClash.Get();
    // Until this has run m_CameraNoise is empty, and a shake plays its feedback without moving the
    // camera.
    m_CameraNoise = clash ? clash->GetComponent<engine::CameraNoise>() : nullptr;
}

void Runner::OnPlayEnd(const Managers::EventPayload*) { StopIdle(); }

void Runner::OnSimulationEnter(const Managers::EventPayload*) {
    // Must come before SetState: StopMove sets the speed to 0, and the Clash case then sets the
    // clash speed. In the other order the runner would stand still in the clash.
    if (BaseMovementSystem* movement = m_MovementSystem.Get()) movement->StopMove();
    SetState(RunnerState::Clash);
}

void Runner::OnSimulationExit(const Managers::EventPayload*) {
    // Brings back the normal runner speed, which the Shooter case does not touch. It calls the
    // movement system directly, so m_AnimState keeps its value through the clash.
    if (BaseMovementSystem* movement = m_MovementSystem.Get()) movement->StartMove();
    SetState(RunnerState::Shooter);
    Select(m_VCamShooter.Get());
}

void Runner::OnFinish(const Managers::EventPayload*) { SetState(RunnerState::Finish); }

void Runner::SetState(RunnerState state) {
    // The old state is read before it is overwritten, because Shooter needs to know whether it
    // follows a clash. Entering Shooter from Shooter, as on the first enable, leaves the army
    // alone.
    const RunnerState from = m_RunnerState;
    m_RunnerState = state;
    Game::RunnerShooterController* gun = m_RunnerShooterController.Get();
    FriendStickmanArmy* army = FriendStickmanArmy::Instance();
    engine::VirtualCamera* camera = nullptr;
    switch (state) {
        case RunnerState::Shooter:
            if (gun) gun->Show();
            ShowWeaponSlider(true);
            if (army && from == RunnerState::Clash) {
                // Out of the clash: the soldiers stand easy on their platform again.
                army->ActivateShootOfStickmans(false);
                army->TakeBackPlatform();
            }
            // Returns before the camera code below; callers that want the shooter camera select it
            // themselves.
            return;
        case RunnerState::Clash:
            if (gun) gun->Hide();
            // Running ramps are stopped before the clash speed is written, since a ramp still
            // going would overwrite it on a later frame.
            CancelSpeedChanges();
            if (engine::PathFollower* follower = m_SplineController.Get()) follower->SetSpeed(GameManager::GetParameters().m_ClashMovementSpeed);
            if (army) {
                army->CheckForStickman();
                army->ActivateAllWeaponPositioners(true);
                army->ActivateShootOfStickmans(true);
                army->LeavePlatform();
            }
            camera = m_VCamClash.Get();
            break;
        case RunnerState::Finish:
            if (army) army->Narrow();
            ShowWeaponSlider(false);
            camera = m_VCamFinish.Get();
            break;
        default: return;
    }
    engine::TargetGroup* group = army ? army->m_CameraTargetGroup.Get() : nullptr;
    // Without an army or its target group the camera is still selected, with the targets it
    // already had.
    if (camera && group) {
        camera->SetFollow(&group->GetTransform());
        camera->SetLookAt(&group->GetTransform());
    }
    Select(camera);
}

void Runner::CancelSpeedChanges() {
    if (SpeedSystem* speed = m_SpeedSystem.Get()) speed->CancelSpeedChanges();
    std::vector<SpeedModifier*> modifiers;
    // Modifiers are looked up on each call, since the runner keeps no list of them. Each one stops
    // all its own routines.
    GetGameObject().GetComponentsInChildren(modifiers, true);
    for (SpeedModifier* m : modifiers) m->CancelSpeedChanges();
}

void Runner::StartMove() {
    if (BaseMovementSystem* movement = m_MovementSystem.Get()) movement->StartMove();
    m_AnimState = AnimationState::Running;
}

// The animation state is set even when there is no movement system to stop.
void Runner::StopMove(AnimationState animationState) {
    if (BaseMovementSystem* movement = m_MovementSystem.Get()) movement->StopMove();
    m_AnimState = animationState;
}

void Runner::StopIdle() { StopMove(AnimationState::Idle); }
void Runner::Die() { StopMove(AnimationState::Death); }
void Runner::Win() { StopMove(AnimationState::Dance); }

void Runner::JumpBack() {
    const GameManager* game = GameManager::Instance();
    // Outside Playing nothing is changed, and no delayed call is left to turn the follower or the
    // gun back on.
    if (!game || game->m_State != GameManager::State::Playing) return;
    engine::PathFollower* follower = m_SplineController.Get();
    // Only the direction is turned; the follower's speed is not touched.
    if (follower) follower->SetDirection(engine::FollowDirection::Backward);
    Game::RunnerShooterController* gun = m_RunnerShooterController.Get();
    if (gun) gun->m_AllowShoot = false;
    // The delayed call holds Refs instead of raw pointers, so it can test whether the follower and
    // the gun still exist a second later.
    engine::Ref<engine::PathFollower> followerRef(follower);
    engine::Ref<Game::RunnerShooterController> gunRef(gun);
    Core::Utilities::Utilities::DelayedCall(
        1.f,
        [followerRef, gunRef] {
            if (gunRef) gunRef->ResumeShooting();  // not while the gun is put away
            if (followerRef) followerRef->SetDirection(engine::FollowDirection::Forward);
        },
        this);
}

void Runner::ScreenShake(float intensity, float time) {
    if (m_ShakeHandle.IsRunning()) return;  // a shake and its quiet tail are running
    m_ShakeHandle = StartRoutine(ShakeRoutine(intensity, time));
}

// Runs for twice `time`. With time 0.5 the noise is on until 0.5 s and the handle is cleared at
// 1.0 s, so a shake asked for at 0.8 s is dropped.
engine::Routine Runner::ShakeRoutine(float intensity, float time) {
    if (engine::FeedbackPlayer* fb = m_ShakeFeedback.Get()) fb->Play();
    if (engine::CameraNoise* noise = m_CameraNoise.Get()) noise->SetAmplitudeGain(intensity);
    if (GameManager::GetParameters().m_VignetteActive)
        if (UI::GameScreen* screen = UI::GameScreen::Instance()) screen->VignetteEffect(time);
    co_await engine::Wait::Seconds(time);
    // The noise is fetched again after the wait, because the camera may have gone in the meantime.
    if (engine::CameraNoise* noise = m_CameraNoise.Get()) noise->SetAmplitudeGain(0);
    co_await engine::Wait::Seconds(time);
    // Clearing the handle last is what lets ScreenShake accept the next request.
    m_ShakeHandle = engine::RoutineHandle();
}

}  // namespace Vorlek::RunnerGenerator
