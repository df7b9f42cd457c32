/*
 * Filters contacts and hits, then hands them to three callback lists where the modules listen. A
 * trigger contact must match by layer and tag before it reaches OnInteraction; a hit needs a
 * damageable module in use. m_State only moves forward here, and both the contact and the break
 * test it first, so a broken object takes no contact. Waking and destruction edit a per-world list
 * and then move one stamp shared by all worlds.
 */
#include "interactables/Interactable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "game/Bullet.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "interactables/Modules/ModuleDropHat.h"
#include "interactables/Modules/ModuleMovement.h"

RS_REGISTER(IDamageable, "IDamageable") {}

namespace Vorlek::RunnerGenerator {

RS_REGISTER(Interactable, "Interactable") {
    b.Field<&Interactable::m_InteractionLayers>("m_InteractionLayers");
    b.Field<&Interactable::m_InteractionTags>("m_InteractionTags");
    b.Field<&Interactable::m_SingleInteraction>("m_SingleInteraction");
    b.Field<&Interactable::m_Colliders>("m_Colliders");
    b.Field<&Interactable::m_InteractionFeedback>("m_InteractionFeedback");
    b.Field<&Interactable::m_State>("m_State");
}

namespace {

std::uint64_t g_PopulationStamp = 0;

/// Per world: its woken interactables, in waking order.
struct Woken {
    std::vector<engine::Ref<Interactable>> list;
};

}  // namespace

void Interactable::Awake() {
    GetGameObject().GetWorld().Statics<Woken>().list.emplace_back(this);
    ++g_PopulationStamp;
    OnValidate();
}

void Interactable::OnDestroy() {
    // Dead references go in the same sweep, and the rest keep their waking order.
    std::erase_if(GetGameObject().GetWorld().Statics<Woken>().list, [this](const engine::Ref<Interactable>& r) { return !r || r.Get() == this; });
    ++g_PopulationStamp;
}

// Reads the list of the current world, while Awake and OnDestroy edit that of the object's own
// world.
const std::vector<engine::Ref<Interactable>>& Interactable::GetWoken() { return engine::World::Current().Statics<Woken>().list; }

std::uint64_t Interactable::GetPopulationStamp() { return g_PopulationStamp; }

void Interactable::OnEnable() { FindModules(); }

void Interactable::FindModules() {
    engine::GameObject& go = GetGameObject();
    m_ModuleDropHat = go.GetComponent<Game::ModuleDropHat>();
    m_ModuleMovement = go.GetComponent<Game::ModuleMovement>();
    m_ModuleDamageable = go.GetComponent<Game::ModuleDamageable>();
}

bool Interactable::HasUsableDamageModule() const {
    const Game::ModuleDamageable* module = m_ModuleDamageable.Get();
    return module && module->m_UseModule;
}

void Interactable::OnTriggerEnter(engine::Collider& other) {
    if (IsValidInteraction(other)) OnInteraction(other);
}

bool Interactable::IsValidInteraction(const engine::Collider& other) const {
    const engine::GameObject& go = other.GetGameObject();
    if (!m_InteractionLayers.Contains(go.GetLayer())) return false;
    return std::find(m_InteractionTags.begin(), m_InteractionTags.end(), go.GetTag()) != m_InteractionTags.end();
}

void Interactable::OnInteraction(engine::Collider& /*other*/) {
    if (m_State != State::None) return;
    // Set before the feedback and the callbacks, so a listener that leads back here is turned
    // away.
    m_State = State::Interacted;
    if (engine::FeedbackPlayer* fb = m_InteractionFeedback.Get()) fb->Play();
    // When m_SingleInteraction is false the colliders stay on, but the state still blocks a second
    // contact.
    if (m_SingleInteraction) ToggleColliders(false);
    OnInteractionAction.Invoke();
}

void Interactable::ToggleColliders(bool value) {
    for (const engine::Ref<engine::Collider>& c : m_Colliders)
        if (c) c->SetEnabled(value);
}

void Interactable::TakeDamage(float /*damageAmount*/) {
    if (!HasUsableDamageModule()) return;
    OnDamageAction.Invoke();
}

void Interactable::TakeDamage(Bullet* bullet, const engine::vec3& /*hitPoint*/) {
    if (!HasUsableDamageModule()) return;
    // A listener may break the object during this call; the bullet goes back on that last hit too.
    OnDamageAction.Invoke();
    if (bullet) bullet->Deactive();
}

void Interactable::Break() {
    if (m_State == State::Broken) return;
    // Marked first: ModuleDamageable reads this state and refuses damage or a second break coming
    // from the listeners below.
    m_State = State::Broken;
    ToggleColliders(false);
    OnBreakAction.Invoke();
}

}  // namespace Vorlek::RunnerGenerator
