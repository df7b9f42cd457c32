/*
 * Runs one enemy from its setup to its removal. Start applies the level, which picks the data,
 * model, animator and renderer and fills the health; hits then arrive through TakeDamage, which
 * passes them to the damage module and redraws the health. An enemy goes either by Break, thrown
 * and removed after a delay, or by Update once the runner is well past it. Both ways take it off
 * the enemy army's list before the object is destroyed.
 */
#include "game/EnemyStickmanContoller.h"

#include <algorithm>

#include "core/Managers/GameManager.h"
#include "core/Utilities/FieldRange.h"
#include "data/Remote/Parameters.h"
#include "engine/anim/Animator.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "feedbacks/VorlekFeedbackPosition.h"
#include "game/EnemyStickmanArmy.h"
#include "game/LevelRunner.h"
#include "game/LoopLists.h"
#include "game/StickmanData.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "runner/Track/TrackFrame.h"

RS_REGISTER(EnemyStickmanContoller, "EnemyStickmanContoller") {
    b.Field<&EnemyStickmanContoller::m_StickmanLevel>("m_StickmanLevel");
    b.Field<&EnemyStickmanContoller::m_WaveAttackHitFB>("m_WaveAttackHitFB");
    b.Field<&EnemyStickmanContoller::m_JumpingMultiplier>("m_JumpingMultiplier");
    b.Field<&EnemyStickmanContoller::m_DissolveFB>("m_DissolveFB");
    b.Field<&EnemyStickmanContoller::m_StickmanDataList>("m_StickmanDataList");
    b.Field<&EnemyStickmanContoller::m_StickmanObjects>("m_StickmanObjects");
    b.Field<&EnemyStickmanContoller::m_DamageModule>("m_DamageModule");
    b.Field<&EnemyStickmanContoller::m_Rigidbody>("m_Rigidbody");
    b.Field<&EnemyStickmanContoller::m_IsDead>("m_IsDead");
}

using Vorlek::Managers::GameManager;
using Vorlek::RunnerGenerator::TrackFrame;

namespace {

constexpr float kPassedBy = 5;       // the runner this far past an enemy leaves it behind
constexpr float kDeathLinger = 2;    // seconds a thrown enemy is seen

}  // namespace

void EnemyStickmanContoller::OnValidate() { Vorlek::Core::Utilities::FieldRange::Clamp(m_StickmanLevel, 1, 4, *this, "m_StickmanLevel"); }

void EnemyStickmanContoller::Start() {
    // The level comes first because Refresh, which it calls, finds the animator that gets the
    // "Idle" trigger below.
    SetLevel(m_StickmanLevel);
    GetTransform().Rotate({0, 180, 0});  // it faces the army
    if (engine::Animator* animator = m_CurrentAnimator.Get()) animator->SetTrigger("Idle");
    rb = GetComponent<engine::Rigidbody>();
    // Measured once; Update and Break both rely on this value, so it does not follow an enemy that
    // is moved afterwards.
    m_Distance = TrackFrame::OfLevel().ToTrack(GetTransform().GetPosition()).distance;
}

void EnemyStickmanContoller::SetLevel(int level) {
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs, even with no data.
    // With four entries, level 6 becomes 4 and level 0 becomes 1.
    m_StickmanLevel = std::clamp(level, 1, std::max(1, static_cast<int>(m_StickmanDataList.size())));
    if (!m_StickmanDataList.empty()) m_CurrentStickmanData = m_StickmanDataList[static_cast<std::size_t>(m_StickmanLevel - 1)];
    Refresh();
}

// Expects m_StickmanLevel to be 1 or more, which SetLevel ensures before calling; level 0 would
// wrap the unsigned index.
void EnemyStickmanContoller::Refresh() {
    const auto index = static_cast<std::size_t>(m_StickmanLevel - 1);
    // Every model goes off before one goes on, so a change of level cannot leave two showing.
    for (const engine::Ref<engine::GameObject>& model : m_StickmanObjects)
        if (model) model->SetActive(false);
    m_CurrentObject = index < m_StickmanObjects.size() ? m_StickmanObjects[index] : nullptr;
    engine::GameObject* model = m_CurrentObject.Get();
    if (model) model->SetActive(true);
    m_CurrentAnimator = model ? model->GetComponentInChildren<engine::Animator>(true) : nullptr;
    m_EnemyRenderer = model ? model->GetComponentInChildren<engine::SkinnedMeshRenderer>(true) : nullptr;
    const StickmanData* data = m_CurrentStickmanData.Get();
    if (Vorlek::Game::ModuleDamageable* health = m_DamageModule.Get(); health && data) {
        // A data health of 100 with a loop entry of 1.5 gives 150. Both maximum and current health
        // are set, so changing the level also heals fully.
        const float full = data->m_StickmanHealth * Vorlek::Game::LoopMultiplier(GameManager::GetParameters().m_EnemyHealthMultiplier, "m_EnemyHealthMultiplier");
        health->m_MaxHealth = full;
        health->m_Health = full;
    }
    ShowHealth();
}

void EnemyStickmanContoller::Update() {
    // An enemy at distance 40 stays until the runner is beyond 45. The dead are skipped because
    // Break has already scheduled their removal.
    if (m_IsDead || Vorlek::Game::RunnerDistance() <= m_Distance + kPassedBy) return;
    if (EnemyStickmanArmy* army = EnemyStickmanArmy::Instance()) army->RemoveEnemyStickman(this);
    engine::Destroy(&GetGameObject());
}

float EnemyStickmanContoller::PercentFor(float healthShare) const {
    const StickmanData* data = m_CurrentStickmanData.Get();
    const float low = data ? data->m_LowPercentValue : -2.1f, high = data ? data->m_HighPercentValue : 2.1f;
    // Linear between the two ends: with the fallback values, a share of 1 gives 2.1, 0.5 gives 0
    // and 0.25 gives -1.05.
    return low + (high - low) * healthShare;
}

void EnemyStickmanContoller::ShowHealth() {
    const Vorlek::Game::ModuleDamageable* health = m_DamageModule.Get();
    engine::SkinnedMeshRenderer* skin = m_EnemyRenderer.Get();
    if (!health || !skin) return;
    // An enemy made with no health shows none (rather than dividing by its zero).
    const float share = health->m_MaxHealth > 0 ? engine::Clamp01(health->m_Health / health->m_MaxHealth) : 0.f;
    if (engine::Material* own = skin->GetMaterial()) own->SetFloat("_Percent", PercentFor(share));
}

void EnemyStickmanContoller::TakeDamage(float damageAmount) {
    if (m_IsDead) return;  // waves and soldiers pass the dead by
    if (Vorlek::Game::ModuleDamageable* health = m_DamageModule.Get()) health->TakeDamage(damageAmount);
    if (engine::FeedbackPlayer* hop = m_WaveAttackHitFB.Get()) {
        // The height must be set before Play so that this hit's hop uses it: a multiplier of 0.5
        // and 10 damage give 5.
        if (auto* move = hop->GetStep<Vorlek::Feedbacks::VorlekFeedbackPosition>()) move->RemapCurveOne = m_JumpingMultiplier * damageAmount;
        hop->Play();
    }
    ShowHealth();
}

engine::vec3 EnemyStickmanContoller::BreakForce(int level, float sideways) {
    // The test lets through levels -1, 0 and 1, giving 50 times the level; level 2 and above get
    // no push along the track.
    return {sideways, 500, level >= -1 && level <= 1 ? static_cast<float>(level) * 50 : 0.f};
}

void EnemyStickmanContoller::Break() {
    // A second call must not throw the body or schedule the removal again.
    if (m_IsDead) return;
    Interactable::Break();  // its colliders go off and stay off: nothing meets the dead
    m_IsDead = true;
    if (engine::Animator* animator = m_CurrentAnimator.Get()) animator->SetTrigger("Death");
    if (engine::Rigidbody* body = rb.Get()) {
        // A kinematic body does not respond to forces, so this has to come before AddForce. The
        // mass equals the level, so the same upward force gives a level 4 enemy a quarter of the
        // speed of a level 1 enemy.
        body->SetIsKinematic(false);
        body->SetMass(static_cast<float>(m_StickmanLevel));
        // Up, and back along the track (world x and z of a straight road).
        const engine::vec3 f = BreakForce(m_StickmanLevel, engine::Random::Range(-200.f, 200.f));
        // Sampling the track at the enemy's own distance makes the throw follow the road's
        // direction there, also in a bend.
        const engine::SplineSample here = TrackFrame::OfLevel().SampleAt(m_Distance);
        body->AddForce(here.Right() * f.x + engine::axis::Up * f.y + here.tangent * f.z);
    }
    // Delisted now rather than at the delayed destroy, so minions stop choosing it while it is
    // still in the air.
    if (EnemyStickmanArmy* army = EnemyStickmanArmy::Instance()) army->RemoveEnemyStickman(this);
    engine::Destroy(&GetGameObject(), kDeathLinger);
}
