// The two gates that hold a stickman the player trains by shooting at the gate.
#include <algorithm>
#include <string>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Utilities/FieldRange.h"
#include "economy/IncrementalManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/render/FillBar.h"
#include "engine/render/TextLabel.h"
#include "engine/pool/ObjectPool.h"
#include "game/Bullet.h"
#include "game/StickmanController.h"
#include "game/StickmanEvolveGate.h"
#include "game/StickmanSpawnerGate.h"
#include "interactables/Modules/ModuleDamageable.h"

// currentStickmanController is not in this list; Spawn sets it while the level runs.
RS_REGISTER(StickmanSpawnerGate, "StickmanSpawnerGate") {
    b.Field<&StickmanSpawnerGate::m_CurrentLevel>("m_CurrentLevel");
    b.Field<&StickmanSpawnerGate::m_StickmanControllerPrefab>("m_StickmanControllerPrefab");
    b.Field<&StickmanSpawnerGate::m_SpawnFeedbacks>("m_SpawnFeedbacks");
    b.Field<&StickmanSpawnerGate::m_FillImage>("m_FillImage");
    b.Field<&StickmanSpawnerGate::m_IncreaseMultiplier>("m_IncreaseMultiplier");
    b.Field<&StickmanSpawnerGate::m_LevelText>("m_LevelText");
    b.Field<&StickmanSpawnerGate::m_CanDecrease>("m_CanDecrease");
}

RS_REGISTER(StickmanEvolveGate, "StickmanEvolveGate") {
    b.Field<&StickmanEvolveGate::m_IncreaseMultiplier>("m_IncreaseMultiplier");
    b.Field<&StickmanEvolveGate::m_ValueText>("m_ValueText");
    b.Field<&StickmanEvolveGate::m_CurrentLevel>("m_CurrentLevel");
    b.Field<&StickmanEvolveGate::m_StickmanController>("m_StickmanController");
    b.Field<&StickmanEvolveGate::m_FillImage>("m_FillImage");
    b.Field<&StickmanEvolveGate::m_CanDecrease>("m_CanDecrease");
    b.Field<&StickmanEvolveGate::m_LevelText>("m_LevelText");
}

using Vorlek::Managers::EventManager;
namespace GameEvents = Vorlek::Managers::GameEvents;

namespace {

/// The current value of the "FireRate" upgrade; 1 without upgrades.
float FireRateUpgrade() {
    // Each lookup may come back null, and then the result is 1, so Train plays the exercise at
    // speed 2.
    const Vorlek::IncrementalIdle::IncrementalManager* upgrades = Vorlek::IncrementalIdle::IncrementalManager::Instance();
    const Vorlek::IncrementalIdle::IncrementalProperty* property = upgrades ? upgrades->GetProperty("FireRate") : nullptr;
    const Vorlek::IncrementalIdle::IncrementalValue* value = property ? property->GetCurrentValue() : nullptr;
    return value ? value->m_Value : 1.f;
}

/// What every bullet on a stickman gate does: the gate's own damage reaction, the bullet back to
/// its pool, and the held stickman does an exercise at the pace of the fire rate.
void Train(Vorlek::RunnerGenerator::Interactable& gate, Bullet* bullet, const engine::vec3& hitPoint, StickmanController* held) {
    // The qualified call bypasses virtual dispatch. Both gates call Train from their own
    // TakeDamage, so a virtual call here would come straight back and never end.
    gate.Vorlek::RunnerGenerator::Interactable::TakeDamage(bullet, hitPoint);
    // The bullet goes back only after the base reaction has been given it.
    if (bullet) bullet->Deactive();
    // A gate without a stickman, or a stickman without a current animator, still reacts to the
    // bullet; only the exercise is skipped.
    if (engine::Animator* animator = held ? held->m_CurrentAnimator.Get() : nullptr) {
        animator->SetFloat("ExerciseSpeed", FireRateUpgrade() * 2);
        animator->SetTrigger("Exercise");
    }
}

/// The held stickman's first collider (on while it is free, off while the gate holds it, so
/// bullets hit the gate and it touches nothing).
void HeldCollider(StickmanController& stickman, bool on) {
    if (stickman.m_Colliders.empty()) return;
    if (engine::Collider* first = stickman.m_Colliders.front().Get()) first->SetEnabled(on);
}

/// The gate lets its stickman go: its collider on, no longer held or draining, off on its journey.
void LetGo(StickmanController& stickman) {
    // The held state is undone before the journey starts, because a stickman still marked
    // m_GateRelated ignores its contacts and could not meet the army.
    HeldCollider(stickman, true);
    stickman.m_GateRelated = false;
    stickman.m_CanDecrease = false;
    stickman.StartJourney();
}

void SetText(const engine::Ref<engine::TextLabel>& label, const std::string& text) {
    if (engine::TextLabel* l = label.Get()) l->SetText(text);
}

void SetFill(const engine::Ref<engine::FillBar>& bar, float amount) {
    if (engine::FillBar* b = bar.Get()) b->SetFillAmount(engine::Clamp01(amount));
}

}  // namespace

// --- the spawner gate -------------------------------------------------------------------------------

void StickmanSpawnerGate::OnValidate() {
    Gate::OnValidate();
    Vorlek::Core::Utilities::FieldRange::Clamp(m_CurrentLevel, 1, 4, *this, "m_CurrentLevel");
}

void StickmanSpawnerGate::OnEnable() {
    Gate::OnEnable();
    // This subscription brings the gate its first stickman: the handler runs Spawn once the level
    // is set up.
    if (EventManager::Instance()) EventManager::StartListening<&StickmanSpawnerGate::OnLevelSetupEnd>(GameEvents::LevelSetupEnd, this);
}

void StickmanSpawnerGate::OnDisable() {
    // The manager may already be gone when the gate is disabled, hence the same check as in
    // OnEnable.
    if (EventManager::Instance()) EventManager::StopListening<&StickmanSpawnerGate::OnLevelSetupEnd>(GameEvents::LevelSetupEnd, this);
    Gate::OnDisable();
}

void StickmanSpawnerGate::OnLevelSetupEnd(const Vorlek::Managers::EventPayload*) {
    SetFill(m_FillImage, 0);
    // The label is written just once, since every stickman bred here starts at the gate's own
    // level; the fill bar is refreshed by Update.
    SetText(m_LevelText, "Lv " + std::to_string(m_CurrentLevel));
    Spawn();
}

void StickmanSpawnerGate::Spawn() {
    // The stickman appears 1.2 units above the gate's position and, with the half turn about the
    // vertical axis, faces opposite to the gate.
    const engine::Transform& t = GetTransform();
    // From the pool (made ready when the level loaded): a release in the middle of the run makes nothing.
    engine::GameObject* made = engine::ObjectPool::Spawn(m_StickmanControllerPrefab, t.GetPosition() + engine::axis::Up * 1.2f,
                                                         t.GetRotation() * engine::EulerToQuat({0, 180, 0}));
    StickmanController* stickman = made ? made->GetComponent<StickmanController>() : nullptr;
    // Stored before the null check, so a failed spawn leaves the gate empty and later bullets stop
    // after the hit reaction.
    currentStickmanController = stickman;
    if (!stickman) return;
    stickman->SetLevel(m_CurrentLevel);
    // Collider and flags are set on every spawn because LetGo reverses them on release, and a
    // pooled stickman may have been through that before.
    HeldCollider(*stickman, false);
    stickman->m_GateRelated = true;
    stickman->m_CanDecrease = m_CanDecrease;
}

void StickmanSpawnerGate::Update() {
    if (const StickmanController* held = currentStickmanController.Get()) SetFill(m_FillImage, held->m_NormalizedValue);
}

float StickmanSpawnerGate::ReleaseThreshold() const {
    const StickmanController* held = currentStickmanController.Get();
    // A level's own threshold is entry level - 1, so entry m_CurrentLevel is the next one: for
    // level 2 it is index 2, where level 3 begins. The 0 for an empty gate is not used here, as
    // TakeDamage and Release check for a stickman first.
    return held ? held->Threshold(m_CurrentLevel) : 0.f;  // the list's last entry, the ceiling, past its top level
}

void StickmanSpawnerGate::TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) {
    StickmanController* held = currentStickmanController.Get();
    Train(*this, bullet, hitPoint, held);
    if (!held) return;
    // With a threshold of 30 and 5 muscle per bullet, a stickman at 24 grows to 29, while one at
    // 25 would reach 30 and is released instead.
    if (held->m_CurrentMuscleValue + m_IncreaseMultiplier >= ReleaseThreshold()) {
        // Release must come before Spawn: it lets go whatever currentStickmanController points to,
        // which after Spawn would be the newcomer.
        Release();
        Spawn();
    } else {
        held->AddMuscle(m_IncreaseMultiplier);
    }
}

void StickmanSpawnerGate::Release() {
    StickmanController* held = currentStickmanController.Get();
    if (!held) return;
    // Must run while the reference is still set, because ReleaseThreshold reads it and would
    // return 0 afterwards. A threshold of 30 gives 29.9.
    held->SetValue(ReleaseThreshold() - 0.1f);  // full, just short of evolving
    currentStickmanController = nullptr;
    LetGo(*held);
}

void StickmanSpawnerGate::OnInteraction(engine::Collider& other) {
    Gate::OnInteraction(other);
    if (StickmanController* held = currentStickmanController.Get()) engine::Destroy(&held->GetGameObject());
    // With the reference cleared, TakeDamage returns before it can reach Spawn, which is what ends
    // the breeding.
    currentStickmanController = nullptr;
}

// --- the evolve gate --------------------------------------------------------------------------------

void StickmanEvolveGate::OnValidate() {
    Gate::OnValidate();
    Vorlek::Core::Utilities::FieldRange::Clamp(m_CurrentLevel, 1, 3, *this, "m_CurrentLevel");
}

void StickmanEvolveGate::Start() {
    // The level is set before the texts are written, so the muscle shown is the one that belongs
    // to the starting level.
    if (StickmanController* held = m_StickmanController.Get()) {
        HeldCollider(*held, false);
        held->m_GateRelated = true;
        held->m_CanDecrease = m_CanDecrease;
        held->SetLevel(m_CurrentLevel);
    }
    UpdateTexts();
    // UpdateTexts does nothing without a stickman, so the label is also written from the gate's
    // own level; an empty gate still shows it.
    SetText(m_LevelText, "Lv " + std::to_string(m_CurrentLevel));
    SetFill(m_FillImage, 0);
}

void StickmanEvolveGate::UpdateTexts() {
    const StickmanController* held = m_StickmanController.Get();
    if (!held) return;
    SetText(m_ValueText, m_ValueShown.Get(held->m_CurrentMuscleValue, "0", " lbs"));
    // Read from the stickman and not from m_CurrentLevel, which is only the starting level and
    // stays put while the stickman evolves.
    SetText(m_LevelText, "Lv " + std::to_string(held->m_StickmanLevel));
}

void StickmanEvolveGate::Update() {
    const StickmanController* held = m_StickmanController.Get();
    // The reference to the stickman is kept after release, so m_GateRelated tells whether it is
    // still held. Once it is free the texts and the bar stay as last shown and no longer follow
    // it.
    if (!held || !held->m_GateRelated) return;
    UpdateTexts();
    SetFill(m_FillImage, held->m_NormalizedValue);
}

void StickmanEvolveGate::TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) {
    StickmanController* held = m_StickmanController.Get();
    Train(*this, bullet, hitPoint, held);
    if (!held) return;
    // The last data entry holds the ceiling and not a level of its own.
    const float ceiling = held->Threshold(static_cast<int>(held->m_StickmanDataList.size()) - 1);
    // With a ceiling of 100 and 5 muscle per bullet, a hit at 95 only fills the stickman to 100;
    // the next would make 105 and releases it.
    if (held->m_GateRelated && held->m_CurrentMuscleValue + m_IncreaseMultiplier > ceiling) Release();
    // Runs on the releasing hit too; AddMuscle stops at the ceiling, so the stickman leaves full.
    held->AddMuscle(m_IncreaseMultiplier);
}

void StickmanEvolveGate::OnInteraction(engine::Collider& other) {
    StickmanController* held = m_StickmanController.Get();
    // These cases return before the base gate contact, so a runner passing a level 1 stickman
    // leaves the gate as it was and the stickman in it.
    if (!other.GetGameObject().CompareTag("Runner") || !held || !held->m_GateRelated || held->m_StickmanLevel == 1) return;
    Gate::OnInteraction(other);
    // The index is the stickman's present level, which points at the next level's entry: at level
    // 2 with a next threshold of 60 it leaves with 59.99. At the top level the entry is the
    // ceiling.
    held->SetValue(held->Threshold(held->m_StickmanLevel) - 0.01f);  // just short of its next level
    Release();
}

void StickmanEvolveGate::Release() {
    StickmanController* held = m_StickmanController.Get();
    // LetGo clears m_GateRelated, so a second call ends here and neither restarts the journey nor
    // replays the break feedback.
    if (!held || !held->m_GateRelated) return;
    LetGo(*held);
    Break();
}

void StickmanEvolveGate::Break() {
    // With its colliders off the gate takes no further bullets or runner contacts.
    ToggleColliders(false);
    if (const Vorlek::Game::ModuleDamageable* health = m_ModuleDamageable.Get())
        if (engine::FeedbackPlayer* fb = health->m_BreakFeedbacks.Get()) fb->Play();
}
