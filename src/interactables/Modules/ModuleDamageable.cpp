/*
 * Keeps an interactable's health and turns hits into its breaking. Awake sets the health by type;
 * Damage() and TakeDamage(amount) then lower it, and both end in AfterDamage, which calls Break()
 * at zero. The module has no broken flag of its own: it reads the owner's m_State before a hit and
 * before a break.
 */
#include "interactables/Modules/ModuleDamageable.h"

#include <algorithm>

#include "core/Utilities/FieldRange.h"
#include "economy/IncrementalManager.h"
#include "engine/core/Register.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "interactables/Interactable.h"

namespace Vorlek::Game {

RS_REGISTER(ModuleDamageable, "ModuleDamageable") {
    b.Field<&ModuleDamageable::m_HealhType>("m_HealhType");
    b.Field<&ModuleDamageable::m_MaxHealth>("m_MaxHealth");
    b.Field<&ModuleDamageable::m_MaxHitCount>("m_MaxHitCount");
    b.Field<&ModuleDamageable::m_DamageFeedbacks>("m_DamageFeedbacks");
    b.Field<&ModuleDamageable::m_BreakFeedbacks>("m_BreakFeedbacks");
    b.Field<&ModuleDamageable::m_Health>("m_Health");
    b.Field<&ModuleDamageable::m_DamageCount>("m_DamageCount");
    b.Field<&ModuleDamageable::m_HealthDecreaseValue>("m_HealthDecreaseValue");
}

namespace {

constexpr float kMaxHealth = 99999;

/// The current value of an upgrade; 1 (no effect on products) when there are no upgrades.
float UpgradeValue(const char* id) {
    const IncrementalIdle::IncrementalManager* upgrades = IncrementalIdle::IncrementalManager::Instance();
    const IncrementalIdle::IncrementalProperty* property = upgrades ? upgrades->GetProperty(id) : nullptr;
    const IncrementalIdle::IncrementalValue* value = property ? property->GetCurrentValue() : nullptr;
    return value ? value->m_Value : 1.f;
}

}  // namespace

void ModuleDamageable::Awake() {
    // Must come before CalculateHealth(), which reads the hit count.
    Core::Utilities::FieldRange::AtLeast(m_MaxHitCount, 1.f, *this, "m_MaxHitCount");
    CalculateHealth();
}

void ModuleDamageable::CalculateHealth() {
    if (!m_UseModule) return;
    switch (m_HealhType) {
        case HealthType::Infinity: m_Health = 9999; break;
        case HealthType::Health: m_Health = m_MaxHealth; break;
        case HealthType::HitCount: {
            const float hits = std::max(1.f, m_MaxHitCount);  // set from code below 1: one hit breaks it
            // The upgrades are read here and not again on a hit, so later upgrades leave the
            // number of hits unchanged. With Damage 2, FireRate 3 and 5 hits, health is 30 and
            // each hit takes 6.
            m_Health = UpgradeValue("Damage") * UpgradeValue("FireRate") * hits;
            m_HealthDecreaseValue = m_Health / hits;
            break;
        }
    }
}

float ModuleDamageable::GetFullHealth() const {
    switch (m_HealhType) {
        case HealthType::Infinity: return 9999;
        case HealthType::Health: return m_MaxHealth;
        // Rebuilt from the stored share instead of the upgrades, so it still gives the starting 6
        // x 5 = 30 after an upgrade has changed.
        case HealthType::HitCount: return m_HealthDecreaseValue * std::max(1.f, m_MaxHitCount);
    }
    // Reached only by a value outside the three enumerators.
    return m_MaxHealth;
}

bool ModuleDamageable::CanTakeDamage() const {
    if (!m_UseModule) return false;
    const RunnerGenerator::Interactable* owner = interactable.Get();
    // A module that found no owner counts as unbroken.
    return !owner || owner->m_State != RunnerGenerator::Interactable::State::Broken;
}

void ModuleDamageable::Damage() {
    if (!CanTakeDamage()) return;
    ++m_DamageCount;
    switch (m_HealhType) {
        // The clamp at 0 absorbs a fractional hit count: 2.5 hits with a share of 1 go 2.5, 1.5,
        // 0.5, 0, so the third hit breaks it.
        case HealthType::HitCount: m_Health = std::clamp(m_Health - m_HealthDecreaseValue, 0.f, kMaxHealth); break;
        // The upgrade is read on each hit, so a change counts from the next one. Without upgrades
        // a hit takes 1.
        case HealthType::Health: m_Health = std::clamp(m_Health - UpgradeValue("Damage"), 0.f, kMaxHealth); break;
        case HealthType::Infinity: break;
    }
    AfterDamage();
}

void ModuleDamageable::TakeDamage(float damageAmount) {
    if (!CanTakeDamage()) return;
    switch (m_HealhType) {
        case HealthType::HitCount: m_Health = std::clamp(m_Health - m_HealthDecreaseValue, 0.f, kMaxHealth); break;
        case HealthType::Health: m_Health = std::clamp(m_Health - damageAmount, 0.f, kMaxHealth); break;
        case HealthType::Infinity: break;
    }
    AfterDamage();
}

void ModuleDamageable::AfterDamage() {
    // Plays on the last hit too, ahead of the break feedbacks.
    if (engine::FeedbackPlayer* fb = m_DamageFeedbacks.Get()) fb->Play();
    if (m_Health <= 0) Break();
}

void ModuleDamageable::Break() {
    RunnerGenerator::Interactable* owner = interactable.Get();
    if (owner && owner->m_State == RunnerGenerator::Interactable::State::Broken) return;
    // Interactable::Break() sets the state and runs the break listeners before it returns, so the
    // feedbacks below come after them.
    if (owner) owner->Break();
    if (engine::FeedbackPlayer* fb = m_BreakFeedbacks.Get()) fb->Play();
}

}  // namespace Vorlek::Game
