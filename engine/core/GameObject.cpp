/*
 * Builds scene objects, finds components on them and their relatives, and carries the active state
 * down the transform tree. An object is active in the hierarchy when its own flag is set, it is
 * not being destroyed and its parent is active; a root must be attached instead. SetActive and
 * AddComponent both lead to ActivateComponent, which has the World awake a component before
 * enabling it. Hooks run in the middle of these walks and may change the tree, so state is written
 * before they run and checked again after.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/core/Check.h"
#include "engine/core/Component.h"
#include "engine/core/Register.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

RS_REGISTER(GameObject, "GameObject") {}

// The transform is wired up by hand, since AddComponent refuses that class. The object has no
// scene yet, so nothing is awoken here.
GameObject::GameObject() {
    auto transform = std::make_unique<Transform>();
    transform->m_GameObject = this;
    transform->m_Class = &Transform::StaticClass();
    m_Transform = transform.get();
    // Room for the usual few components at once: templates add theirs one by one.
    m_Components.reserve(4);
    m_Components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return World::Current().CreateObject(std::move(name)); }

World& GameObject::GetWorld() const { return m_Scene->GetWorld(); }

void GameObject::NoteStructureChange() const {
    if (m_Scene) m_Scene->NoteStructureChange();
}

void GameObject::SetLayer(int layer) {
    const int valid = layer < 0 || layer > 31 ? 0 : layer;
    if (valid == m_Layer) return;
    m_Layer = valid;
    GetTransform().ListChange();  // what mirrors the object (its colliders) filters by layer
}


Component* GameObject::AddComponent(const ClassInfo& cls) {
    if (!RS_CHECK(cls.IsA(Component::StaticClass()) && !cls.IsAbstract() && &cls != &Transform::StaticClass(),
                  "cannot add a component of type " + std::string(cls.name) + " to " + GetPath() + " (abstract, not a component, or a second transform)"))
        return nullptr;
    auto* raw = static_cast<Component*>(static_cast<Object*>(cls.toRoot(cls.construct())));
    raw->m_GameObject = this;
    raw->m_Class = &raw->GetClass();
    m_Components.emplace_back(raw);
    NoteStructureChange();
    // On an inactive object the component waits: RefreshActiveInHierarchy awakes it when the
    // object is switched on.
    if (m_ActiveInHierarchy) ActivateComponent(*raw);
    // Its own hooks may have destroyed it during activation, so callers must expect null here too.
    return raw->IsAlive() ? raw : nullptr;
}

Component* GameObject::GetComponent(const ClassInfo& cls) const {
    for (auto& c : m_Components)
        if (IsLiveComponentOf(c.get(), cls)) return c.get();
    return nullptr;
}

Component* GameObject::GetComponentInChildren(const ClassInfo& cls, bool includeInactive) const {
    // An inactive object ends the search of its whole branch. Otherwise the search goes depth
    // first: own components, then one child's branch after another.
    if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
    if (Component* c = GetComponent(cls)) return c;
    for (Transform* child : m_Transform->GetChildren())
        if (Component* c = child->GetGameObject().GetComponentInChildren(cls, includeInactive)) return c;
    return nullptr;
}

void GameObject::GetComponentsInChildren(const ClassInfo& cls, bool includeInactive, std::vector<Component*>& out) const {
    if (!includeInactive && !m_ActiveInHierarchy) return;
    for (auto& c : m_Components)
        if (IsLiveComponentOf(c.get(), cls)) out.push_back(c.get());
    for (Transform* child : m_Transform->GetChildren()) child->GetGameObject().GetComponentsInChildren(cls, includeInactive, out);
}

Component* GameObject::GetComponentInParent(const ClassInfo& cls, bool includeInactive) const {
    for (const Transform* t = m_Transform; t; t = t->GetParent()) {
        const GameObject& go = t->GetGameObject();
        // Skips rather than stops: an object switched off by its own flag can still have active
        // ancestors.
        if (!includeInactive && !go.m_ActiveInHierarchy) continue;
        if (Component* c = go.GetComponent(cls)) return c;
    }
    return nullptr;
}

std::string GameObject::GetPath() const {
    std::string path = GetName();
    for (const Transform* p = m_Transform->GetParent(); p; p = p->GetParent()) path = p->GetGameObject().GetName() + "/" + path;
    return path;
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active || m_Destroying || !IsAlive()) return;
    m_ActiveSelf = active;
    NoteStructureChange();
    RefreshActiveInHierarchy();
}

void GameObject::ActivateComponent(Component& c) {
    World& world = GetWorld();
    if (!c.m_Awoken) world.AwakeComponent(c);
    // Awake may have destroyed the component or switched the object off; going on would enable a
    // behaviour on an inactive object.
    if (!c.IsAlive() || !m_ActiveInHierarchy) return;
    if (auto* b = c.As<Behaviour>()) world.EnableBehaviour(*b);
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = m_Transform->GetParent();
    const bool parentActive = parent ? parent->GetGameObject().m_ActiveInHierarchy : m_Attached;
    const bool active = m_ActiveSelf && !m_Destroying && parentActive;
    // An unchanged state ends the walk here: a child whose own flag is off stays off when its
    // parent is switched on, and its branch is not visited.
    if (active == m_ActiveInHierarchy) return;
    // Set before any hook runs, so that hooks, and the SetActive calls they make, see the new
    // state.
    m_ActiveInHierarchy = active;
    NoteStructureChange();
    World& world = GetWorld();

    // Hooks may change the hierarchy under us: walk indices and snapshots, and stop as soon as
    // a hook has flipped this object back.
    for (std::size_t i = 0; i < m_Components.size(); ++i) {
        Component& c = *m_Components[i];
        if (c.m_Destroyed) continue;
        if (active) {
            ActivateComponent(c);
        } else if (auto* b = c.As<Behaviour>()) {
            world.DisableBehaviour(*b);
            b->StopAllRoutines();
        }
        // A hook that flipped the state has already run a nested refresh over the components and
        // children; going on would apply the stale state on top of it.
        if (m_ActiveInHierarchy != active || !IsAlive()) return;
    }
    // The children as they were (hooks may reparent them), copied to the stack when they are the
    // usual few: pooled bullets and effects switch on and off many times a second.
    constexpr std::size_t kOnStack = 16;
    const std::vector<Transform*>& live = m_Transform->GetChildren();
    std::array<Transform*, kOnStack> onStack;
    std::vector<Transform*> onHeap;
    std::span<Transform* const> children;
    if (live.size() <= kOnStack) {
        std::copy(live.begin(), live.end(), onStack.begin());
        children = std::span<Transform* const>(onStack.data(), live.size());
    } else {
        onHeap = live;
        children = onHeap;
    }
    for (Transform* child : children) {
        // A child that a hook destroyed or moved to another parent no longer takes its state from
        // here.
        if (!child->IsAlive() || child->GetParent() != m_Transform) continue;
        child->GetGameObject().RefreshActiveInHierarchy();
        if (m_ActiveInHierarchy != active || !IsAlive()) return;
    }
}

}  // namespace engine
