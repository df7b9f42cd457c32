#pragma once
#include <cstdint>
#include <vector>

#include "core/Managers/EventPayload.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "interactables/Interactable.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine

namespace Vorlek::RunnerGenerator {

/// What stands in the runner's way. Touching one while shooting pushes the runner back for a
/// second (not in the clash or at the finish); bullets wear it down through its damageable
/// module, and every bullet that hits it goes back to its pool.
class Obstacle : public Interactable {
    RS_CLASS(Obstacle, Interactable)
public:
    float m_Damage = 1;  // what a stickman takes when it runs into the obstacle
    engine::Ref<engine::FeedbackPlayer> m_HopFeedback;  // played when a cube wave reaches it

    void OnInteraction(engine::Collider& other) override;
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    using Interactable::TakeDamage;
};

/// The shooting-gallery figure: standing or aiming (turned 60 degrees), with a health bar over
/// its head (the "_Percent" of its bar renderer's own material, from m_BarRemap.x empty to
/// m_BarRemap.y full, against the full health of its health type); it falls when it breaks.
/// Its animator's integer "State" follows m_Type.
class ObstacleEnemy : public Obstacle {
    RS_CLASS(ObstacleEnemy, Obstacle)
public:
    enum class Type : std::int32_t { Standing = 0, Aiming = 1, Death = 2 };

    Type m_Type = Type::Standing;
    engine::vec2 m_BarRemap{-2, 3};
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::MeshRenderer> m_Renderer;  // the health bar
    std::int32_t m_DecreaseValue = 0;              // not read

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    using Obstacle::TakeDamage;
    void Break() override;
    void OnLevelSetupEnd(const Managers::EventPayload* params);
    /// The bar's shader value now.
    float BarValue() const;

private:
    void ShowHealth();
};

/// The lock in front of a gate: its plates fall off one per bullet hit (a lock of n hits shows
/// at most n plates), and once they are gone, or its health is, it no longer blocks the gate.
class ObstacleGateLock : public Obstacle {
    RS_CLASS(ObstacleGateLock, Obstacle)
public:
    std::vector<engine::Ref<engine::Transform>> m_Plates;  // in falling order
    std::vector<engine::Ref<engine::Transform>> tempList;   // run time: the plates still on

    void Start() override { Customize(); }
    /// The first m_MaxHitCount plates stay (2.5 hits: 2 plates), the others go.
    void Customize();
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    using Obstacle::TakeDamage;
    /// Knocks the next plate off (it tumbles away and is gone 5 seconds later); with none left,
    /// the lock's colliders go off.
    void FallPlate();
};

/// A block of the finish run: it hops when a stickman crashes into it, as high as the hit.
class ObstacleHexagon : public Obstacle {
    RS_CLASS(ObstacleHexagon, Obstacle)
public:
    engine::Ref<engine::FeedbackPlayer> m_WaveAttackHitFB;
    float m_JumpingMultiplier = 0.5f;

    void TakeDamage(float damageAmount) override;
    using Obstacle::TakeDamage;
};

/// A plain obstacle.
class ObstacleSpeeder : public Obstacle {
    RS_CLASS(ObstacleSpeeder, Obstacle)
};

}  // namespace Vorlek::RunnerGenerator

RS_ENUM(Vorlek::RunnerGenerator::ObstacleEnemy::Type, Standing, Aiming, Death)
