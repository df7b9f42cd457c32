/*
 * Turns bullet hits into minions. TakeDamage adds to m_CurrentHitCount, Update eases the shown
 * fill towards hits divided by the cost of one minion, and a full bar makes CreateMinion use the
 * next creation point. Finish releases the minions and switches the gate off once Capacity is
 * reached, while OnInteraction releases those made so far. Start has to come before the first
 * Update, since it clears the counters they share.
 */
#include "game/MinionSpawnerGate.h"

#include <algorithm>

#include "core/Utilities/FieldRange.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/FillBar.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/pool/ObjectPool.h"
#include "game/Bullet.h"
#include "game/LoopLists.h"
#include "game/MinionController.h"
#include "interactables/Modules/ModuleDamageable.h"

RS_REGISTER(MinionSpawnerGate, "MinionSpawnerGate") {
    b.Field<&MinionSpawnerGate::m_MinionController>("m_MinionController");
    b.Field<&MinionSpawnerGate::m_FillImage>("m_FillImage");
    b.Field<&MinionSpawnerGate::m_BGImage>("m_BGImage");
    b.Field<&MinionSpawnerGate::m_TransformList>("m_TransformList");
    b.Field<&MinionSpawnerGate::m_SpawnFeedback>("m_SpawnFeedback");
    b.Field<&MinionSpawnerGate::m_MaxSpawnCount>("m_MaxSpawnCount");
    b.Field<&MinionSpawnerGate::m_HitCountForSpawn>("m_HitCountForSpawn");
    b.Field<&MinionSpawnerGate::m_FillSpeed>("m_FillSpeed");
    b.Field<&MinionSpawnerGate::m_CurrentHitCount>("m_CurrentHitCount");
    b.Field<&MinionSpawnerGate::m_SpawnedMinionCount>("m_SpawnedMinionCount");
    b.Field<&MinionSpawnerGate::m_ImageColors>("m_ImageColors");
}

namespace {

// Alpha becomes 1 whatever the input holds: (0.8, 0.4, 0.2) gives (0.4, 0.2, 0.1, 1).
engine::Color Darker(const engine::Color& c) { return {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1}; }

}  // namespace

void MinionSpawnerGate::OnValidate() {
    Gate::OnValidate();
    // Update divides by this value, hence a floor of 1. The maximum below may be 0, and the gate
    // then finishes at its first full bar without a minion.
    Vorlek::Core::Utilities::FieldRange::AtLeast(m_HitCountForSpawn, 1.f, *this, "m_HitCountForSpawn");
    Vorlek::Core::Utilities::FieldRange::AtLeast(m_MaxSpawnCount, 0, *this, "m_MaxSpawnCount");
}

int MinionSpawnerGate::Capacity() const { return std::min(m_MaxSpawnCount, static_cast<int>(m_TransformList.size())); }

void MinionSpawnerGate::Start() {
    m_Fill = 0;
    m_CurrentHitCount = 0;
    m_SpawnedMinionCount = 0;
    if (engine::FillBar* fill = m_FillImage.Get()) fill->SetFillAmount(0);
    if (const engine::Color* colour = Vorlek::Game::LoopEntry(m_ImageColors)) {
        if (engine::FillBar* fill = m_FillImage.Get())
            if (engine::MeshRenderer* bar = fill->m_Renderer.Get() ? fill->m_Renderer.Get() : fill->GetComponent<engine::MeshRenderer>())
                if (engine::Material* own = bar->GetMaterial()) own->SetColor("_BaseColor", *colour);
        if (engine::MeshRenderer* back = m_BGImage.Get())
            if (engine::Material* own = back->GetMaterial()) own->SetColor("_BaseColor", Darker(*colour));
    }
}

void MinionSpawnerGate::Update() {
    const float perMinion = std::max(m_HitCountForSpawn, 1.f);
    // Each frame closes a share of the gap: with speed 3 and a 0.02 s frame, 6 percent. Clamping
    // that share keeps a long frame from overshooting the target.
    m_Fill += (m_CurrentHitCount / perMinion - m_Fill) * engine::Clamp01(m_FillSpeed * engine::Time::DeltaTime());
    if (engine::FillBar* fill = m_FillImage.Get()) fill->SetFillAmount(engine::Clamp01(m_Fill));
    // The easing nears its target without quite reaching it, so 0.99 counts as full. At 3 hits per
    // minion, 4 counted hits leave 1 and the fill sinks towards 1/3; 6 leave 3, so the bar stays
    // full and the next frame makes another minion if capacity allows.
    if (m_Fill < 0.99f) return;
    // The hits past a minion's worth count towards the next one (the fill sinks back to them).
    m_CurrentHitCount = std::max(m_CurrentHitCount - perMinion, 0.f);
    CreateMinion();
    if (m_SpawnedMinionCount >= Capacity()) Finish();
}

void MinionSpawnerGate::CreateMinion() {
    if (m_SpawnedMinionCount >= Capacity()) return;
    // The point is used up even if the spawn below fails, so the count still reaches Capacity and
    // the gate can finish.
    const auto i = static_cast<std::size_t>(m_SpawnedMinionCount++);
    const engine::Transform* point = m_TransformList[i].Get();
    const engine::Transform& at = point ? *point : GetTransform();
    // The half turn about Y makes the minion face against its point's forward direction.
    engine::GameObject* made = engine::ObjectPool::Spawn(m_MinionController, at.GetPosition(), at.GetRotation() * engine::EulerToQuat({0, 180, 0}));
    MinionController* minion = made ? made->GetComponent<MinionController>() : nullptr;
    if (!minion) return;
    m_SpawnedMinions.emplace_back(minion);
    if (engine::FeedbackPlayer* fb = m_SpawnFeedback.Get()) fb->Play();
    if (engine::FeedbackPlayer* fb = minion->m_SpawnFeedback.Get()) fb->Play();
}

void MinionSpawnerGate::Release() {
    for (const engine::Ref<MinionController>& minion : m_SpawnedMinions)
        if (minion) minion->StartJourney();
}

void MinionSpawnerGate::Finish() {
    Release();
    if (const Vorlek::Game::ModuleDamageable* health = m_ModuleDamageable.Get())
        if (engine::FeedbackPlayer* fb = health->m_BreakFeedbacks.Get()) fb->Play();
    m_Fill = 1;
    if (engine::FillBar* fill = m_FillImage.Get()) fill->SetFillAmount(1);
    if (engine::BoxCollider* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    // Being disabled stops Update, and TakeDamage reads the same flag to stop counting hits.
    SetEnabled(false);
}

void MinionSpawnerGate::OnInteraction(engine::Collider& other) {
    Gate::OnInteraction(other);
    Release();
}

void MinionSpawnerGate::TakeDamage(Bullet* bullet, const engine::vec3& /*hitPoint*/) {
    // Done before the enabled check, so a finished gate still uses up a bullet that reaches it.
    if (bullet) bullet->Deactive();
    if (!IsEnabled()) return;
    m_CurrentHitCount += 1;
    if (const Vorlek::Game::ModuleDamageable* health = m_ModuleDamageable.Get())
        if (engine::FeedbackPlayer* fb = health->m_DamageFeedbacks.Get()) fb->Play();
}
