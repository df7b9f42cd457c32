// The track content that the level scene holds: placed groups and their objects, the layout
// settings, and the clash trigger.
#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplinePath.h"
#include "game/EnemyStickmanArmy.h"
#include "game/FriendStickmanArmy.h"
#include "runner/Runner.h"
#include "runner/Track/NearestPointDetector.h"
#include "runner/Track/RunnerCollisionController.h"
#include "runner/Track/RunnerDifficultyData.h"
#include "runner/Track/RunnerEnvironmentData.h"
#include "runner/Track/RunnerGenerator.h"
#include "runner/Track/RunnerObjectGroup.h"

// Starts and ends the clash between the two stickman armies, and lays the objects of placed groups
// onto the track. When the player's army enters the trigger, the runner goes into its Clash state
// and a flag is raised; Update then polls that flag until the enemy army is empty, and announces
// the end of the clash. Separately, a group gathers the detectors below it, remembers their local
// positions as offsets, and has them snap to the nearest point of a given path. The registration
// blocks bind fields to the names they are known by as data.
RS_REGISTER(RunnerCollisionController, "RunnerCollisionController") {}

void RunnerCollisionController::OnTriggerEnter(engine::Collider& other) {
    // The army's own trigger: the other objects tagged "StickmanArmy" (its reach over the
    // conveyor) start nothing.
    if (!other.CompareTag("StickmanArmy") || !other.GetGameObject().GetComponent<FriendStickmanArmy>()) return;
    const Vorlek::Managers::LevelManager* level = Vorlek::Managers::LevelManager::Instance();
    Vorlek::RunnerGenerator::Runner* runner = level ? level->m_Runner.Get() : nullptr;
    if (!runner) return;
    // Reached only when a runner was found. Without a level or runner the method has already
    // returned with the collider still enabled, so a later entry can start the clash.
    m_ClashOn = true;
    runner->SetState(Vorlek::RunnerGenerator::RunnerState::Clash);
    if (engine::CapsuleCollider* capsule = GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(false);  // once
}

// Polls for the end of the clash, which comes in one of two ways: the runner left the Clash state
// by itself, and the flag is just dropped, or the enemy army is used up, and the end is announced
// from here.
void RunnerCollisionController::Update() {
    if (!m_ClashOn) return;
    const Vorlek::Managers::LevelManager* level = Vorlek::Managers::LevelManager::Instance();
    Vorlek::RunnerGenerator::Runner* runner = level ? level->m_Runner.Get() : nullptr;
    if (!runner || runner->GetRunnerState() != Vorlek::RunnerGenerator::RunnerState::Clash) {
        m_ClashOn = false;  // over some other way (the finish)
        return;
    }
    const Vorlek::Managers::GameManager* game = Vorlek::Managers::GameManager::Instance();
    // The flag stays raised here, so the wait goes on if the game returns to Playing. Without a
    // game manager this check is passed over.
    if (game && game->m_State != Vorlek::Managers::GameManager::State::Playing) return;  // lost, or over
    const EnemyStickmanArmy* enemies = EnemyStickmanArmy::Instance();
    // An absent enemy army counts as a beaten one: the clash then ends on the next Update instead
    // of waiting for enemies that are not there.
    if (enemies && enemies->Count() > 0) return;
    // Lowered before the end is announced, so one clash announces its end once, even if a listener
    // causes further updates.
    m_ClashOn = false;
    // Without an event manager the runner is told directly, with a null payload, so the clash
    // still comes to an end.
    if (Vorlek::Managers::EventManager::Instance()) Vorlek::Managers::EventManager::TriggerEvent(Vorlek::Managers::GameEvents::SimulationExit);
    else runner->OnSimulationExit(nullptr);
}

namespace Vorlek::RunnerGenerator {

RS_REGISTER(NearestPointDetector, "NearestPointDetector") { b.Field<&NearestPointDetector::m_OffsetPos>("m_OffsetPos"); }

RS_REGISTER(PlacementSpot, "PlacementSpot") {
    b.Field<&PlacementSpot::m_Position>("m_Position");
    b.Field<&PlacementSpot::m_Rotation>("m_Rotation");
    b.Field<&PlacementSpot::m_Scale>("m_Scale");
    b.Field<&PlacementSpot::m_Index>("m_Index");
}

RS_REGISTER(RunnerObjectGroup, "RunnerObjectGroup") {
    b.Field<&RunnerObjectGroup::m_Objects>("m_Objects");
    b.Field<&RunnerObjectGroup::m_AssignedSpot>("m_AssignedSpot");
}

RS_REGISTER(RunnerGenerator, "RunnerGenerator") {
    b.Field<&RunnerGenerator::m_PlatformSize>("m_PlatformSize");
    b.Field<&RunnerGenerator::m_ControlPointDistance>("m_ControlPointDistance");
    b.Field<&RunnerGenerator::m_LevelLength>("m_LevelLength");
    b.Field<&RunnerGenerator::m_SideBarsActive>("m_SideBarsActive");
    b.Field<&RunnerGenerator::m_CurveMinLimits>("m_CurveMinLimits");
    b.Field<&RunnerGenerator::m_CurveMaxLimits>("m_CurveMaxLimits");
    b.Field<&RunnerGenerator::m_CurveStartCP>("m_CurveStartCP");
    b.Field<&RunnerGenerator::m_CurveEndCP>("m_CurveEndCP");
    b.Field<&RunnerGenerator::m_LevelDifficulty>("m_LevelDifficulty");
    b.Field<&RunnerGenerator::m_TotalObjectSpot>("m_TotalObjectSpot");
    b.Field<&RunnerGenerator::m_ObjectSpawnStartSpot>("m_ObjectSpawnStartSpot");
    b.Field<&RunnerGenerator::m_ObjectSpawnEndSpot>("m_ObjectSpawnEndSpot");
    b.Field<&RunnerGenerator::m_ObjectOffsetY>("m_ObjectOffsetY");
    b.Field<&RunnerGenerator::m_EnvironmentData>("m_EnvironmentData");
    b.Field<&RunnerGenerator::m_TotalEnvironmentSpot>("m_TotalEnvironmentSpot");
    b.Field<&RunnerGenerator::m_Path>("m_Path");
    b.Field<&RunnerGenerator::m_MainShape>("m_MainShape");
    b.Field<&RunnerGenerator::m_LeftCylinderMesh>("m_LeftCylinderMesh");
    b.Field<&RunnerGenerator::m_RightCylinderMesh>("m_RightCylinderMesh");
    b.Field<&RunnerGenerator::m_LevelContainer>("m_LevelContainer");
    b.Field<&RunnerGenerator::m_EnvironmentContainer>("m_EnvironmentContainer");
    b.Field<&RunnerGenerator::m_SpawnedEnvironments>("m_SpawnedEnvironments");
}

// Collected afresh from the level container on each call, so nothing has to be kept in step when
// groups come and go. The pointers are not owned and should not be kept across changes to the
// container; with no container the list is empty.
std::vector<RunnerObjectGroup*> RunnerGenerator::m_SpawnedGroups() const {
    std::vector<RunnerObjectGroup*> groups;
    if (const engine::GameObject* container = m_LevelContainer.Get()) container->GetComponentsInChildren(groups, true);
    return groups;
}

// Projects the object's present position onto the path and rebuilds its pose from that nearest
// point, so the object must already stand near its place along the track. Offset z is not used.
// With m_OffsetPos (2, 0.5, 7) and volumeOffsetY 1, the object ends 2 to the right of the nearest
// point and 1.5 above it, turned to the path's rotation.
void NearestPointDetector::DetectPoint(const engine::SplinePath& path, float volumeOffsetY) {
    engine::Transform& t = GetTransform();
    const engine::SplineSample nearest = path.Project(t.GetPosition());
    const engine::vec3 position = nearest.position + m_OffsetPos.x * nearest.Right() + (m_OffsetPos.y + volumeOffsetY) * nearest.up;
    t.SetPositionAndRotation(position, nearest.Rotation());
}

void RunnerObjectGroup::AddObjectsToList() {
    std::vector<NearestPointDetector*> found;
    GetGameObject().GetComponentsInChildren(found, true);
    // An unchanged count leaves the list and the stored offsets as they are. This matters on
    // repeated syncs: DetectPoint has moved the objects by then, and reading their local positions
    // again would replace the offsets with the snapped places.
    if (found.size() == m_Objects.size()) return;
    m_Objects.clear();
    for (NearestPointDetector* d : found) {
        // Has to be read before the first DetectPoint, while the local position is still the one
        // the object was placed with.
        d->m_OffsetPos = d->GetTransform().GetLocalPosition();
        m_Objects.emplace_back(d);
    }
}

void RunnerObjectGroup::SyncObjectsToVolume(const engine::SplinePath& path, float volumeOffsetY) {
    // Comes first because it may fill the m_OffsetPos values that DetectPoint reads below.
    AddObjectsToList();
    for (const engine::Ref<NearestPointDetector>& d : m_Objects)
        if (d) d->DetectPoint(path, volumeOffsetY);
}

}  // namespace Vorlek::RunnerGenerator
