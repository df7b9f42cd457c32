#pragma once
#include <cstdint>

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "interactables/Modules/BaseInteractableModule.h"

namespace engine {
class FeedbackPlayer;
}

namespace Vorlek::Game {

/// The health of an interactable and its breaking. How health is set and lowered depends on
/// the health type:
/// - Infinity: 9999, never lowered (the object counts hits but never breaks);
/// - Health: m_MaxHealth, each bullet hit takes the current "Damage" upgrade value, each melee
///   hit its amount;
/// - HitCount: "Damage" x "FireRate" (upgrade values when the module is created) x
///   m_MaxHitCount, each hit takes one m_MaxHitCount-th of it, so it breaks after
///   m_MaxHitCount hits whatever the upgrades.
/// Health stays within 0..99999; at 0 the interactable breaks. A broken object, or a module
/// not in use, takes no more damage and plays no more feedbacks.
class ModuleDamageable : public BaseInteractableModule {
    RS_CLASS(ModuleDamageable, BaseInteractableModule)
public:
    enum class HealthType : std::int32_t { Infinity = 0, Health = 1, HitCount = 2 };

    HealthType m_HealhType = HealthType::Infinity;
    float m_MaxHealth = 100;
    float m_MaxHitCount = 5;
    engine::Ref<engine::FeedbackPlayer> m_DamageFeedbacks;
    engine::Ref<engine::FeedbackPlayer> m_BreakFeedbacks;
    float m_Health = 0;
    std::int32_t m_DamageCount = 0;
    float m_HealthDecreaseValue = 1;

    /// Load-time checks (m_MaxHitCount at least 1), then CalculateHealth().
    void Awake() override;
    void CalculateHealth();
    /// The health the module starts with for its type (9999, m_MaxHealth, or the hit count's
    /// product): what a health bar measures against.
    float GetFullHealth() const;
    void OnDamageAction() override { Damage(); }
    /// One bullet hit.
    void Damage();
    /// Melee damage of `damageAmount` (HitCount objects lose one hit's share whatever the amount).
    void TakeDamage(float damageAmount);
    /// The interactable breaks, then the break feedbacks play (once).
    void Break();

private:
    bool CanTakeDamage() const;
    void AfterDamage();
};

}  // namespace Vorlek::Game

RS_ENUM(Vorlek::Game::ModuleDamageable::HealthType, Infinity, Health, HitCount)
