#include "game/FriendStickmanArmy.h"

#include <algorithm>

#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/rig/TargetGroup.h"
#include "game/StickmanController.h"
#include "game/WeaponPointPositioner.h"
#include "runner/Runner.h"

RS_REGISTER(FriendStickmanArmy, "FriendStickmanArmy") {
    b.Field<&FriendStickmanArmy::m_WeaponPoints>("m_WeaponPoints");
    b.Field<&FriendStickmanArmy::m_CameraTargetGroup>("m_CameraTargetGroup");
    b.Field<&FriendStickmanArmy::m_NarrowingRate>("m_NarrowingRate");
    b.Field<&FriendStickmanArmy::m_MinionPositionPoints>("m_MinionPositionPoints");
    b.Field<&FriendStickmanArmy::m_Platform>("m_Platform");
}

using Vorlek::Game::WeaponPointPositioner;
using Vorlek::Managers::GameManager;
using Vorlek::RunnerGenerator::RunnerState;

void FriendStickmanArmy::Start() {
    std::vector<StickmanController*> placed;
    GetGameObject().GetComponentsInChildren(placed);
    for (StickmanController* stickman : placed)
        if (!stickman->m_IsDead && std::find(m_AllyStickmanList.begin(), m_AllyStickmanList.end(), engine::Ref<StickmanController>(stickman)) == m_AllyStickmanList.end())
            m_AllyStickmanList.emplace_back(stickman);
}

void FriendStickmanArmy::ActivateAllWeaponPositioners(bool on) {
    for (const auto* list : {&m_WeaponPoints, &m_MinionPositionPoints})
        for (const engine::Ref<WeaponPointPositioner>& slot : *list)
            if (slot) slot->SetEnabled(on);
}

void FriendStickmanArmy::ActivateShootOfStickmans(bool on) {
    for (const engine::Ref<StickmanController>& member : m_AllyStickmanList)
        if (member)
            if (engine::Animator* animator = member->m_CurrentAnimator.Get()) animator->SetTrigger(on ? "ShootWalking" : "Idle");
}

void FriendStickmanArmy::Narrow() { StartRoutine(NarrowRoutine()); }

engine::Routine FriendStickmanArmy::NarrowRoutine() {
    // Once per frame for 0.2 seconds, so the closing depends on the frame rate (about twelve
    // steps at 60 frames per second).
    for (float elapsed = 0; elapsed < 0.2f; elapsed += engine::Time::DeltaTime()) {
        for (const engine::Ref<WeaponPointPositioner>& slot : m_WeaponPoints)
            if (slot) {
                slot->m_Offset *= m_NarrowingRate;
                slot->boundary += 2;
            }
        co_await engine::Wait::NextFrame();
    }
}

bool FriendStickmanArmy::HasMembers() const {
    for (const engine::Ref<StickmanController>& member : m_AllyStickmanList)
        if (member) return true;
    return false;
}

void FriendStickmanArmy::CheckForStickman() {
    if (CheckForMinion() || HasMembers()) return;
    const Vorlek::Managers::LevelManager* level = Vorlek::Managers::LevelManager::Instance();
    const Vorlek::RunnerGenerator::Runner* runner = level ? level->m_Runner.Get() : nullptr;
    GameManager* game = GameManager::Instance();
    if (!runner || !game) return;
    if (runner->GetRunnerState() == RunnerState::Finish) game->CompleteLevel();
    else if (runner->GetRunnerState() == RunnerState::Clash) game->FailLevel();
}
