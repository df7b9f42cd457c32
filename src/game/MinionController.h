#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class Collider;
class FeedbackPlayer;
class Material;
class SkinnedMeshRenderer;
}  // namespace engine
namespace Vorlek::Game {
class WeaponPointPositioner;
}
class EnemyStickmanContoller;

/// A small one-shot fighter made by a minion gate. Released, it walks to the conveyor at the
/// left of the road and runs along it while the runner shoots along the track, takes a minion
/// slot of the army when it reaches the army, and in the clash charges the closest enemy within
/// its range. Touching an enemy or an obstacle it deals its damage and dies; the army counts its
/// minions (a level does not end while one is alive).
class MinionController : public engine::Behaviour {
    RS_CLASS(MinionController, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Material>> m_Materials;  // by the level loop count
    float m_MaxHealth = 100;                                  // its health, lowered by damage
    engine::Ref<engine::Animator> m_MinionAnimator;           // has the bool "Run"
    engine::Ref<Vorlek::Game::WeaponPointPositioner> m_MinionPositioner;  // run time: its slot
    engine::Ref<engine::SkinnedMeshRenderer> m_MinionRenderer;
    engine::Ref<engine::FeedbackPlayer> m_DeathFeedback;
    float m_Range = 10;                        // how far it sees enemies
    float m_DetectionCheckTimeCooldown = 0.3f;  // seconds between two searches
    engine::Ref<EnemyStickmanContoller> m_Enemy;  // run time: the enemy it charges
    float m_MinionSpeed = 0;                   // charging speed
    float m_Damage = 0;                        // dealt on contact
    engine::Ref<engine::FeedbackPlayer> m_SpawnFeedback;  // played when a gate makes it
    float m_DetectionTimer = 0;                // run time
    engine::RoutineHandle m_CurrentCoroutine;  // run time: the running movement
    bool m_IsDead = false;                     // run time

    /// Units per second on the conveyor (and the unused walk time), from the remote parameters.
    float m_MinionMovementSpeedAtConveyor() const;
    float m_MoveToConveyorDuration() const;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    /// Leaves for the conveyor (along the track) or straight for a slot (in the clash and at the
    /// finish); nothing once it holds a slot or is dead.
    void StartJourney();
    /// Health - amount; at 0 it dies.
    void TakeDamage(float amount);

private:
    void Die();
    void StartMovement(engine::Routine routine);
    engine::Routine MoveToConveyor();
    engine::Routine MoveAtConveyor();
    engine::Routine MoveToMinionPosition();
    bool InActiveSlot() const;

    float m_ConveyorDistance = 0;  // run time: where it runs along the track
};
