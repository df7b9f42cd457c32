#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TemplateRef.h"
#include "interactables/Interactable.h"

namespace engine {
class Animator;
class BoxCollider;
class FeedbackPlayer;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace engine
namespace Vorlek::Game {
class ModuleDamageable;
class WeaponPointPositioner;
}  // namespace Vorlek::Game
class EnemyStickmanContoller;
class StickmanData;

/// One stickman: a soldier of the army, or one waiting to join it (standing on the track to be
/// shot free, or held by a stickman gate). It has a level, a muscle value that grows and shrinks
/// and one model per level; its muscle decides its level (it evolves as it grows and devolves as
/// damage takes muscle away). A freed stickman starts its journey: while the runner shoots
/// along the track it walks to the conveyor at the left of the road and marches along it until
/// it meets the army; in the clash and at the finish it joins the army at once. In the army it
/// holds a formation slot chosen by its level and, in the clash, attacks with cube waves.
///
/// Its data list holds one StickmanData per level, in level order, and one more whose threshold
/// is the muscle ceiling, so levels run from 1 to count - 1.
class StickmanController : public Vorlek::RunnerGenerator::Interactable {
    RS_CLASS(StickmanController, Vorlek::RunnerGenerator::Interactable)
public:
    std::int32_t m_StickmanLevel = 1;  // 1..4, checked when the content loads
    engine::Ref<engine::FeedbackPlayer> m_EvolveFB;  // played when the level rises
    engine::Color m_CollectibleStickmanColor{1, 1, 1, 1};  // not read
    float m_MaxHitPoint = 100;  // a collectible's hit points before the level loop's multiplier
    std::vector<engine::Ref<StickmanData>> m_StickmanDataList;
    std::vector<engine::Ref<engine::GameObject>> m_StickmanObjects;  // one model per level
    engine::Ref<Vorlek::Game::ModuleDamageable> m_DamageModule;       // the stickman's health
    engine::Ref<engine::Rigidbody> m_Rigidbody;                       // not read
    engine::Ref<engine::Transform> m_StickmanParentObject;            // not read
    engine::TemplateRef m_WaveAttack;                                 // run time: the level's cube wave
    engine::Ref<engine::BoxCollider> m_Collider;                      // resized per level
    bool m_Collectible = false;  // stands on the track waiting to be shot free
    engine::Ref<engine::SkinnedMeshRenderer> m_CurrentStickmanRenderer;  // run time
    engine::Ref<StickmanData> m_CurrentStickmanData;                     // run time: entry level - 1
    engine::Ref<engine::Animator> m_CurrentAnimator;                     // run time
    engine::Ref<engine::GameObject> m_CurrentObject;                     // run time: the current model
    engine::Ref<EnemyStickmanContoller> m_EnemyTarget;                   // not read
    bool m_IsDead = false;
    engine::Ref<Vorlek::Game::WeaponPointPositioner> m_WeaponPointPositioner;  // run time: its slot
    float m_CurrentMuscleValue = 0;  // run time
    float m_NormalizedValue = 0;     // run time: from this level's threshold (0) to the next (1)
    bool m_GateRelated = false;      // held by a gate: ignores contacts, does not drain below its level
    bool m_CanDecrease = false;      // drains muscle every frame
    engine::RoutineHandle m_CurrentCoroutine;  // run time: the running join or slot change
    bool m_MoveForward = false;                // run time: keeps marching on the conveyor
    bool m_IsJourneyStarted = false;           // run time
    float m_HitPoint = 0;                      // run time: a collectible's hit points left

    /// Units per second on the conveyor and seconds to walk there, from the remote parameters.
    float m_MovementSpeedAtConveyor() const;
    float m_MoveToConveyorDuration() const;

    void OnValidate() override;
    void Start() override;
    void Update() override;

    /// Sets the level (kept within 1..count - 1) and dresses the stickman for it.
    void SetLevel(int level);
    /// The level its muscle calls for; plays the evolve feedback when that is higher, and
    /// changes level when it differs.
    void CheckLevel();
    /// Muscle + v, kept between the first threshold and the ceiling.
    void AddMuscle(float v);
    void SetValue(float v);
    /// Leaves its place for the conveyor or the army; only the first call acts.
    void StartJourney();
    /// Walks into the army now (its own journey aside): a stickman the army received some other
    /// way, such as a card soldier that reached it.
    void JoinArmy();
    /// The attack animation's firing frame (AnimTrigger): launches the level's cube wave.
    virtual void Attack();
    /// After another member left: gives up its slot and takes the first free one of its level
    /// (stopping any join or slot change still running, so no slot is booked twice).
    void ChangeWeaponPositioner();

    /// The contacts, in order: enemies and obstacles hurt it (and the enemy is hurt back), a
    /// finish block takes its hit and ends it, the army's reach takes it in, and in the clash or
    /// at the finish a soldier of the army frees a stickman standing on the track. A gate-held
    /// stickman ignores everything; a member in its slot only fights.
    void OnInteraction(engine::Collider& other) override;
    /// A collectible loses hit points and grows towards its release; a soldier of the army
    /// loses health and muscle.
    void TakeDamage(float damageAmount) override;
    /// A collectible loses a hit point; every bullet plays the hit and goes back to its pool.
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    /// Dies: falls, leaves the army (which may end the level) and stops.
    void Break() override;

    /// The muscle threshold of data entry `index` (clamped into the list); 0 without data.
    float Threshold(int index) const;
    /// Levels run 1..LevelCount().
    int LevelCount() const;
    /// Holding a slot or walking into one.
    bool IsInArmy() const;

private:
    void UpdateStickman();
    void ChangeAllMaterials();
    void SetMuscle(float v);
    void AfterCollectibleHit();
    void PlayDamageFeedback();
    void Trigger(const char* name);
    engine::Routine MoveToConveyor();
    engine::Routine MoveAtConveyor();
    engine::Routine AddToArmyCoroutine();
    engine::Routine ChangeWeaponPositionerCoroutine();

    engine::RoutineHandle m_MarchRoutine;  // run time: the walk to the conveyor and the march on it
    bool m_Joining = false;      // run time: the join routine is under way
    bool m_WarnedNoData = false;
    float m_ConveyorDistance = 0;  // run time: where it marches along the track
    float m_ConveyorOffset = 0;
};
