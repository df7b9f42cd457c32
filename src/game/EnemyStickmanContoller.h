#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "interactables/Interactable.h"

namespace engine {
class Animator;
class FeedbackPlayer;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace engine
namespace Vorlek::Game {
class ModuleDamageable;
}
class StickmanData;

/// One enemy stickman of the clash (the class name is spelled so): a level, one model per
/// level and a health that grows with the pass through the level loop. Damage makes it hop (as
/// high as the hit) and drains its health shader from the head down; at no health it dies, is
/// thrown up (and back, at level 1) and is gone two seconds later. An enemy the runner has left
/// five units behind is gone too.
class EnemyStickmanContoller : public Vorlek::RunnerGenerator::Interactable {
    RS_CLASS(EnemyStickmanContoller, Vorlek::RunnerGenerator::Interactable)
public:
    std::int32_t m_StickmanLevel = 1;  // 1..4, checked when the content loads
    engine::Ref<engine::FeedbackPlayer> m_WaveAttackHitFB;  // its position step makes the enemy hop
    float m_JumpingMultiplier = 0.5f;                       // hop height per point of damage
    engine::Ref<engine::FeedbackPlayer> m_DissolveFB;       // not read
    std::vector<engine::Ref<StickmanData>> m_StickmanDataList;  // one per level
    std::vector<engine::Ref<engine::GameObject>> m_StickmanObjects;  // one model per level
    engine::Ref<Vorlek::Game::ModuleDamageable> m_DamageModule;
    engine::Ref<engine::Rigidbody> m_Rigidbody;                    // not read
    engine::Ref<StickmanData> m_CurrentStickmanData;               // run time
    engine::Ref<engine::Animator> m_CurrentAnimator;               // run time
    engine::Ref<engine::GameObject> m_CurrentObject;               // run time
    engine::Ref<EnemyStickmanContoller> m_EnemyTarget;             // not read
    bool m_IsDead = false;
    engine::Ref<engine::SkinnedMeshRenderer> m_EnemyRenderer;      // run time: its material shows the health
    engine::Ref<engine::Rigidbody> rb;                             // run time: kinematic until it dies

    void OnValidate() override;
    void Start() override;
    void Update() override;
    /// Level = min(level, entries) (at least 1); dresses it and gives it that level's health.
    void SetLevel(int level);
    /// Health - amount, a hop of m_JumpingMultiplier x amount, the health shader; the dead take
    /// nothing more.
    void TakeDamage(float damageAmount) override;
    using Interactable::TakeDamage;
    /// Dies once: it stays out of every contact (its colliders stay off), falls and flies.
    void Break() override;
    /// The health shader's "_Percent" for a share of health 0..1 (the data's low to high value).
    float PercentFor(float healthShare) const;
    /// The force it is thrown with, before the sideways draw: up 500, and back 50 at level 1.
    static engine::vec3 BreakForce(int level, float sideways);

private:
    void Refresh();
    void ShowHealth();
    float m_Distance = 0;  // run time: where it stands along the track
};
