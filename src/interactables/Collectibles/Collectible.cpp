/*
 * Implements the pickups of the track: money that pays on contact and a card that bullets load
 * with soldiers. The card's work is a chain: hits raise the count in its damageable module, a hit
 * on a loaded card or a touch leads to Collect, Collect starts the slide, and the end of the slide
 * starts the release. Each released soldier comes from a pool, is given a physics body and is
 * handed to TrackConveyor, which carries it on. The count lives in the module, not in the card, so
 * a card without a module counts as empty.
 */
#include "interactables/Collectibles/Collectible.h"

#include <algorithm>
#include <string>

#include "core/Pooling/Pooler.h"
#include "core/Utilities/Utilities.h"
#include "data/Local/PlayerData.h"
#include "economy/IncrementalManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StickFigureRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/FillBar.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "game/Bullet.h"
#include "interactables/Collectibles/TrackConveyor.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "runner/Track/TrackFrame.h"
#include "ui/GameScreen.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(Collectible, "Collectible") {}

RS_REGISTER(CollectibleMoney, "CollectibleMoney") {
    b.Field<&CollectibleMoney::m_HopFB>("m_HopFB");
    b.Field<&CollectibleMoney::m_IsStatic>("m_IsStatic");
    b.Field<&CollectibleMoney::m_StaticMoneyValue>("m_StaticMoneyValue");
}

RS_REGISTER(CollectibleSoldierCard, "CollectibleSoldierCard") {
    b.Field<&CollectibleSoldierCard::m_MaxSoldier>("m_MaxSoldier");
    b.Field<&CollectibleSoldierCard::m_ConveyorAnimDuration>("m_ConveyorAnimDuration");
    b.Field<&CollectibleSoldierCard::m_PerSoldierSpawnDelay>("m_PerSoldierSpawnDelay");
    b.Field<&CollectibleSoldierCard::m_FillList>("m_FillList");
    b.Field<&CollectibleSoldierCard::m_InfoText>("m_InfoText");
    b.Field<&CollectibleSoldierCard::m_SoldierPooler>("m_SoldierPooler");
    b.Field<&CollectibleSoldierCard::m_FullFeedbacks>("m_FullFeedbacks");
}

// --- collectible and money ---------------------------------------------------------------------

void Collectible::TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) {
    // The base handles the hit before the bullet is deactivated, so it still works with a live
    // bullet.
    Interactable::TakeDamage(bullet, hitPoint);
    if (bullet) bullet->Deactive();
}

// Each link of the lookup may be missing. Without player data the row of level index 0 is used;
// without the manager, the property or the row the amount is 0.
float CollectibleMoney::Amount() const {
    if (m_IsStatic) return m_StaticMoneyValue;
    const IncrementalIdle::IncrementalManager* upgrades = IncrementalIdle::IncrementalManager::Instance();
    const IncrementalIdle::IncrementalProperty* money = upgrades ? upgrades->GetProperty("Money") : nullptr;
    const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    const IncrementalIdle::IncrementalValue* row = money ? money->GetValue(player ? player->m_Data.m_CurrentLevelIndex : 0) : nullptr;
    return row ? row->m_Value : 0.f;
}

void CollectibleMoney::OnInteraction(engine::Collider& other) {
    Collectible::OnInteraction(other);
    // The payment goes through the game screen, so without a screen instance touching the coin
    // pays nothing here.
    if (UI::GameScreen* screen = UI::GameScreen::Instance()) screen->CreateMoneyIncome(Amount(), &GetTransform());
}

void CollectibleMoney::TakeDamage(Bullet* bullet, const engine::vec3& /*hitPoint*/) {
    if (bullet) bullet->Deactive();  // coins absorb bullets and take no damage
}

// --- soldier card ----------------------------------------------------------------------------------

void CollectibleSoldierCard::Start() {
    UpdateElements();
    Customize();
}

int CollectibleSoldierCard::Count() const {
    const Game::ModuleDamageable* module = m_ModuleDamageable.Get();
    return module ? module->m_DamageCount : 0;
}

void CollectibleSoldierCard::UpdateElements() {
    const int count = Count();
    // With 3 soldiers of 5 the text reads "3/5" and the bars stand at 0.6. The casts avoid an
    // integer division, which would give 0 until the card is full, and the clamp holds a count
    // above the maximum at 1.
    if (engine::TextLabel* info = m_InfoText.Get()) info->SetText(std::to_string(count) + "/" + std::to_string(m_MaxSoldier));
    // A card that holds nobody (m_MaxSoldier 0) is full from the start.
    Fill(m_MaxSoldier > 0 ? std::clamp(static_cast<float>(count) / static_cast<float>(m_MaxSoldier), 0.f, 1.f) : 1.f);
}

void CollectibleSoldierCard::Customize() {
    m_isFull = false;
    // The module's count has to be cleared along with the flag, because TakeDamage decides from
    // the count whether the card is loaded.
    if (Game::ModuleDamageable* module = m_ModuleDamageable.Get()) module->m_DamageCount = 0;
    Fill(0);
}

void CollectibleSoldierCard::Fill(float fillAmount) {
    for (const engine::Ref<engine::FillBar>& bar : m_FillList)
        if (engine::FillBar* b = bar.Get()) b->SetFillAmount(fillAmount);
}

void CollectibleSoldierCard::TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) {
    // Deactivating the bullet first covers both ways out of this method.
    if (bullet) bullet->Deactive();
    // Capacity is tested before the hit is counted. With a maximum of 5, hits one to five each go
    // to the module, and the sixth finds the count at 5 and calls Full without raising it, so no
    // more than 5 soldiers are released.
    if (Count() >= m_MaxSoldier) {
        Full();
        return;
    }
    Interactable::TakeDamage(bullet, hitPoint);
    UpdateElements();
}

void CollectibleSoldierCard::Full() {
    // Lets the completion run once until Customize clears the flag; otherwise another hit on a
    // loaded card would start a second slide and replay the feedback.
    if (m_isFull) return;
    m_isFull = true;
    Collect();
    if (engine::FeedbackPlayer* fb = m_FullFeedbacks.Get()) fb->Play();
}

void CollectibleSoldierCard::OnInteraction(engine::Collider& other) {
    Interactable::OnInteraction(other);
    Collect();
}

void CollectibleSoldierCard::Collect() {
    ToggleColliders(false);
    if (Count() > 0) StartRoutine(ConveyorRoutine());
}

// Works in track coordinates, so "ahead" follows a curved road. Distance and height are added to
// the card's own, while the offset is set outright: a card at distance 40, offset 2 and height 1
// goes to distance 55, offset -7.25 and height 3.
engine::vec3 CollectibleSoldierCard::ConveyorPoint(const engine::vec3& from) const {
    const TrackFrame track = TrackFrame::OfLevel();
    TrackPoint p = track.ToTrack(from);
    p.distance += 15;
    p.offset = -7.25f;
    p.height += 2;
    return track.ToWorld(p);
}

engine::Routine CollectibleSoldierCard::ConveyorRoutine() {
    // Both ends are taken once, before the card moves. Working the target out again during the
    // slide would push it 15 further ahead each time.
    const engine::vec3 start = GetTransform().GetPosition();
    const engine::vec3 end = ConveyorPoint(start);
    // Counted in physics steps, and the last position written is the one before the final
    // step: with 0.3 s and steps of 0.02 s the card stops at 0.28 / 0.3 of the way.
    // (Step lengths summed in floats fall a hair short of the duration; the slack keeps the
    // count of steps what it is meant to be.)
    const float duration = m_ConveyorAnimDuration - 1e-4f;
    // Progress is divided by the full duration, not by the shortened one. With a duration of 0 or
    // less the loop is skipped, so nothing is divided by zero and the soldiers are released where
    // the card stands.
    for (float time = 0; time < duration;) {
        GetTransform().SetPosition(start + (end - start) * engine::Clamp01(time / m_ConveyorAnimDuration));
        time += engine::Time::FixedDeltaTime();
        // Leaving before the wait starts the release right after the last move instead of one wait
        // later.
        if (time >= duration) break;
        co_await engine::Wait::NextFrame();
    }
    StartRoutine(SoldierRoutine());
}

namespace {

/// What a released soldier keeps: its body (colliders, rigid body, push) and its looks. Its
/// scripts are switched off.
bool IsBodyPart(const engine::Component& c) {
    return c.IsA<engine::Collider>() || c.IsA<engine::MeshRenderer>() || c.IsA<engine::Animator>() || c.IsA<engine::StickFigureRig>() ||
           c.IsA<engine::ConstantForce>() || c.IsA<engine::TextLabel>();
}

}  // namespace

// Releases one soldier per round: with a count of 3 and a delay of 0.1 s they leave at about 0,
// 0.1 and 0.2 s. The count is read again before each round, and a missing pool or one that hands
// out nothing ends the release early.
engine::Routine CollectibleSoldierCard::SoldierRoutine() {
    for (int i = 0; i < Count(); ++i) {
        Managers::Pooler* pool = m_SoldierPooler.Get();
        engine::GameObject* soldier = pool ? pool->GetPooledObject(0) : nullptr;
        if (!soldier) co_return;
        Release(*soldier);
        co_await engine::Wait::Seconds(m_PerSoldierSpawnDelay);
    }
}

// Makes a pooled soldier a loose physics body at the card's place. It must give the same result
// for a new object and a reused one, so settings are written afresh and components are added only
// where absent.
void CollectibleSoldierCard::Release(engine::GameObject& soldier) {
    for (const auto& c : soldier.GetComponents())
        if (auto* b = c ? c->As<engine::Behaviour>() : nullptr; b && !IsBodyPart(*b)) b->SetEnabled(false);
    engine::Transform& t = soldier.GetTransform();
    t.SetPosition(GetTransform().GetPosition());
    t.SetLocalEulerAngles(engine::vec3(0));
    t.SetLocalScale(engine::vec3(5));
    // A soldier the pool hands out again keeps the body it was given before: never a second
    // collider, body or push.
    auto* box = soldier.GetComponent<engine::BoxCollider>();
    if (!box) box = soldier.AddComponent<engine::BoxCollider>();
    // A centre at half the height puts the bottom of the box at the soldier's origin. Under the
    // local scale of 5 the box measures 1.5 by 2.5 by 1.5 in the parent's units.
    box->SetCenter({0, 0.25f, 0});
    box->SetSize({0.3f, 0.5f, 0.3f});
    auto* body = soldier.GetComponent<engine::Rigidbody>();
    if (!body) body = soldier.AddComponent<engine::Rigidbody>();
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    // A reused soldier would otherwise set off with the speed and push left from its last trip.
    body->SetVelocity(engine::vec3(0));
    if (engine::ConstantForce* old = soldier.GetComponent<engine::ConstantForce>()) old->SetForce(engine::vec3(0));
    if (TrackConveyor* belt = TrackConveyor::Instance()) belt->Add(*body);
    engine::Ref<engine::GameObject> ref(&soldier);
    // The push comes 0.35 s after the release. By then the soldier may be gone or inactive again,
    // so both are tested before a force is put on it.
    Core::Utilities::Utilities::DelayedCall(0.35f, [ref] {
        engine::GameObject* s = ref.Get();
        if (!s || !s->IsActiveSelf()) return;
        auto* push = s->GetComponent<engine::ConstantForce>();
        if (!push) push = s->AddComponent<engine::ConstantForce>();
        push->SetEnabled(true);
        push->SetForce({0, 0, 30});  // forward; a belt turns it along the track
    });
}

}  // namespace Vorlek::RunnerGenerator
