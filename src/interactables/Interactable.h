#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "interactables/IDamageable.h"

namespace engine {
class Collider;
class FeedbackPlayer;
}  // namespace engine
namespace Vorlek::Game {
class ModuleDamageable;
class ModuleDropHat;
class ModuleMovement;
}  // namespace Vorlek::Game

namespace Vorlek::RunnerGenerator {

/// Everything on the track that the runner's body or the army's bullets can touch: gates,
/// obstacles, collectibles, pads, the finish, the stickmen. The base decides when a contact
/// counts (the other collider's layer and tag), runs the contact once, takes damage and breaks.
/// Health, hat drops and movement are modules on the same object, which hook into the three
/// callback lists.
///
/// Damage contract: a bullet calls TakeDamage(bullet, hitPoint) on the IDamageable of what it
/// hit; melee sources call TakeDamage(amount). Health lives only in the damageable module; an
/// interactable without a usable one never breaks through damage. Breaking always goes through
/// Break(), which happens once.
class Interactable : public IDamageable {
    RS_CLASS(Interactable, IDamageable)
public:
    enum class State : std::int32_t { None = 0, Interacted = 1, Broken = 2 };

    Core::Callback<> OnInteractionAction;
    Core::Callback<> OnDamageAction;
    Core::Callback<> OnBreakAction;
    engine::LayerMask m_InteractionLayers;
    std::vector<std::string> m_InteractionTags;
    bool m_SingleInteraction = true;
    std::vector<engine::Ref<engine::Collider>> m_Colliders;
    engine::Ref<engine::FeedbackPlayer> m_InteractionFeedback;
    State m_State = State::None;
    engine::Ref<Game::ModuleDropHat> m_ModuleDropHat;        // run time: found when enabled
    engine::Ref<Game::ModuleMovement> m_ModuleMovement;      // run time
    engine::Ref<Game::ModuleDamageable> m_ModuleDamageable;  // run time

    /// The load-time checks of the authored values (OnValidate), then nothing else.
    void Awake() override;
    void OnDestroy() override;
    /// The current world's interactables that have woken (their objects were active at least
    /// once) and are not destroyed, in waking order: a keeper of a list of the track's things
    /// (the bot) reads this instead of walking the world, and only when GetPopulationStamp moved.
    static const std::vector<engine::Ref<Interactable>>& GetWoken();
    /// Grows whenever an interactable wakes or is destroyed, in any world.
    static std::uint64_t GetPopulationStamp();
    /// Finds the modules.
    void OnEnable() override;
    /// Checks of the authored values that an editor would have made, run when the content
    /// loads: a value out of its range is clamped with one warning (FieldRange). Empty here.
    virtual void OnValidate() {}
    /// A collider entering one of the object's trigger volumes: OnInteraction when it counts.
    void OnTriggerEnter(engine::Collider& other) override;

    /// The contact: once (state None -> Interacted), playing the interaction feedback, switching
    /// the own colliders off when single, then the interaction callbacks.
    virtual void OnInteraction(engine::Collider& other);
    /// The other collider's layer is in m_InteractionLayers and its tag is one of
    /// m_InteractionTags (an empty list accepts nothing).
    virtual bool IsValidInteraction(const engine::Collider& other) const;
    virtual void ToggleColliders(bool value);
    /// Melee damage: the damage callbacks when a usable damageable module exists (the module
    /// decides the loss itself).
    virtual void TakeDamage(float damageAmount);
    /// A bullet hit: with a usable damageable module, the damage callbacks and the bullet back
    /// to its pool; without one nothing at all (the subclass decides about the bullet).
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    /// Once: state Broken, own colliders off, the break callbacks.
    virtual void Break();

    /// Each module field = the module of that type on this object itself (or none): a module
    /// on a child belongs to that child's own interactable, so a gate never adopts the module
    /// of a lock standing on it.
    void FindModules();
    /// A damageable module is present and in use.
    bool HasUsableDamageModule() const;
};

}  // namespace Vorlek::RunnerGenerator

RS_ENUM(Vorlek::RunnerGenerator::Interactable::State, None, Interacted, Broken)
