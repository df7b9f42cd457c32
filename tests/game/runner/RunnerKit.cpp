/*
 * Builds the scene pieces that runner tests share: tracks, a runner from the real template, and
 * the managers it talks to. MakeRunner does most of the work, collecting the template's parts into
 * a RunnerRig and placing the runner on a path built beforehand. The objects are created in the
 * active scene, which RunnerTestWorld::SetUp provides, so that set-up has to run first. The
 * pointers handed out are plain references into the scene and are not for the caller to delete.
 */
#include "game/runner/RunnerKit.h"

#include "core/Managers/EventManager.h"
#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "data/Remote/RemoteVariables.h"
#include "economy/IncrementalManager.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/SplinePath.h"
#include "game/FriendStickmanArmy.h"
#include "game/RunnerShooterController.h"
#include "runner/Runner.h"
#include "runner/Systems/FlySystem.h"
#include "runner/Systems/HorizontalMovementSystem.h"
#include "runner/Systems/JumpSystem.h"
#include "runner/Systems/SpeedSystem.h"

namespace runnertest {

using namespace Vorlek;

void RunnerTestWorld::SetUp() {
    GameTestWorld::SetUp();
    World().GetScenes().CreateScene("Test");
}


engine::SplinePath* MakePath(const std::vector<engine::vec3>& points) {
    auto* path = engine::GameObject::Create("Track")->AddComponent<engine::SplinePath>();
    path->SetPoints(points);
    return path;
}

engine::SplinePath* MakeStraightPath() { return MakePath({{0, 0, 0}, {0, 0, 500}}); }

engine::SplinePath* MakeCurvedPath() { return MakePath({{0, 0, 0}, {0, 0, 20}, {15, 0, 45}, {30, 0, 60}, {30, 0, 90}, {10, 0, 120}, {0, 0, 150}}); }

// The managers come before the template is instantiated, and the level learns of the runner only
// once the runner stands on its path. The event bus is created only if none exists, while a level
// manager is added on every call with withLevel.
RunnerRig MakeRunner(engine::SplinePath* path, float distance, bool withLevel) {
    RunnerRig rig;
    Managers::LevelManager* level = nullptr;
    if (withLevel) {
        if (!Managers::EventManager::Instance()) engine::GameObject::Create("EventManager")->AddComponent<Managers::EventManager>();
        level = engine::GameObject::Create("LevelManager")->AddComponent<Managers::LevelManager>();
    }
    rig.root = engine::InstantiateByName("Runner");
    // Without the template the rig comes back with null parts, so tests check rig.runner before
    // using it.
    if (!rig.root) return rig;
    engine::Transform& body = *rig.root->GetTransform().Find("Body");
    rig.runner = body.GetGameObject().GetComponent<RunnerGenerator::Runner>();
    rig.follower = rig.runner->m_SplineController.Get();
    rig.movement = rig.runner->m_MovementContainer.Get();
    rig.rotation = rig.runner->m_RotationContainer.Get();
    rig.steering = rig.runner->m_MovementSystem.Get()->As<RunnerGenerator::HorizontalMovementSystem>();
    rig.speed = rig.runner->m_SpeedSystem.Get();
    rig.jump = rig.runner->m_JumpSystem.Get();
    rig.fly = rig.runner->m_FlySystem.Get();
    rig.gun = rig.runner->m_RunnerShooterController.Get();
    rig.army = rig.root->GetComponentInChildren<FriendStickmanArmy>();
    // The army is the one part allowed to be absent; its collider is then null as well.
    rig.body = rig.army ? rig.army->GetComponent<engine::BoxCollider>() : nullptr;
    rig.follower->SetPath(path);
    rig.runner->m_OffsetZ = distance;
    // Called after both the path and the offset are set, so the runner is placed with the new
    // values.
    rig.runner->UpdateSplineSettings();
    if (level) level->m_Runner = rig.runner;
    // A level fills the runner's pools over its first frames; a test starts with them full.
    for (engine::ObjectPoolPrewarm* pools : engine::FindObjectsOfType<engine::ObjectPoolPrewarm>()) pools->FinishNow();
    return rig;
}

Managers::GameManager* MakeGameState(int state) {
    auto* game = engine::GameObject::Create("GameManager")->AddComponent<Managers::GameManager>();
    // Disabled right after creation, before any frame can run its start-up.
    game->SetEnabled(false);  // found by its shared instance, but its start-up never runs
    game->m_State = static_cast<Managers::GameManager::State>(state);
    return game;
}

// Replaces the upgrade's whole value table; an id that matches no property changes nothing and
// reports nothing.
void SetUpgrade(const std::string& id, float value) {
    if (!IncrementalIdle::IncrementalManager::Instance()) engine::GameObject::Create("Upgrades")->AddComponent<IncrementalIdle::IncrementalManager>();
    for (IncrementalIdle::IncrementalProperty& p : IncrementalIdle::IncrementalManager::m_IncrementalProperties())
        if (p.m_Id == id) {
            p.m_Values = {IncrementalIdle::IncrementalValue{}};
            p.m_Values[0].m_Value = value;
            // The index must go back to 0 with the table cut to one row: a leftover index of 3
            // would point past its end.
            p.m_CurrentValueIndex = 0;
        }
}

// Reads the container's local position, so 2.5 means 2.5 units right of the centre line on a bend
// too.
float Offset(const RunnerRig& rig) { return rig.movement->GetTransform().GetLocalPosition().x; }
float Height(const RunnerRig& rig) { return rig.movement->GetTransform().GetLocalPosition().y; }

}  // namespace runnertest
