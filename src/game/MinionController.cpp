/*
 * Moves a minion from where it appears into the army and then against enemies. A contact starts
 * its journey, either along the conveyor or straight to a free slot, and each leg is a routine run
 * through StartMovement so that only one moves it at a time. Once it is in a slot and no routine
 * runs, Update takes over: it chases an enemy or drifts back to its slot. A minion is spent on the
 * first thing it hits, and Die then frees the slot and lets the army check whether the level is
 * over.
 */
#include "game/MinionController.h"

#include <algorithm>

#include "core/Logger.h"
#include "core/Managers/GameManager.h"
#include "data/Remote/Parameters.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/EnemyStickmanArmy.h"
#include "game/EnemyStickmanContoller.h"
#include "game/FriendStickmanArmy.h"
#include "game/LevelRunner.h"
#include "game/LoopLists.h"
#include "game/WeaponPointPositioner.h"
#include "interactables/Collectibles/TrackConveyor.h"
#include "interactables/Obstacles/Obstacle.h"
#include "runner/Track/TrackFrame.h"

RS_REGISTER(MinionController, "MinionController") {
    b.Field<&MinionController::m_Materials>("m_Materials");
    b.Field<&MinionController::m_MaxHealth>("m_MaxHealth");
    b.Field<&MinionController::m_MinionAnimator>("m_MinionAnimator");
    b.Field<&MinionController::m_MinionRenderer>("m_MinionRenderer");
    b.Field<&MinionController::m_DeathFeedback>("m_DeathFeedback");
    b.Field<&MinionController::m_Range>("m_Range");
    b.Field<&MinionController::m_DetectionCheckTimeCooldown>("m_DetectionCheckTimeCooldown");
    b.Field<&MinionController::m_MinionSpeed>("m_MinionSpeed");
    b.Field<&MinionController::m_Damage>("m_Damage");
    b.Field<&MinionController::m_SpawnFeedback>("m_SpawnFeedback");
    b.Field<&MinionController::m_IsDead>("m_IsDead");
}

using Vorlek::Game::WeaponPointPositioner;
using Vorlek::Managers::GameManager;
using Vorlek::RunnerGenerator::RunnerState;
using Vorlek::RunnerGenerator::TrackFrame;

namespace {

constexpr float kConveyorLine = -6.5f;  // the minions' line on the conveyor, left of the road's centre
constexpr float kLeftBehind = 20;       // a minion this far behind the runner is given up
constexpr float kSlotMoveDuration = 0.5f;
constexpr float kFaceForwardDuration = 0.2f;
constexpr float kMarchTurnDuration = 0.3f;

}  // namespace

// Read again at each call, and MoveAtConveyor calls it every frame, so no copy has to be kept up
// to date here.
float MinionController::m_MinionMovementSpeedAtConveyor() const { return GameManager::GetParameters().m_MinionConveyorSpeed; }
float MinionController::m_MoveToConveyorDuration() const { return GameManager::GetParameters().m_StickmanGoingConveyorDuration; }

void MinionController::Start() {
    // Without an entry for this loop, or with an empty one, the minion keeps the material it came
    // with.
    const engine::Ref<engine::Material>* entry = Vorlek::Game::LoopEntry(m_Materials);
    if (const engine::Material* material = entry ? entry->Get() : nullptr)
        if (engine::SkinnedMeshRenderer* skin = m_MinionRenderer.Get()) skin->SetMaterialInstance(*material);
}

void MinionController::StartMovement(engine::Routine routine) {
    // The old routine is stopped first, or two would write the same transform. MoveToConveyor
    // calls this as its very last step, where the routine being replaced is its own, so nothing
    // should be added after that call.
    StopRoutine(m_CurrentCoroutine);
    m_CurrentCoroutine = StartRoutine(std::move(routine));
}

void MinionController::StartJourney() {
    // A minion that holds a slot has arrived or is on its way there, so a further contact must not
    // send it off again.
    if (m_MinionPositioner || m_IsDead) return;
    GetTransform().SetParent(nullptr);
    const float here = TrackFrame::OfLevel().ToTrack(GetTransform().GetPosition()).distance;
    const auto* belt = Vorlek::RunnerGenerator::TrackConveyor::Instance();
    // The belt is used only while the runner is shooting along the track and only where the belt
    // reaches; in every other case the minion heads for a slot at once.
    if (Vorlek::Game::RunnerIs(RunnerState::Shooter) && belt && belt->Covers(here)) StartMovement(MoveToConveyor());
    else StartMovement(MoveToMinionPosition());
}

engine::Routine MinionController::MoveToConveyor() {
    if (engine::Animator* animator = m_MinionAnimator.Get()) animator->SetBool("Run", true);
    const TrackFrame track = TrackFrame::OfLevel();
    engine::Transform& t = GetTransform();
    // Between 0.4 and 0.8 seconds, so minions that set off together reach the belt at different
    // moments.
    const float duration = 0.5f + engine::Random::Range(-0.1f, 0.3f);
    const engine::vec3 start = t.GetPosition();
    // The distance is fixed before the walk, so the minion crosses sideways to the belt's line;
    // MoveAtConveyor carries on from this same value.
    m_ConveyorDistance = track.ToTrack(start).distance;
    const engine::vec3 end = track.ToWorld({m_ConveyorDistance, kConveyorLine, 0});
    const engine::quat startRotation = t.GetRotation();
    const engine::quat facingLeft = engine::LookRotation(-track.SampleAt(m_ConveyorDistance).Right());
    for (float timer = 0; timer < duration; timer += engine::Time::DeltaTime()) {
        const float k = engine::Clamp01(timer / duration);
        t.SetPositionAndRotation(start + (end - start) * k, glm::slerp(startRotation, facingLeft, k));
        co_await engine::Wait::NextFrame();
    }
    t.SetPosition(end);
    StartMovement(MoveAtConveyor());
}

engine::Routine MinionController::MoveAtConveyor() {
    const TrackFrame track = TrackFrame::OfLevel();
    engine::Transform& t = GetTransform();
    const engine::quat startRotation = t.GetRotation();
    for (float timer = 0; timer < kMarchTurnDuration; timer += engine::Time::DeltaTime()) {
        // The distance does not change during the turn: the minion stands still until it faces
        // along the track.
        t.SetRotation(glm::slerp(startRotation, track.RotationAt(m_ConveyorDistance), engine::Clamp01(timer / kMarchTurnDuration)));
        co_await engine::Wait::NextFrame();
    }
    bool waiting = false;
    for (;;) {
        const auto* belt = Vorlek::RunnerGenerator::TrackConveyor::Instance();
        // A minion already beyond the belt's end, or without a belt, gets its own distance as the
        // end and waits there instead of being pulled back: an end of 50 and a minion at 53 give
        // 53.
        const float end = belt ? std::max(belt->EndDistance(), m_ConveyorDistance) : m_ConveyorDistance;
        // It runs to the belt's end and waits there for the army.
        m_ConveyorDistance = std::min(m_ConveyorDistance + engine::Time::DeltaTime() * m_MinionMovementSpeedAtConveyor(), end);
        t.SetPositionAndRotation(track.ToWorld({m_ConveyorDistance, kConveyorLine, 0}), track.RotationAt(m_ConveyorDistance));
        // The flag sends the stop to the animator once instead of every frame of the wait.
        if (!waiting && m_ConveyorDistance >= end) {
            waiting = true;
            if (engine::Animator* animator = m_MinionAnimator.Get()) animator->SetBool("Run", false);
        }
        // With the runner at 75, a minion waiting at 50 is removed, as 50 is less than 55; one at
        // 60 stays.
        if (m_ConveyorDistance < Vorlek::Game::RunnerDistance() - kLeftBehind) {
            engine::Destroy(&GetGameObject());  // the army went by without it
            co_return;
        }
        co_await engine::Wait::NextFrame();
    }
}

engine::Routine MinionController::MoveToMinionPosition() {
    if (engine::Animator* animator = m_MinionAnimator.Get()) animator->SetBool("Run", true);
    FriendStickmanArmy* army = FriendStickmanArmy::Instance();
    WeaponPointPositioner* slot = army ? army->GetEmptyMinionPosition() : nullptr;
    if (!slot) {
        engine::Destroy(&GetGameObject());
        Vorlek::Core::Logger::LogError("MinionController", "Positioner is empty");
        co_return;
    }
    // The slot is claimed before the walk begins, so another minion asking during that half second
    // gets a different one. Die undoes both flags.
    slot->m_RotateActive = false;
    slot->m_IsFull = true;
    m_MinionPositioner = slot;
    army->m_MinionList.emplace_back(this);
    engine::Transform& t = GetTransform();
    // The slot may be destroyed while the routine waits, so it is held by a reference that is
    // tested after the walk.
    const engine::Ref<WeaponPointPositioner> slotRef(slot);
    const engine::vec3 start = t.GetPosition(), target = slot->GetTransform().GetPosition();
    const engine::quat startRotation = t.GetRotation();
    const engine::vec3 look = target - start;
    // Standing on the target leaves no direction to look in, so the present rotation is kept. The
    // limit is on the squared length, about 0.0001 units.
    const engine::quat towards = glm::dot(look, look) > 1e-8f ? engine::LookRotation(look) : startRotation;
    for (float timer = 0; timer < kSlotMoveDuration; timer += engine::Time::DeltaTime()) {
        const float k = engine::Clamp01(timer / kSlotMoveDuration);
        t.SetPositionAndRotation(start + (target - start) * k, glm::slerp(startRotation, towards, k));
        co_await engine::Wait::NextFrame();
    }
    if (!slotRef) co_return;
    t.SetParent(&slotRef->GetTransform());
    // The target was read before the walk, so a slot that has moved since leaves an offset, which
    // Update closes once the routine is over. Being a child of the slot, the minion is carried
    // along from here on.
    t.SetPosition(target);
    const engine::quat turned = t.GetLocalRotation();
    for (float timer = 0; timer < kFaceForwardDuration; timer += engine::Time::DeltaTime()) {
        t.SetLocalRotation(glm::slerp(turned, engine::kIdentityRotation, engine::Clamp01(timer / kFaceForwardDuration)));
        co_await engine::Wait::NextFrame();
    }
    t.SetLocalRotation(engine::kIdentityRotation);
    if (engine::Animator* animator = m_MinionAnimator.Get()) {
        // In any other runner state the animator keeps running as set at the start of the walk.
        if (Vorlek::Game::RunnerIs(RunnerState::Shooter)) animator->SetBool("Run", false);
        else if (Vorlek::Game::RunnerIs(RunnerState::Clash)) animator->SetBool("Run", true);
    }
    // Dropping the handle hands control to Update, which InActiveSlot holds back while a movement
    // runs.
    m_CurrentCoroutine = engine::RoutineHandle();
}

// Disabling the slot, as ActivateAllWeaponPositioners does, therefore also stops the minion's
// chase and its drift back.
bool MinionController::InActiveSlot() const {
    const WeaponPointPositioner* slot = m_MinionPositioner.Get();
    return slot && slot->IsActiveAndEnabled() && !m_CurrentCoroutine.IsRunning();
}

void MinionController::Update() {
    if (m_IsDead || !InActiveSlot()) return;
    engine::Transform& t = GetTransform();
    const float dt = engine::Time::DeltaTime();
    if (EnemyStickmanContoller* enemy = m_Enemy.Get()) {
        const engine::vec3 towards = enemy->GetTransform().GetPosition() - t.GetPosition();
        if (glm::dot(towards, towards) > 1e-8f) t.SetRotation(engine::LookRotation(towards));
        // The step goes along the forward direction just set, so the minion heads straight for
        // where the enemy is in this frame.
        t.SetPosition(t.GetPosition() + t.Forward() * m_MinionSpeed * dt);
        // A dead target is replaced at once, without waiting for the detection timer; if none is
        // in range, the next frame begins the return to the slot.
        if (enemy->m_IsDead) {
            const EnemyStickmanArmy* enemies = EnemyStickmanArmy::Instance();
            m_Enemy = enemies ? enemies->GetClosestEnemy(t.GetPosition(), m_Range) : nullptr;
        }
        return;
    }
    m_Enemy = nullptr;
    const engine::vec3 local = t.GetLocalPosition();
    // Within 0.1 units the minion counts as home and only faces forward, which keeps it from
    // turning about over tiny offsets.
    if (glm::dot(local, local) > 0.1f * 0.1f) {
        // Covers a share of what remains: a frame of 0.02 seconds closes 4 percent of the gap. The
        // clamp stops a frame longer than half a second from overshooting the slot.
        t.SetLocalPosition(local + (engine::vec3(0) - local) * engine::Clamp01(2 * dt));
        const engine::vec3 back = m_MinionPositioner->GetTransform().GetPosition() - t.GetPosition();
        if (glm::dot(back, back) > 1e-8f) t.SetRotation(engine::LookRotation(back));
    } else {
        t.SetLocalRotation(engine::kIdentityRotation);
    }
    m_DetectionTimer += dt;
    // The list is searched once per cooldown rather than every frame. The timer runs only while
    // there is no target.
    if (m_DetectionTimer > m_DetectionCheckTimeCooldown) {
        const EnemyStickmanArmy* enemies = EnemyStickmanArmy::Instance();
        m_Enemy = enemies ? enemies->GetClosestEnemy(t.GetPosition(), m_Range) : nullptr;
        m_DetectionTimer = 0;
    }
}

void MinionController::OnTriggerEnter(engine::Collider& other) {
    if (m_IsDead) return;
    engine::GameObject& go = other.GetGameObject();
    // Touching the army itself leads straight to a slot, while touching a single stickman lets
    // StartJourney choose between belt and slot.
    if (!m_MinionPositioner) {
        if (go.CompareTag("StickmanArmy")) StartMovement(MoveToMinionPosition());
        else if (go.CompareTag("Stickman")) StartJourney();
    }
    if (go.CompareTag("EnemyStickman")) {
        EnemyStickmanContoller* enemy = go.GetComponentInParent<EnemyStickmanContoller>(true);
        // Touching an enemy that is already dead must not cost the minion its life.
        if (!enemy || enemy->m_IsDead) return;
        // The damage is dealt before Die, because Die may end the level through the army's check.
        enemy->TakeDamage(m_Damage);
        Die();
    } else if (go.CompareTag("FinishObstacle")) {
        auto* block = go.GetComponentInParent<Vorlek::RunnerGenerator::ObstacleHexagon>(true);
        if (!block) return;
        block->TakeDamage(m_Damage);
        Die();
    } else if (go.CompareTag("Obstacle")) {
        auto* obstacle = go.GetComponentInParent<Vorlek::RunnerGenerator::Obstacle>(true);
        if (!obstacle) return;
        obstacle->TakeDamage(m_Damage);
        Die();
    }
}

void MinionController::TakeDamage(float amount) {
    if (m_IsDead) return;
    // The maximum doubles as the remaining health: from 3, a hit of 1 leaves 2, and a hit of 5
    // then brings it to 0 and death.
    m_MaxHealth -= amount;
    if (m_MaxHealth > 0) return;
    m_MaxHealth = 0;
    Die();
}

void MinionController::Die() {
    if (m_IsDead) return;
    // Set before anything else, so that a call coming back here from the steps below ends at the
    // guard, and so that the army no longer counts this minion.
    m_IsDead = true;
    StopRoutine(m_CurrentCoroutine);
    m_Enemy = nullptr;
    // It stops where it is and leaves: no more contacts, its slot free for another.
    std::vector<engine::Collider*> colliders;
    GetGameObject().GetComponentsInChildren(colliders);
    // The object stays for a moment after death, and its colliders must not hit anything in that
    // time.
    for (engine::Collider* c : colliders) c->SetEnabled(false);
    if (WeaponPointPositioner* slot = m_MinionPositioner.Get()) {
        slot->m_IsFull = false;
        slot->m_RotateActive = true;
    }
    m_MinionPositioner = nullptr;
    float leave = 0.5f;
    if (engine::FeedbackPlayer* fb = m_DeathFeedback.Get()) {
        fb->Play();
        // The object outlives its death effect: 1.2 seconds of feedback give 1.2, while 0.3 still
        // gives 0.5.
        leave = std::max(leave, fb->GetTotalDuration());
    }
    if (FriendStickmanArmy* army = FriendStickmanArmy::Instance()) {
        army->RemoveMinion(this);
        // Comes after the removal, so the last minion's own death can complete or fail the level.
        army->CheckForStickman();
    }
    engine::Destroy(&GetGameObject(), leave);
}
