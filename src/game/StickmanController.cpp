/*
 * Carries one stickman from collectible, through its march on the conveyor and its place in the
 * army's formation, to its death. The muscle value sets its growth: Update scales the model by it,
 * CheckLevel derives the level from it, and SetLevel then loads that level's model, collider,
 * health and fire speed. Hits on a collectible become muscle until its hit points run out and
 * StartJourney sends it to the belt or straight to JoinArmy. Movement runs in routines whose
 * handles are kept, because a join, a slot change or Break must first stop the movement already
 * under way.
 */
#include "game/StickmanController.h"

#include <algorithm>
#include <cmath>

#include "core/Managers/GameManager.h"
#include "core/Utilities/FieldRange.h"
#include "data/Remote/Parameters.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/rig/TargetGroup.h"
#include "game/Bullet.h"
#include "game/CubeWaveAttack.h"
#include "game/EnemyStickmanContoller.h"
#include "game/FriendStickmanArmy.h"
#include "game/LevelRunner.h"
#include "game/LoopLists.h"
#include "game/StickmanData.h"
#include "game/StickmanMarkers.h"
#include "game/WeaponPointPositioner.h"
#include "interactables/Collectibles/TrackConveyor.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "interactables/Obstacles/Obstacle.h"
#include "runner/Runner.h"
#include "runner/Track/TrackFrame.h"
#include "ui/GameScreen.h"

// Run-time state is bound next to the settings, but Start overwrites m_HitPoint and
// m_CurrentMuscleValue, so a value entered for either does not last. m_StickmanLevel,
// m_Collectible and m_MaxHitPoint are what Start works from.
RS_REGISTER(StickmanController, "StickmanController") {
    b.Field<&StickmanController::m_StickmanLevel>("m_StickmanLevel");
    b.Field<&StickmanController::m_EvolveFB>("m_EvolveFB");
    b.Field<&StickmanController::m_CollectibleStickmanColor>("m_CollectibleStickmanColor");
    b.Field<&StickmanController::m_MaxHitPoint>("m_MaxHitPoint");
    b.Field<&StickmanController::m_StickmanDataList>("m_StickmanDataList");
    b.Field<&StickmanController::m_StickmanObjects>("m_StickmanObjects");
    b.Field<&StickmanController::m_DamageModule>("m_DamageModule");
    b.Field<&StickmanController::m_Rigidbody>("m_Rigidbody");
    b.Field<&StickmanController::m_StickmanParentObject>("m_StickmanParentObject");
    b.Field<&StickmanController::m_Collider>("m_Collider");
    b.Field<&StickmanController::m_Collectible>("m_Collectible");
    b.Field<&StickmanController::m_IsDead>("m_IsDead");
    b.Field<&StickmanController::m_CurrentMuscleValue>("m_CurrentMuscleValue");
    b.Field<&StickmanController::m_NormalizedValue>("m_NormalizedValue");
    b.Field<&StickmanController::m_GateRelated>("m_GateRelated");
    b.Field<&StickmanController::m_CanDecrease>("m_CanDecrease");
    b.Field<&StickmanController::m_MoveForward>("m_MoveForward");
    b.Field<&StickmanController::m_IsJourneyStarted>("m_IsJourneyStarted");
    b.Field<&StickmanController::m_HitPoint>("m_HitPoint");
}

RS_REGISTER(CollectibleStickman, "CollectibleStickman") {}
RS_REGISTER(RangedStickman, "RangedStickman") { b.Field<&RangedStickman::m_Range>("m_Range"); }

using Vorlek::Game::WeaponPointPositioner;
using Vorlek::Managers::GameManager;
using Vorlek::RunnerGenerator::RunnerState;
using Vorlek::RunnerGenerator::TrackFrame;
using Vorlek::RunnerGenerator::TrackPoint;

namespace {

constexpr float kJoinDuration = 0.5f;
// In seconds, like its neighbours; shared by the turn on the belt and the turn inside a formation
// slot.
constexpr float kFaceForwardDuration = 0.2f;
constexpr float kSlotChangeDuration = 0.4f;
constexpr float kConveyorLine = -7.5f;  // the marching line, left of the road's centre
constexpr float kLeftBehind = 20;       // a marcher this far behind the runner is given up

/// The conveyor that runs at a distance along the track, if any.
const Vorlek::RunnerGenerator::TrackConveyor* BeltAt(float distance) {
    // Null stands both for no conveyor at all and for one that does not reach this distance, so
    // StartJourney needs only one test.
    const auto* belt = Vorlek::RunnerGenerator::TrackConveyor::Instance();
    return belt && belt->Covers(distance) ? belt : nullptr;
}

}  // namespace

// --- set-up and level ------------------------------------------------------------------------------

float StickmanController::m_MovementSpeedAtConveyor() const { return GameManager::GetParameters().m_StickmanConveyorSpeed; }
float StickmanController::m_MoveToConveyorDuration() const { return GameManager::GetParameters().m_StickmanGoingConveyorDuration; }

// Limits the edited value alone. SetLevel narrows it again to the levels the data list really
// holds.
void StickmanController::OnValidate() { Vorlek::Core::Utilities::FieldRange::Clamp(m_StickmanLevel, 1, 4, *this, "m_StickmanLevel"); }

// The last data entry is no level of its own, only the upper threshold of the level before it:
// five entries make four levels. An empty or one-entry list still counts as one level, which keeps
// the clamp in SetLevel valid.
int StickmanController::LevelCount() const { return std::max(1, static_cast<int>(m_StickmanDataList.size()) - 1); }

// The muscle at which level index + 1 begins, so a level L spans Threshold(L - 1) to Threshold(L).
// The index is clamped, so callers may pass a level without checking the list's end; an empty list
// or an empty entry gives 0.
float StickmanController::Threshold(int index) const {
    if (m_StickmanDataList.empty()) return 0;
    const int i = std::clamp(index, 0, static_cast<int>(m_StickmanDataList.size()) - 1);
    const StickmanData* data = m_StickmanDataList[static_cast<std::size_t>(i)].Get();
    return data ? static_cast<float>(data->m_StickmanMuscleValue) : 0.f;
}

void StickmanController::Start() {
    if (m_StickmanDataList.empty() && !m_WarnedNoData) {
        m_WarnedNoData = true;
        engine::Log::Warning("[Stickman] " + GetGameObject().GetName() + " has no stickman data; it keeps its level and muscle");
    }
    // The level goes first because it is clamped there, and the thresholds on the next line are
    // read with the clamped value.
    SetLevel(m_StickmanLevel);
    // A collectible starts just short of the next level and so looks almost fully grown: with
    // thresholds 10 and 20 a level 1 collectible gets 19.9, a free stickman 10.
    SetMuscle(m_Collectible ? Threshold(m_StickmanLevel) - 0.1f : Threshold(m_StickmanLevel - 1));
    // The field itself is scaled, so a second run would multiply it again. m_HitPoint is copied
    // afterwards, which makes the progress in AfterCollectibleHit begin at 0.
    m_MaxHitPoint *= Vorlek::Game::LoopMultiplier(GameManager::GetParameters().m_HealthMultiplier, "m_HealthMultiplier");
    m_HitPoint = m_MaxHitPoint;
    ChangeAllMaterials();
}

// The muscle is left alone. Since CheckLevel derives the level from the muscle in the next Update,
// a level set here without a matching muscle lasts only until then.
void StickmanController::SetLevel(int level) {
    m_StickmanLevel = std::clamp(level, 1, LevelCount());
    UpdateStickman();
}

// Loads all that depends on the level. It relies on SetLevel having clamped m_StickmanLevel, since
// the data list is indexed without a further check.
void StickmanController::UpdateStickman() {
    if (m_StickmanDataList.empty()) return;
    const auto index = static_cast<std::size_t>(m_StickmanLevel - 1);
    for (const engine::Ref<engine::GameObject>& model : m_StickmanObjects)
        if (model) model->SetActive(false);
    m_CurrentStickmanData = m_StickmanDataList[index];
    // The model list may be shorter than the data list. Then no model is shown, and the renderer
    // and animator become null, which their users check for.
    m_CurrentObject = index < m_StickmanObjects.size() ? m_StickmanObjects[index] : nullptr;
    engine::GameObject* model = m_CurrentObject.Get();
    if (model) model->SetActive(true);
    m_CurrentStickmanRenderer = model ? model->GetComponentInChildren<engine::SkinnedMeshRenderer>(true) : nullptr;
    m_CurrentAnimator = model ? model->GetComponentInChildren<engine::Animator>(true) : nullptr;

    const StickmanData* data = m_CurrentStickmanData.Get();
    // With an empty data entry the model has already changed, but wave attack, health, fire speed
    // and collider stay those of the level before.
    if (!data) return;
    m_WaveAttack = data->m_WaveAttack;
    if (Vorlek::Game::ModuleDamageable* health = m_DamageModule.Get()) {
        health->m_MaxHealth = data->m_StickmanHealth;  // a level change restores health
        health->m_Health = data->m_StickmanHealth;
    }
    if (engine::Animator* animator = m_CurrentAnimator.Get()) animator->SetFloat("StickmanFireSpeed", data->m_FireSpeed);
    if (engine::BoxCollider* box = m_Collider.Get()) {
        box->SetSize(data->m_ColliderSize);
        box->SetCenter({0, data->m_ColliderSize.y * 0.5f, 0});  // standing on its feet
    }
    ChangeAllMaterials();
}

// Gives the material to the hidden models as well as the shown one. It runs again on each level
// change because the material list belongs to the level's data; without a material the models keep
// what they wear.
void StickmanController::ChangeAllMaterials() {
    const StickmanData* data = m_CurrentStickmanData.Get();
    const engine::Ref<engine::Material>* entry = data ? Vorlek::Game::LoopEntry(data->m_StickmanMaterialList) : nullptr;
    const engine::Material* material = entry ? entry->Get() : nullptr;
    if (!material) return;
    for (const engine::Ref<engine::GameObject>& model : m_StickmanObjects)
        if (model)
            if (auto* skin = model->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) skin->SetMaterialInstance(*material);
}

// --- muscle ---------------------------------------------------------------------------------------

void StickmanController::SetMuscle(float v) { m_CurrentMuscleValue = v; }

// Goes through SetValue for its limits; SetMuscle stores whatever it is given.
void StickmanController::AddMuscle(float v) { SetValue(m_CurrentMuscleValue + v); }

void StickmanController::SetValue(float v) {
    if (m_StickmanDataList.empty()) return SetMuscle(v);
    // The upper bound is raised to the lower one if the list's last threshold is smaller, because
    // std::clamp is undefined for crossed bounds. The level follows later, in CheckLevel.
    SetMuscle(std::clamp(v, Threshold(0), std::max(Threshold(0), Threshold(static_cast<int>(m_StickmanDataList.size()) - 1))));
}

// The order matters: drain the muscle, show it within the current level, then let CheckLevel
// change the level. With thresholds 10, 20 and 40, a level 1 stickman given 25 is drawn full for
// this frame, becomes level 2, and shows (25 - 20) / 20 = 0.25 in the next.
void StickmanController::Update() {
    if (m_StickmanDataList.empty()) return;
    const StickmanData* data = m_CurrentStickmanData.Get();
    if (m_CanDecrease && data) {
        float muscle = m_CurrentMuscleValue - engine::Time::DeltaTime() * data->m_DecreaseSpeed;
        // A gate-related stickman stops at its own level's threshold, so draining cannot cost it a
        // level; the others may sink through CheckLevel.
        if (m_GateRelated) muscle = std::max(muscle, Threshold(m_StickmanLevel - 1));
        // Matters only while the first threshold is below 0.01; otherwise the floor on the next
        // line wins.
        if (muscle < 0) muscle = 0.01f;
        SetMuscle(std::max(muscle, Threshold(0)));  // never below the first level
    }
    const float low = Threshold(m_StickmanLevel - 1), high = Threshold(m_StickmanLevel);
    // Equal thresholds leave no way to go: such a level counts as full.
    m_NormalizedValue = high > low ? engine::Clamp01((m_CurrentMuscleValue - low) / (high - low)) : 1.f;
    // The last level has nothing to grow into, so its model's blend shape is left untouched.
    if (m_StickmanLevel < LevelCount())
        if (engine::SkinnedMeshRenderer* skin = m_CurrentStickmanRenderer.Get()) skin->SetBlendShapeWeight(0, m_NormalizedValue * 100);
    if (engine::GameObject* model = m_CurrentObject.Get()) {
        // A level starts at scale 0.4 and ends at 0.4 plus the multiplier: with a multiplier of
        // 0.6, half way through gives 0.7.
        const float scale = m_NormalizedValue * (data ? data->m_StickmanScaleMultiplier : 0.f) + 0.4f;
        model->GetTransform().SetLocalScale(engine::vec3(scale));
    }
    CheckLevel();
}

// Takes the last threshold the muscle reaches, so the list must ascend; several levels can be
// gained or lost at once. The final entry is left out: with 10, 20 and 40, a muscle of 25 and one
// of 40 both give level 2.
void StickmanController::CheckLevel() {
    if (m_StickmanDataList.empty()) return;
    int level = 0;
    for (int i = 0; i <= static_cast<int>(m_StickmanDataList.size()) - 2; ++i)
        if (Threshold(i) <= m_CurrentMuscleValue) level = i + 1;
    level = std::max(level, 1);  // muscle below the first threshold is still the first level
    // Played only on the way up, and decided before SetLevel overwrites the old level it is
    // compared with.
    if (level > m_StickmanLevel)
        if (engine::FeedbackPlayer* fb = m_EvolveFB.Get()) fb->Play();
    if (level != m_StickmanLevel) SetLevel(level);
}

// --- damage ----------------------------------------------------------------------------------------

void StickmanController::PlayDamageFeedback() {
    const Vorlek::Game::ModuleDamageable* health = m_DamageModule.Get();
    if (engine::FeedbackPlayer* fb = health ? health->m_DamageFeedbacks.Get() : nullptr) fb->Play();
}

// Turns lost hit points into growth. With thresholds 10 and 20 and 4 hit points, the first hit
// gives 10 + 9.99 * 0.25, about 12.5, and the fourth 19.99. The 0.01 keeps the freed stickman in
// its level.
void StickmanController::AfterCollectibleHit() {
    const float low = Threshold(m_StickmanLevel - 1), next = Threshold(m_StickmanLevel);
    // Without hit points to lose the first hit frees it.
    const float progress = m_MaxHitPoint > 0 ? (m_MaxHitPoint - m_HitPoint) / m_MaxHitPoint : 1.f;
    SetMuscle(low + (next - 0.01f - low) * progress);
    if (m_HitPoint <= 0) {
        // A marcher must no longer be a collectible, or OnInteraction would ignore its contact
        // with the army.
        m_Collectible = false;
        StartJourney();
    }
    PlayDamageFeedback();
}

void StickmanController::TakeDamage(Bullet* bullet, const engine::vec3& /*hitPoint*/) {
    // The bullet is used up by any stickman it meets, but only a collectible loses something: one
    // hit point, whatever the bullet's damage. A free stickman just plays the feedback.
    if (bullet) bullet->Deactive();
    if (!m_Collectible) return PlayDamageFeedback();
    m_HitPoint -= 1;
    AfterCollectibleHit();
}

void StickmanController::TakeDamage(float damageAmount) {
    if (m_IsDead) return;
    if (m_Collectible) {
        // Stopping at 0 keeps the progress in AfterCollectibleHit from passing 1 when the damage
        // exceeds what is left.
        m_HitPoint = std::max(m_HitPoint - damageAmount, 0.f);
        AfterCollectibleHit();
        return;
    }
    if (Vorlek::Game::ModuleDamageable* health = m_DamageModule.Get()) health->TakeDamage(damageAmount);
    // Checked again because the health module may have brought about the death in the call above.
    if (m_IsDead) return;
    // A hit costs muscle as well as health, so it can cost a level too: with thresholds 10 and 20,
    // a muscle of 22 hit for 5 falls to 17. The next CheckLevel then goes back to level 1, and
    // that change refills the health.
    SetMuscle(std::max(m_CurrentMuscleValue - damageAmount, Threshold(0)));
}

// --- contacts --------------------------------------------------------------------------------------

void StickmanController::OnInteraction(engine::Collider& other) {
    // Gate-related and dead stickmen take part in no contact. The fighting contacts below come
    // before the army test, so they apply inside the formation too; the recruiting ones after it
    // are for stickmen still outside.
    if (m_GateRelated || m_IsDead) return;
    engine::GameObject& go = other.GetGameObject();
    const StickmanData* data = m_CurrentStickmanData.Get();
    const float hit = data ? data->m_HitDamage : 0.f;
    if (go.CompareTag("EnemyStickman")) {
        EnemyStickmanContoller* enemy = go.GetComponentInParent<EnemyStickmanContoller>(true);
        if (!enemy || enemy->m_IsDead) return;
        // Read before the enemy is struck, so that both blows land even if ours is the one that
        // kills it.
        const StickmanData* theirs = enemy->m_CurrentStickmanData.Get();
        enemy->TakeDamage(hit);
        TakeDamage(theirs ? theirs->m_HitDamage : 0.f);
        return;
    }
    if (go.CompareTag("Obstacle")) {
        if (const auto* obstacle = go.GetComponentInParent<Vorlek::RunnerGenerator::Obstacle>(true)) TakeDamage(obstacle->m_Damage);
        return;
    }
    if (go.CompareTag("FinishObstacle")) {
        auto* block = go.GetComponentInParent<Vorlek::RunnerGenerator::ObstacleHexagon>(true);
        if (!block) return;
        block->TakeDamage(hit);
        SetMuscle(Threshold(m_StickmanLevel - 1));
        // The block takes one blow and the stickman is spent, whatever the block has left.
        Break();
        return;
    }
    if (IsInArmy()) return;
    if (go.CompareTag("StickmanArmy")) {
        // Touching the army does not free a collectible; its hit points have to be taken first.
        if (m_Collectible) return;
        m_MoveForward = false;
        JoinArmy();
        return;
    }
    if (go.CompareTag("Stickman") && !Vorlek::Game::RunnerIs(RunnerState::Shooter)) {
        // Outside the Shooter state StartJourney skips the belt, so this contact recruits the
        // stickman at once, even with hit points left.
        StartJourney();
        m_Collectible = false;
    }
}

// --- journey ---------------------------------------------------------------------------------------

bool StickmanController::IsInArmy() const { return m_Joining || m_WeaponPointPositioner; }

// Reaches the animator of the current level's model, which UpdateStickman replaces on a level
// change; without one nothing happens.
void StickmanController::Trigger(const char* name) {
    if (engine::Animator* animator = m_CurrentAnimator.Get()) animator->SetTrigger(name);
}

void StickmanController::StartJourney() {
    // One journey per stickman. JoinArmy sets the same flag, so one that joined directly cannot be
    // sent to the belt later.
    if (m_IsJourneyStarted) return;
    m_IsJourneyStarted = true;
    GetGameObject().SetLayer(engine::Layers::NameToLayer("Stickman"));
    GetTransform().SetParent(nullptr);
    const float here = TrackFrame::OfLevel().ToTrack(GetTransform().GetPosition()).distance;
    // Along the track it walks to the conveyor and marches on it until the army comes by;
    // where no belt runs (and in the clash and at the finish) it joins at once.
    if (Vorlek::Game::RunnerIs(RunnerState::Shooter) && BeltAt(here)) {
        // The handle is kept so that JoinArmy and Break can end the march.
        m_MarchRoutine = StartRoutine(MoveToConveyor());
        return;
    }
    m_MoveForward = false;
    JoinArmy();
}

// Entered from StartJourney or straight from a contact, also in the middle of a march, so it
// brings the flags, layer and parent to the joining state itself.
void StickmanController::JoinArmy() {
    if (IsInArmy() || m_IsDead) return;
    m_IsJourneyStarted = true;
    m_Collectible = false;
    // A march still running would go on writing the position each frame against the joining
    // routine.
    StopRoutine(m_MarchRoutine);
    m_MoveForward = false;
    GetGameObject().SetLayer(engine::Layers::NameToLayer("Stickman"));
    if (GetTransform().GetParent()) GetTransform().SetParent(nullptr);
    // Makes IsInArmy true before a slot is assigned, so further contacts during the walk cannot
    // start a second join.
    m_Joining = true;
    m_CurrentCoroutine = StartRoutine(AddToArmyCoroutine());
}

// Walks in a straight line to the marching line at the same track distance, turning to the left on
// the way. A duration of 0 skips the loop, and with it the division, and the end position is still
// set.
engine::Routine StickmanController::MoveToConveyor() {
    Trigger("Walking");
    const TrackFrame track = TrackFrame::OfLevel();
    engine::Transform& t = GetTransform();
    const engine::vec3 start = t.GetPosition();
    const TrackPoint from = track.ToTrack(start);
    m_ConveyorDistance = from.distance;
    // Gives each marcher its own offset between -8.5 and -6.5, so they do not all walk in one
    // file.
    m_ConveyorOffset = engine::Random::Range(-1.f, 1.f) + kConveyorLine;
    const engine::vec3 end = track.ToWorld({m_ConveyorDistance, m_ConveyorOffset, 0});
    const engine::quat startRotation = t.GetRotation();
    const engine::quat facingLeft = engine::LookRotation(-track.SampleAt(m_ConveyorDistance).Right());
    const float duration = m_MoveToConveyorDuration();
    for (float timer = 0; timer < duration; timer += engine::Time::DeltaTime()) {
        const float k = engine::Clamp01(timer / duration);
        t.SetPositionAndRotation(start + (end - start) * k, glm::slerp(startRotation, facingLeft, k));
        co_await engine::Wait::NextFrame();
    }
    t.SetPosition(end);
    co_await engine::Wait::NextFrame();
    // Must be set before the next routine starts, since its marching loop runs only while this is
    // true. The handle then passes to that routine, so a later stop hits the one that is moving.
    m_MoveForward = true;
    m_MarchRoutine = StartRoutine(MoveAtConveyor());
}

engine::Routine StickmanController::MoveAtConveyor() {
    Trigger("Walking");
    const TrackFrame track = TrackFrame::OfLevel();
    engine::Transform& t = GetTransform();
    const engine::quat startRotation = t.GetRotation();
    for (float timer = 0; timer < kFaceForwardDuration; timer += engine::Time::DeltaTime()) {
        t.SetRotation(glm::slerp(startRotation, track.RotationAt(m_ConveyorDistance), engine::Clamp01(timer / kFaceForwardDuration)));
        co_await engine::Wait::NextFrame();
    }
    t.SetRotation(track.RotationAt(m_ConveyorDistance));
    co_await engine::Wait::NextFrame();
    bool waiting = false;
    while (m_MoveForward) {
        const auto* belt = Vorlek::RunnerGenerator::TrackConveyor::Instance();
        // Without a belt the end is where it stands. The inner max below keeps a marcher already
        // past the end in place: with the end at 50, one at 52 stays at 52 and is not pulled back.
        const float end = belt ? belt->EndDistance() : m_ConveyorDistance;
        // It marches to the belt's end and waits there for the army.
        m_ConveyorDistance = std::min(m_ConveyorDistance + engine::Time::DeltaTime() * m_MovementSpeedAtConveyor(), std::max(end, m_ConveyorDistance));
        t.SetPositionAndRotation(track.ToWorld({m_ConveyorDistance, m_ConveyorOffset, 0}), track.RotationAt(m_ConveyorDistance));
        // The flag lets Idle be triggered once and not again in each frame of waiting.
        if (!waiting && m_ConveyorDistance >= end) {
            waiting = true;
            Trigger("Idle");
        }
        // A waiting marcher is overtaken in the end: with the runner at 100 it goes once it is
        // below 80.
        if (m_ConveyorDistance < Vorlek::Game::RunnerDistance() - kLeftBehind) {
            engine::Destroy(&GetGameObject());  // the army went by without it
            co_return;
        }
        co_await engine::Wait::NextFrame();
    }
    Trigger("Idle");
}

// Claims a slot, walks to it, then becomes its child and turns to face as it does. The slot is
// claimed before the first wait, so another stickman joining in the same frame finds it taken.
engine::Routine StickmanController::AddToArmyCoroutine() {
    Trigger("Walking");
    FriendStickmanArmy* army = FriendStickmanArmy::Instance();
    WeaponPointPositioner* slot = army ? army->GetEmptyWeaponPositioner(static_cast<float>(m_StickmanLevel)) : nullptr;
    if (!slot) {
        m_Joining = false;
        engine::Destroy(&GetGameObject());
        co_return;
    }
    // The slot's two fields and the stickman's own pointer describe one occupation and have to
    // change together, as the slot change below also does.
    slot->m_IsFull = true;
    slot->m_StickmanController = this;
    m_WeaponPointPositioner = slot;
    engine::Transform& t = GetTransform();
    t.SetLocalRotation(engine::kIdentityRotation);
    army->m_AllyStickmanList.emplace_back(this);

    // The slot can disappear during the waits, so it is held by reference and tested again after
    // each one.
    const engine::Ref<WeaponPointPositioner> slotRef(slot);
    const engine::vec3 start = t.GetPosition();
    const engine::quat startRotation = t.GetRotation();
    for (float timer = 0; timer < kJoinDuration; timer += engine::Time::DeltaTime()) {
        if (!slotRef) break;
        // Read anew each frame because the slot may move with the army. The start stays fixed, so
        // the path bends towards the slot and still arrives on time.
        const engine::vec3 target = slotRef->GetTransform().GetPosition();
        t.SetPosition(start + (target - start) * engine::Clamp01(timer / kJoinDuration));
        const engine::vec3 look = target - start;
        // The turn ends two thirds of the way.
        if (glm::dot(look, look) > 1e-8f) t.SetRotation(glm::slerp(startRotation, engine::LookRotation(look), engine::Clamp01(timer * 1.5f / kJoinDuration)));
        co_await engine::Wait::NextFrame();
    }
    if (!slotRef) {
        m_Joining = false;
        co_return;
    }
    t.SetParent(&slotRef->GetTransform());
    t.SetLocalPosition(engine::vec3(0));
    // Read after the parenting, so the turn is measured in the slot's space and identity means
    // facing as the slot does, however it has turned.
    const engine::quat turned = t.GetLocalRotation();
    for (float timer = 0; timer < kFaceForwardDuration; timer += engine::Time::DeltaTime()) {
        t.SetLocalRotation(glm::slerp(turned, engine::kIdentityRotation, engine::Clamp01(timer / kFaceForwardDuration)));
        co_await engine::Wait::NextFrame();
    }
    t.SetLocalRotation(engine::kIdentityRotation);
    // Looked up again, as the army found at the start may be gone after the waits.
    if (FriendStickmanArmy* now = FriendStickmanArmy::Instance())
        if (engine::TargetGroup* group = now->m_CameraTargetGroup.Get()) group->AddMember(t, 1, 0);
    if (Vorlek::Game::RunnerIs(RunnerState::Shooter)) Trigger("Idle");
    else if (Vorlek::Game::RunnerIs(RunnerState::Clash)) Trigger("ShootWalking");
    m_Joining = false;
}

void StickmanController::ChangeWeaponPositioner() {
    // Ends a join or an earlier slot change still running. A stopped join cannot clear m_Joining
    // itself, so the next line does it.
    StopRoutine(m_CurrentCoroutine);
    m_Joining = false;
    m_CurrentCoroutine = StartRoutine(ChangeWeaponPositionerCoroutine());
}

engine::Routine StickmanController::ChangeWeaponPositionerCoroutine() {
    if (WeaponPointPositioner* current = m_WeaponPointPositioner.Get()) {
        // The old slot is released before the search, so it is among the free ones the army can
        // choose from.
        current->m_IsFull = false;
        current->m_StickmanController = nullptr;
    }
    m_WeaponPointPositioner = nullptr;
    FriendStickmanArmy* army = FriendStickmanArmy::Instance();
    WeaponPointPositioner* slot = army ? army->GetEmptyWeaponPositioner(static_cast<float>(m_StickmanLevel)) : nullptr;
    engine::Transform& t = GetTransform();
    if (!slot) {
        // No room in the formation: the stickman is paid out.
        const Vorlek::RunnerGenerator::Runner* runner = Vorlek::Game::LevelRunner();
        if (Vorlek::UI::GameScreen* screen = Vorlek::UI::GameScreen::Instance())
            screen->CreateMoneyIncome(10, runner ? &const_cast<Vorlek::RunnerGenerator::Runner*>(runner)->GetTransform() : nullptr);
        if (army) army->ForgetStickman(*this);
        engine::Destroy(&GetGameObject());
        co_return;
    }
    t.SetParent(&slot->GetTransform());
    slot->m_IsFull = true;
    slot->m_StickmanController = this;
    m_WeaponPointPositioner = slot;
    // Taken after the parenting, as an offset in the new slot's space; the loop shrinks it to
    // zero, to half after 0.2 seconds.
    const engine::vec3 startLocal = t.GetLocalPosition();
    const engine::quat startRotation = t.GetLocalRotation();
    for (float timer = 0; timer < kSlotChangeDuration; timer += engine::Time::DeltaTime()) {
        const float k = engine::Clamp01(timer / kSlotChangeDuration);
        t.SetLocalPosition(startLocal * (1 - k));
        t.SetLocalRotation(glm::slerp(startRotation, engine::kIdentityRotation, k));
        co_await engine::Wait::NextFrame();
    }
    t.SetLocalPosition(engine::vec3(0));
    t.SetLocalRotation(engine::kIdentityRotation);
    if (army)
        if (engine::TargetGroup* group = army->m_CameraTargetGroup.Get()) group->AddMember(t, 1, 0);
}

// --- attack and death -------------------------------------------------------------------------------

void StickmanController::Attack() {
    // Without data, without a wave for this level, or after death, the animation's call has no
    // effect.
    const StickmanData* data = m_CurrentStickmanData.Get();
    if (m_IsDead || !data || !m_WaveAttack) return;
    const engine::Transform& t = GetTransform();
    engine::GameObject* wave = engine::ObjectPool::Spawn(m_WaveAttack, t.GetPosition(), t.GetRotation());
    CubeWaveAttack* attack = wave ? wave->GetComponent<CubeWaveAttack>() : nullptr;
    if (!attack) {
        // A spawned object that lacks the attack component goes straight back to the pool.
        if (wave) engine::ObjectPool::Recycle(wave);
        return;
    }
    // Written at each spawn, before the attack starts, because a pooled wave may still carry the
    // damage of its last use.
    attack->m_Damage = data->m_BulletDamage * Vorlek::Game::LoopMultiplier(GameManager::GetParameters().m_AllyDamageMultiplier, "m_AllyDamageMultiplier");
    attack->Attack();
}

// Runs once per stickman. Both routines are stopped first, so nothing moves the body while it
// falls.
void StickmanController::Break() {
    if (m_IsDead) return;
    Interactable::Break();
    StopRoutine(m_CurrentCoroutine);
    StopRoutine(m_MarchRoutine);
    m_Joining = false;
    Trigger("Death");
    // Set before the army is told, so a call that comes back here, or to TakeDamage, returns at
    // once.
    m_IsDead = true;
    // Leaves the slot, so the body stays where it fell while the formation moves on.
    GetTransform().SetParent(nullptr);
    if (FriendStickmanArmy* army = FriendStickmanArmy::Instance()) {
        // Removal comes first, so the check that follows sees the army without this stickman.
        army->RemoveStickman(this);
        army->CheckForStickman();
    }
    // Stops Update, so the body no longer shrinks or changes level in its last three seconds.
    SetEnabled(false);
    engine::Destroy(&GetGameObject(), 3);  // the fallen body is cleared away
}
