/*
 * Manages who belongs to the player's army and where each one stands. Stickmen and minions take
 * the first free slot from ordered lists, and a slot's full flag together with its link to the
 * stickman records who holds it, so both must change together. When a stickman leaves, its slot is
 * freed before the others choose again. The army also ends the level when nobody is left, and
 * detaches its platform and glides it back through a single routine handle.
 */
#include "game/FriendStickmanArmy.h"

#include <algorithm>
#include <cmath>

#include "core/Logger.h"
#include "core/Managers/GameManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/pool/ObjectPool.h"
#include "engine/rig/TargetGroup.h"
#include "game/LevelRunner.h"
#include "game/MinionController.h"
#include "game/StickmanController.h"
#include "game/WeaponPointPositioner.h"
#include "runner/Runner.h"

RS_REGISTER(FriendStickmanArmy, "FriendStickmanArmy") {
    b.Field<&FriendStickmanArmy::m_WeaponPoints>("m_WeaponPoints");
    b.Field<&FriendStickmanArmy::m_Lv1_Positioners>("m_Lv1_Positioners");
    b.Field<&FriendStickmanArmy::m_Lv2_Positioners>("m_Lv2_Positioners");
    b.Field<&FriendStickmanArmy::m_Lv3_Positioners>("m_Lv3_Positioners");
    b.Field<&FriendStickmanArmy::m_Lv4_Positioners>("m_Lv4_Positioners");
    b.Field<&FriendStickmanArmy::m_CameraTargetGroup>("m_CameraTargetGroup");
    b.Field<&FriendStickmanArmy::m_NarrowingRate>("m_NarrowingRate");
    b.Field<&FriendStickmanArmy::m_MinionPositionPoints>("m_MinionPositionPoints");
    b.Field<&FriendStickmanArmy::m_Platform>("m_Platform");
    b.Field<&FriendStickmanArmy::m_SoldierStickman>("m_SoldierStickman");
}

using Vorlek::Game::WeaponPointPositioner;
using Vorlek::Managers::GameManager;
using Vorlek::RunnerGenerator::RunnerState;

namespace {

constexpr float kNarrowDuration = 0.2f;
constexpr float kNarrowStepsPerSecond = 60;  // the narrowing as tuned: one step per 60th of a second
constexpr float kPlatformReturnDuration = 0.4f;

// List order is the priority: the earliest slot not marked full wins, and null entries are passed
// over.
WeaponPointPositioner* FirstFree(const std::vector<FriendStickmanArmy::Slot>& slots) {
    for (const FriendStickmanArmy::Slot& slot : slots)
        if (WeaponPointPositioner* s = slot.Get(); s && !s->m_IsFull) return s;
    return nullptr;
}

}  // namespace

void FriendStickmanArmy::Start() {
    std::vector<StickmanController*> placed;
    GetGameObject().GetComponentsInChildren(placed);
    for (StickmanController* stickman : placed) {
        // A stickman may already be listed by the time this runs; skipping it keeps the list and
        // the camera group free of doubles.
        if (stickman->m_IsDead || std::find(m_AllyStickmanList.begin(), m_AllyStickmanList.end(), engine::Ref<StickmanController>(stickman)) != m_AllyStickmanList.end())
            continue;
        m_AllyStickmanList.emplace_back(stickman);
        engine::Transform* parent = stickman->GetTransform().GetParent();
        // The slot and the stickman are linked in both directions. One whose parent is no slot, or
        // whose slot is taken, still becomes a member, only without a slot.
        if (auto* slot = parent ? parent->GetGameObject().GetComponent<WeaponPointPositioner>() : nullptr; slot && !slot->m_IsFull) {
            slot->m_IsFull = true;
            slot->m_StickmanController = stickman;
            stickman->m_WeaponPointPositioner = slot;
        }
        stickman->m_IsJourneyStarted = true;
        if (engine::TargetGroup* group = m_CameraTargetGroup.Get()) group->AddMember(stickman->GetTransform(), 1, 0);
    }
}

WeaponPointPositioner* FriendStickmanArmy::GetEmptyWeaponPositioner(float level) const {
    const std::vector<Slot>* byLevel[] = {&m_Lv1_Positioners, &m_Lv2_Positioners, &m_Lv3_Positioners, &m_Lv4_Positioners};
    const float whole = std::floor(level);
    // Level 3 reads the list at index 2. Level 2.5 differs from its floor, and level 5 is outside
    // the four lists, so both go straight to the whole formation.
    if (whole == level && level >= 1 && level <= 4)
        if (WeaponPointPositioner* slot = FirstFree(*byLevel[static_cast<int>(level) - 1])) return slot;
    return FirstFree(m_WeaponPoints);
}

WeaponPointPositioner* FriendStickmanArmy::GetEmptyMinionPosition() const {
    if (WeaponPointPositioner* slot = FirstFree(m_MinionPositionPoints)) return slot;
    Vorlek::Core::Logger::LogError("FriendStickmanArmy", "No empty minion positioner");
    return nullptr;
}

void FriendStickmanArmy::ActivateAllWeaponPositioners(bool on) {
    // The four level lists are not walked: they only order the choice, and the formation list
    // holds their slots too.
    for (const auto* list : {&m_WeaponPoints, &m_MinionPositionPoints})
        for (const Slot& slot : *list)
            if (slot) slot->SetEnabled(on);
}

void FriendStickmanArmy::ActivateShootOfStickmans(bool on) {
    for (const engine::Ref<StickmanController>& member : m_AllyStickmanList)
        if (member)
            if (engine::Animator* animator = member->m_CurrentAnimator.Get()) animator->SetTrigger(on ? "ShootWalking" : "Idle");
    for (const engine::Ref<MinionController>& minion : m_MinionList)
        if (minion)
            if (engine::Animator* animator = minion->m_MinionAnimator.Get()) animator->SetBool("Run", on);
}

void FriendStickmanArmy::Narrow() { StartRoutine(NarrowRoutine()); }

engine::Routine FriendStickmanArmy::NarrowRoutine() {
    for (float elapsed = 0; elapsed < kNarrowDuration;) {
        // The last step is cut to the time that remains, so a long frame cannot narrow too far.
        const float dt = std::min(engine::Time::DeltaTime(), kNarrowDuration - elapsed);
        const float steps = dt * kNarrowStepsPerSecond;
        // Powers of the rate multiply into one another, so splitting the time differently gives
        // the same result. The full 0.2 seconds make 12 steps: at a rate of 0.8 the offsets end at
        // about 0.069 of their size, and each boundary has grown by 24.
        const float shrink = std::pow(m_NarrowingRate, steps);
        for (const Slot& slot : m_WeaponPoints)
            if (slot) {
                slot->m_Offset *= shrink;
                slot->boundary += 2 * steps;
            }
        elapsed += dt;
        if (dt <= 0) break;  // a paused clock would never finish
        co_await engine::Wait::NextFrame();
    }
}

void FriendStickmanArmy::SetPressureMultiplier(float multiplier) {
    for (const Slot& slot : m_WeaponPoints)
        if (slot) slot->m_PressureMultiplier = multiplier;
}

// Leaves the slot's full flag and link untouched; freeing the slot is RemoveStickman's part, which
// calls this as one of its steps.
void FriendStickmanArmy::ForgetStickman(StickmanController& stickman) {
    if (engine::TargetGroup* group = m_CameraTargetGroup.Get()) group->RemoveMember(stickman.GetTransform());
    std::erase_if(m_AllyStickmanList, [&stickman](const engine::Ref<StickmanController>& m) { return !m || m.Get() == &stickman; });
}

void FriendStickmanArmy::RemoveStickman(StickmanController* stickman) {
    if (!stickman) return;
    // The search does not stop at the first match, so every formation slot that names this
    // stickman is released.
    for (const Slot& slot : m_WeaponPoints)
        if (WeaponPointPositioner* s = slot.Get(); s && s->m_StickmanController.Get() == stickman) {
            s->m_IsFull = false;
            s->m_StickmanController = nullptr;
        }
    stickman->m_WeaponPointPositioner = nullptr;
    // Must come before RearrangePositions, which would otherwise let the leaving stickman claim a
    // slot again.
    ForgetStickman(*stickman);
    RearrangePositions();
}

void FriendStickmanArmy::RearrangePositions() {
    const std::vector<engine::Ref<StickmanController>> members = m_AllyStickmanList;  // a member may leave meanwhile
    // Going in list order gives those who joined earlier the first choice. Members that are gone
    // or dead by their turn are passed over.
    for (const engine::Ref<StickmanController>& member : members)
        if (StickmanController* m = member.Get(); m && !m->m_IsDead) m->ChangeWeaponPositioner();
}

bool FriendStickmanArmy::CheckForMinion() const {
    return std::any_of(m_MinionList.begin(), m_MinionList.end(), [](const engine::Ref<MinionController>& m) { return m && !m->m_IsDead; });
}

void FriendStickmanArmy::RemoveMinion(MinionController* minion) {
    std::erase_if(m_MinionList, [minion](const engine::Ref<MinionController>& m) { return !m || m.Get() == minion; });
}

bool FriendStickmanArmy::HasMembers() const {
    // A member flagged dead does not count even while it is still listed, so the level can end
    // before the list is tidied.
    return std::any_of(m_AllyStickmanList.begin(), m_AllyStickmanList.end(), [](const engine::Ref<StickmanController>& m) { return m && !m->m_IsDead; });
}

void FriendStickmanArmy::CheckForStickman() {
    if (CheckForMinion() || HasMembers()) return;
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (Vorlek::Game::RunnerIs(RunnerState::Finish)) game->CompleteLevel();
    else if (Vorlek::Game::RunnerIs(RunnerState::Clash)) game->FailLevel();
}

// --- the platform -----------------------------------------------------------------------------------

void FriendStickmanArmy::LeavePlatform() {
    engine::Transform* platform = m_Platform.Get();
    // A platform without a parent has already been left; returning here keeps the remembered
    // parent and pose from being overwritten.
    if (!platform || !platform->GetParent()) return;
    // A glide still running would go on writing local positions to a platform that no longer has a
    // parent.
    StopRoutine(m_PlatformRoutine);
    // Parent and local pose are read before the detach below, since they only have meaning
    // relative to that parent.
    m_PlatformParent = platform->GetParent();
    m_PlatformLocalPosition = platform->GetLocalPosition();
    m_PlatformLocalRotation = platform->GetLocalRotation();
    platform->SetParent(nullptr);
}

void FriendStickmanArmy::TakeBackPlatform() {
    engine::Transform* platform = m_Platform.Get();
    engine::Transform* parent = m_PlatformParent.Get();
    // Nothing to do when the platform was never left or is already back under its parent.
    if (!platform || !parent || platform->GetParent() == parent) return;
    // The parent is set before the routine starts, because the routine reads its starting pose in
    // the parent's space.
    platform->SetParent(parent);
    StopRoutine(m_PlatformRoutine);
    m_PlatformRoutine = StartRoutine(PlatformReturnRoutine());
}

engine::Routine FriendStickmanArmy::PlatformReturnRoutine() {
    engine::Transform* platform = m_Platform.Get();
    if (!platform) co_return;
    const engine::vec3 from = platform->GetLocalPosition();
    const engine::quat turnedFrom = platform->GetLocalRotation();
    for (float timer = 0; timer < kPlatformReturnDuration; timer += engine::Time::DeltaTime()) {
        // A timer of 0.1 seconds gives a quarter of the way. Position and rotation share this
        // fraction, so they arrive together.
        const float k = engine::Clamp01(timer / kPlatformReturnDuration);
        platform->SetLocalPosition(from + (m_PlatformLocalPosition - from) * k);
        platform->SetLocalRotation(glm::slerp(turnedFrom, m_PlatformLocalRotation, k));
        co_await engine::Wait::NextFrame();
        // The platform can be destroyed during the wait, and the raw pointer would then dangle;
        // the reference tells.
        if (!m_Platform) co_return;
    }
    // The last pass of the loop is short of the full fraction, so the exact pose is set at the
    // end.
    platform->SetLocalPosition(m_PlatformLocalPosition);
    platform->SetLocalRotation(m_PlatformLocalRotation);
}

// --- card soldiers ------------------------------------------------------------------------------------

void FriendStickmanArmy::ReceiveSoldier(engine::GameObject& soldier) {
    // An inactive soldier has already been handed in; a repeated contact in the same frame must
    // not make a second stickman.
    if (!soldier.IsActiveSelf()) return;
    const engine::Transform& from = soldier.GetTransform();
    // The pose is copied before the soldier goes back, because a pooled object may be moved for
    // its next use.
    const engine::vec3 position = from.GetPosition();
    const engine::quat rotation = from.GetRotation();
    soldier.SetActive(false);  // back to its card's pool
    if (!m_SoldierStickman) return;
    // From the pool: the level made its soldiers' stickmen ready when it loaded.
    engine::GameObject* made = engine::ObjectPool::Spawn(m_SoldierStickman, position, rotation);
    StickmanController* stickman = made ? made->GetComponent<StickmanController>() : nullptr;
    if (!stickman) return;
    stickman->JoinArmy();
}
