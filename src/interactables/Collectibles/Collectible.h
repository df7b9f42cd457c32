#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "interactables/Interactable.h"

namespace engine {
class FillBar;
class TextLabel;
}  // namespace engine
namespace Vorlek::Managers {
class Pooler;
}

namespace Vorlek::RunnerGenerator {

/// What rewards the player on the track. Every bullet that hits a collectible goes back to its
/// pool.
class Collectible : public Interactable {
    RS_CLASS(Collectible, Interactable)
public:
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    using Interactable::TakeDamage;
};

/// Money on the track: touching it pays the level's money row (or a fixed amount), times the
/// "Income" upgrade, with a coin burst into the in-level coin. Bullets pass coins by (their
/// colliders are tagged "Money"); one that does hit it only goes back to its pool.
class CollectibleMoney : public Collectible {
    RS_CLASS(CollectibleMoney, Collectible)
public:
    engine::Ref<engine::FeedbackPlayer> m_HopFB;  // played when a cube wave reaches the coin
    bool m_IsStatic = false;
    float m_StaticMoneyValue = 10;

    void OnInteraction(engine::Collider& other) override;
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    using Collectible::TakeDamage;
    /// What touching it pays before the "Income" upgrade: the fixed amount, or the "Money" row of
    /// the current level (a level past the table's end reads its last row).
    float Amount() const;
};

/// A soldier card: each bullet hit adds one soldier until it holds m_MaxSoldier; the next hit
/// completes it (full feedback), and it slides off to the conveyor at the left of the track and
/// releases its soldiers there one by one. Touching it with soldiers on it sends it off too
/// (with none, it only switches off). The count is its damageable module's m_DamageCount (the
/// module is of type Infinity, so the card never breaks).
class CollectibleSoldierCard : public Interactable {
    RS_CLASS(CollectibleSoldierCard, Interactable)
public:
    std::int32_t m_MaxSoldier = 5;
    float m_ConveyorAnimDuration = 0.3f;  // the slide, counted in physics steps
    float m_PerSoldierSpawnDelay = 0.1f;
    std::vector<engine::Ref<engine::FillBar>> m_FillList;  // show the card's progress
    engine::Ref<engine::TextLabel> m_InfoText;             // "3/5"
    engine::Ref<Managers::Pooler> m_SoldierPooler;         // pool 0: the soldiers
    engine::Ref<engine::FeedbackPlayer> m_FullFeedbacks;
    bool m_isFull = false;

    void Start() override;
    void UpdateElements();
    void Customize();
    void Fill(float fillAmount);
    /// The soldiers on the card.
    int Count() const;
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    using Interactable::TakeDamage;
    void Full();
    void OnInteraction(engine::Collider& other) override;
    void Collect();
    /// Where the card slides to: 15 ahead on the conveyor line (7.25 left of the road's centre),
    /// 2 up.
    engine::vec3 ConveyorPoint(const engine::vec3& from) const;

private:
    engine::Routine ConveyorRoutine();
    engine::Routine SoldierRoutine();
    void Release(engine::GameObject& soldier);
};

}  // namespace Vorlek::RunnerGenerator
