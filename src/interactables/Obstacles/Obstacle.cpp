/*
 * Handles contact and damage for the things that block the road. A bullet hit runs down a chain of
 * overrides: the shared interactable handling goes first, then the bullet is released, and last
 * comes what a derived obstacle adds, such as redrawing its health bar or dropping a plate. The
 * additions therefore work on the state the damage left behind. Start prepares what later hits
 * rely on: the figure's animator state and full bar, and the lock's list of plates still hanging.
 * The hexagon instead answers damage given as a plain number.
 */
#include "interactables/Obstacles/Obstacle.h"

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Managers/LevelManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "feedbacks/VorlekFeedbackPosition.h"
#include "game/Bullet.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "runner/Runner.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(Obstacle, "Obstacle") {
    b.Field<&Obstacle::m_Damage>("m_Damage");
    b.Field<&Obstacle::m_HopFeedback>("m_HopFeedback");
}

RS_REGISTER(ObstacleEnemy, "ObstacleEnemy") {
    b.Field<&ObstacleEnemy::m_Type>("m_Type");
    b.Field<&ObstacleEnemy::m_BarRemap>("m_BarRemap");
    b.Field<&ObstacleEnemy::m_Animator>("m_Animator");
    b.Field<&ObstacleEnemy::m_Renderer>("m_Renderer");
    b.Field<&ObstacleEnemy::m_DecreaseValue>("m_DecreaseValue");
}

RS_REGISTER(ObstacleGateLock, "ObstacleGateLock") { b.Field<&ObstacleGateLock::m_Plates>("m_Plates"); }

RS_REGISTER(ObstacleHexagon, "ObstacleHexagon") {
    b.Field<&ObstacleHexagon::m_WaveAttackHitFB>("m_WaveAttackHitFB");
    b.Field<&ObstacleHexagon::m_JumpingMultiplier>("m_JumpingMultiplier");
}

RS_REGISTER(ObstacleSpeeder, "ObstacleSpeeder") {}

// --- obstacle ----------------------------------------------------------------------------------

void Obstacle::OnInteraction(engine::Collider& other) {
    Interactable::OnInteraction(other);
    const Managers::LevelManager* level = Managers::LevelManager::Instance();
    Runner* runner = level ? level->m_Runner.Get() : nullptr;
    // Only the Shooter state is pushed back. Without a level manager or a runner the base contact
    // still counts and nothing else happens.
    if (runner && runner->GetRunnerState() == RunnerState::Shooter) runner->JumpBack();
}

// The base call needs the bullet first, so the bullet is deactivated only afterwards. Damage may
// come without a bullet, hence the null check.
void Obstacle::TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) {
    Interactable::TakeDamage(bullet, hitPoint);
    if (bullet) bullet->Deactive();
}

// --- the shooting-gallery figure ------------------------------------------------------------------

void ObstacleEnemy::OnEnable() {
    Obstacle::OnEnable();
    // OnDisable removes the same event and handler pair, so a disabled figure is not called
    // through a stale pointer. Both sides skip this when no event manager exists.
    if (Managers::EventManager::Instance())
        Managers::EventManager::StartListening<&ObstacleEnemy::OnLevelSetupEnd>(Managers::GameEvents::LevelSetupEnd, this);
}

void ObstacleEnemy::OnDisable() {
    if (Managers::EventManager::Instance())
        Managers::EventManager::StopListening<&ObstacleEnemy::OnLevelSetupEnd>(Managers::GameEvents::LevelSetupEnd, this);
    Obstacle::OnDisable();
}

void ObstacleEnemy::OnLevelSetupEnd(const Managers::EventPayload*) {}

void ObstacleEnemy::Start() {
    if (engine::Animator* animator = m_Animator.Get()) {
        animator->SetInteger("State", static_cast<int>(m_Type));
        // Rotate adds to the present rotation, so this belongs in Start and not in Update, where
        // the figure would keep spinning.
        if (m_Type == Type::Aiming) animator->GetTransform().Rotate({0, 60, 0});
    }
    if (engine::MeshRenderer* bar = m_Renderer.Get())
        if (engine::Material* own = bar->GetMaterial()) own->SetFloat("_Percent", m_BarRemap.y);
}

void ObstacleEnemy::Update() {
    engine::Animator* animator = m_Animator.Get();
    // The animator is written only when its state differs from m_Type. Other code just changes
    // m_Type, as Break does, and the animator follows at the next Update.
    if (animator && animator->GetInteger("State") != static_cast<int>(m_Type)) animator->SetInteger("State", static_cast<int>(m_Type));
}

float ObstacleEnemy::BarValue() const {
    const engine::MeshRenderer* bar = m_Renderer.Get();
    // Without a bar renderer this reports the full value, the same one Start writes.
    return bar ? bar->GetRenderFloat("_Percent", m_BarRemap.y) : m_BarRemap.y;
}

void ObstacleEnemy::ShowHealth() {
    const Game::ModuleDamageable* health = m_ModuleDamageable.Get();
    engine::MeshRenderer* bar = m_Renderer.Get();
    if (!health || !bar) return;
    const float full = health->GetFullHealth();
    // A full health of zero gives an empty bar instead of a division by zero. With the default
    // remap of -2 to 3, 5 health left of 10 gives 0.5, so the bar gets -2 + 5 * 0.5 = 0.5.
    const float fraction = full > 0 ? health->m_Health / full : 0.f;
    if (engine::Material* own = bar->GetMaterial()) own->SetFloat("_Percent", m_BarRemap.x + (m_BarRemap.y - m_BarRemap.x) * fraction);
}

void ObstacleEnemy::TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) {
    Obstacle::TakeDamage(bullet, hitPoint);
    // Must follow the base call, or the bar would show the health from before this hit.
    ShowHealth();
}

void ObstacleEnemy::Break() {
    Obstacle::Break();
    m_Type = Type::Death;
}

// --- the gate lock ---------------------------------------------------------------------------------

void ObstacleGateLock::Customize() {
    // Without a damageable module the hit count is 0, so every plate is switched off and the list
    // stays empty. The list is rebuilt from scratch, so a second call does not add plates twice.
    const Game::ModuleDamageable* health = GetComponent<Game::ModuleDamageable>();
    const float hits = health ? health->m_MaxHitCount : 0.f;
    tempList.clear();
    for (std::size_t i = 0; i < m_Plates.size(); ++i) {
        engine::Transform* plate = m_Plates[i].Get();
        if (!plate) continue;
        // The index starts at 0, so plate i needs i + 1 hits: with 3 hits, plates 0 to 2 stay and
        // plate 3 is hidden.
        if (hits >= static_cast<float>(i + 1)) tempList.emplace_back(plate);
        else plate->GetGameObject().SetActive(false);
    }
}

void ObstacleGateLock::TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) {
    Obstacle::TakeDamage(bullet, hitPoint);
    FallPlate();
}

void ObstacleGateLock::FallPlate() {
    // Drops plates that were destroyed by other means, so the front entry used below is a live
    // one.
    std::erase_if(tempList, [](const engine::Ref<engine::Transform>& p) { return !p; });
    if (!tempList.empty()) {
        engine::Transform* plate = tempList.front().Get();
        engine::GameObject& go = plate->GetGameObject();
        // A falling plate no longer stops bullets (they would knock the next plate off).
        go.SetLayer(2);  // "Ignore Raycast"
        // The plate gets its own collider and body only now, so physics moves it from here on.
        go.AddComponent<engine::BoxCollider>();
        auto* body = go.AddComponent<engine::Rigidbody>();
        // The upward part is drawn as a whole number and the sideways part as a fraction of either
        // sign, so plates fly off to both sides. The same vector serves as push and as spin.
        const float up = static_cast<float>(engine::Random::Range(5, 10));
        const float side = engine::Random::Range(-7.5f, 7.5f);
        const engine::vec3 kick = engine::axis::Up * up + engine::axis::Right * side;
        body->AddForce(kick, engine::ForceMode::Impulse);
        body->AddTorque(kick, engine::ForceMode::Impulse);
        engine::Destroy(&go, 5);
        // The object lives on until its delayed destruction, but leaves the list at once, so the
        // next hit takes the next plate.
        tempList.erase(tempList.begin());
    }
    // Checked after the removal, so the hit that drops the last plate also opens the way. A lock
    // that had no plates opens at its first hit.
    if (tempList.empty()) ToggleColliders(false);
}

// --- the hexagon -----------------------------------------------------------------------------------

void ObstacleHexagon::TakeDamage(float damageAmount) {
    Interactable::TakeDamage(damageAmount);
    engine::FeedbackPlayer* hop = m_WaveAttackHitFB.Get();
    if (!hop) return;
    // The height has to be set before Play to count for this hop. With the default multiplier of
    // 0.5, a damage of 4 gives 2.
    if (auto* move = hop->GetStep<Feedbacks::VorlekFeedbackPosition>()) move->RemapCurveOne = m_JumpingMultiplier * damageAmount;
    hop->Play();
}

}  // namespace Vorlek::RunnerGenerator
