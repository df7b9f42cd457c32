// Overlapping pairs and their callbacks: which colliders touched in a step, how that compares with
// the step before (enter / stay / exit), and the delivery to the behaviours of both sides.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/InvokeHook.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/BulletWorld.h"
#include "engine/physics/internal/ShapeOverlap.h"

namespace engine::physics_internal {

namespace {

/// Solid surfaces closer than this count as touching (contacts are found a little early, so a
/// resting body does not flicker between enter and exit).
constexpr float kContactOffset = 0.01f;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

bool IsEnter(int kind) { return kind == 0 || kind == 3; }
bool IsStay(int kind) { return kind == 1 || kind == 4; }

}  // namespace

ColliderProxy* BulletWorld::ResolveCollider(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    const auto* tag = static_cast<const ProxyTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->kind == ProxyKind::Collider) return const_cast<ColliderProxy*>(static_cast<const ColliderProxy*>(tag));
    const auto& body = static_cast<const BodyProxy&>(*tag);
    const btCompoundShape& compound = *body.compound;
    if (childIndex >= 0 && childIndex < compound.getNumChildShapes())
        return static_cast<ColliderProxy*>(compound.getChildShape(childIndex)->getUserPointer());
    if (compound.getNumChildShapes() == 1) return static_cast<ColliderProxy*>(compound.getChildShape(0)->getUserPointer());
    return nullptr;
}

vec3 BulletWorld::VelocityOf(const ColliderProxy& p) const {
    if (!p.body) return vec3(0);
    return p.body->IsDynamic() ? ToGlm(p.body->preStepVelocity) : ToGlm(p.body->body->getLinearVelocity());
}

bool BulletWorld::WasTouching(std::uint64_t key) const {
    const auto it = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key, [](const ActivePair& p, std::uint64_t k) { return p.key < k; });
    return it != m_Pairs.end() && it->key == key;
}

void BulletWorld::RecordTriggerPair(ColliderProxy& x, ColliderProxy& y) {
    PairRecord& record = m_Found.emplace_back();
    const bool swap = x.id > y.id;
    record.a = swap ? &y : &x;
    record.b = swap ? &x : &y;
    record.key = PairKey(record.a->id, record.b->id);
    record.trigger = true;
}

bool BulletWorld::DecideTriggerPair(const btCollisionObject& o0, const btCollisionObject& o1) {
    const auto* t0 = static_cast<const ProxyTag*>(o0.getUserPointer());
    const auto* t1 = static_cast<const ProxyTag*>(o1.getUserPointer());
    if (!t0 || !t1) return false;
    auto isTrigger = [](const ProxyTag* t) { return t->kind == ProxyKind::Collider && static_cast<const ColliderProxy*>(t)->trigger; };
    if (!isTrigger(t0) && !isTrigger(t1)) return false;
    auto overlap = [this](const ColliderProxy& a, const ColliderProxy& b) {
        return ShapesOverlap({a.desc, ProxyWorldTransform(a)}, {b.desc, ProxyWorldTransform(b)});
    };
    auto& trigger = const_cast<ColliderProxy&>(static_cast<const ColliderProxy&>(isTrigger(t0) ? *t0 : *t1));
    const ProxyTag& other = isTrigger(t0) ? *t1 : *t0;
    if (other.kind == ProxyKind::Collider) {
        auto& c = const_cast<ColliderProxy&>(static_cast<const ColliderProxy&>(other));
        // Two colliders standing still touch exactly as they did at the last step.
        const bool touching = trigger.moved || c.moved ? overlap(trigger, c) : WasTouching(trigger.id < c.id ? PairKey(trigger.id, c.id) : PairKey(c.id, trigger.id));
        if (touching) RecordTriggerPair(trigger, c);
        return true;
    }
    // A trigger over a body meets each of the body's solids its layer reports.
    for (ColliderProxy* solid : static_cast<const BodyProxy&>(other).solids)
        if (ShouldTouch(trigger, *solid) && overlap(trigger, *solid)) RecordTriggerPair(trigger, *solid);
    return true;
}

void BulletWorld::CollectPairs() {
    btDispatcher& dispatcher = *m_World->getDispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        const int count = m.getNumContacts();
        if (count == 0) continue;
        const btManifoldPoint& first = m.getContactPoint(0);
        ColliderProxy* x = ResolveCollider(m.getBody0(), first.m_index0);
        ColliderProxy* y = ResolveCollider(m.getBody1(), first.m_index1);
        if (!x || !y || x == y) continue;
        if (x->trigger || y->trigger) continue;  // decided without Bullet's contacts (DecideTriggerPair)
        const bool trigger = false;
        if (!((x->body && x->body->IsDynamic()) || (y->body && y->body->IsDynamic()))) continue;

        const bool swap = x->id > y->id;
        PairRecord record;
        record.a = swap ? y : x;
        record.b = swap ? x : y;
        record.key = PairKey(record.a->id, record.b->id);
        record.trigger = trigger;
        bool touching = false;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = m.getContactPoint(k);
            if (pt.getDistance() > (trigger ? 0.f : kContactOffset)) continue;
            touching = true;
            if (trigger) break;
            // Bullet's normal points from body 1 towards body 0; ours from b towards a.
            const vec3 normal = ToGlm(pt.m_normalWorldOnB) * (swap ? -1.f : 1.f);
            record.impulseOnA += normal * pt.getAppliedImpulse();
            if (record.contactCount >= 4) continue;
            ContactData& c = record.contacts[static_cast<std::size_t>(record.contactCount++)];
            c.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            c.normal = normal;
            c.separation = pt.getDistance();
        }
        if (touching) m_Found.push_back(record);
    }
    // Sorted by key through an index (the records are large), equal keys in the order found: one
    // pair per collider pair, the rare duplicates merged into the first.
    m_FoundOrder.clear();
    for (std::size_t i = 0; i < m_Found.size(); ++i) m_FoundOrder.emplace_back(m_Found[i].key, static_cast<std::uint32_t>(i));
    std::sort(m_FoundOrder.begin(), m_FoundOrder.end());
    std::size_t unique = 0;
    for (const auto& [key, index] : m_FoundOrder) {
        if (unique > 0 && m_FoundOrder[unique - 1].first == key) {
            PairRecord& into = m_Found[m_FoundOrder[unique - 1].second];
            const PairRecord& from = m_Found[index];
            into.impulseOnA += from.impulseOnA;
            for (int k = 0; k < from.contactCount && into.contactCount < 4; ++k)
                into.contacts[static_cast<std::size_t>(into.contactCount++)] = from.contacts[static_cast<std::size_t>(k)];
            continue;
        }
        m_FoundOrder[unique++] = {key, index};
    }
    m_FoundOrder.resize(unique);

    // Both lists are sorted by key: one walk gives enters, stays and exits in a fixed order.
    m_NextPairs.clear();
    std::size_t i = 0, j = 0;
    while (i < m_FoundOrder.size() || j < m_Pairs.size()) {
        if (j == m_Pairs.size() || (i < m_FoundOrder.size() && m_FoundOrder[i].first < m_Pairs[j].key)) {
            const PairRecord& r = m_Found[m_FoundOrder[i++].second];
            const ActivePair pair{r.key, r.a, r.b, r.trigger};
            QueueEvent(r.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, pair, &r);
            m_NextPairs.push_back(pair);
        } else if (i == m_FoundOrder.size() || m_Pairs[j].key < m_FoundOrder[i].first) {
            const ActivePair& pair = m_Pairs[j++];
            QueueEvent(pair.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, pair, nullptr);
        } else {
            const PairRecord& r = m_Found[m_FoundOrder[i++].second];
            const ActivePair& old = m_Pairs[j++];
            const ActivePair pair{r.key, r.a, r.b, r.trigger};
            if (old.trigger != r.trigger) {  // cannot happen (switching the flag ends the pair); be safe
                QueueEvent(old.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, old, nullptr);
                QueueEvent(r.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, pair, &r);
            } else {
                QueueEvent(r.trigger ? EventKind::TriggerStay : EventKind::CollisionStay, pair, &r);
            }
            m_NextPairs.push_back(pair);
        }
    }
    m_Pairs.swap(m_NextPairs);
}

void BulletWorld::QueueEvent(EventKind kind, const ActivePair& pair, const PairRecord* record) {
    PendingEvent& e = m_Queue.emplace_back();
    e.kind = kind;
    e.key = pair.key;
    e.a = pair.a->owner;
    e.b = pair.b->owner;
    e.rawA = pair.a->owner;
    e.rawB = pair.b->owner;
    auto bodySide = [](const ColliderProxy& p, Ref<Rigidbody>& body, Ref<GameObject>& bodyObject) {
        if (!p.body || !p.body->ref) return;
        body = p.body->owner;
        GameObject& go = p.body->owner->GetGameObject();
        if (&go != &p.owner->GetGameObject()) bodyObject = &go;
    };
    bodySide(*pair.a, e.bodyA, e.bodyObjectA);
    bodySide(*pair.b, e.bodyB, e.bodyObjectB);
    if (!pair.trigger) {
        e.velocityA = VelocityOf(*pair.a);
        e.velocityB = VelocityOf(*pair.b);
    }
    if (record && !pair.trigger) {
        e.contactCount = record->contactCount;
        e.contacts = record->contacts;
        e.impulseOnA = record->impulseOnA;
    }
}

void BulletWorld::EndPairsOf(const ColliderProxy& p) {
    for (std::size_t j = 0; j < m_Pairs.size();) {
        const ActivePair pair = m_Pairs[j];
        if (pair.a != &p && pair.b != &p) {
            ++j;
            continue;
        }
        // An enter not yet delivered is withdrawn with its pair: nobody heard of the overlap.
        bool enterPending = false;
        if (m_Draining)
            for (std::size_t k = m_DrainIndex + 1; k < m_Queue.size(); ++k) {
                PendingEvent& e = m_Queue[k];
                if (e.key != pair.key || e.cancelled) continue;
                const int kind = static_cast<int>(e.kind);
                if (IsEnter(kind)) enterPending = true;
                if (IsEnter(kind) || IsStay(kind)) e.cancelled = true;
            }
        m_Pairs.erase(m_Pairs.begin() + static_cast<std::ptrdiff_t>(j));
        if (!enterPending) QueueEvent(pair.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, pair, nullptr);
    }
}

void BulletWorld::Drain() {
    if (m_Draining) return;  // the delivery already running picks the new events up
    m_Draining = true;
    for (m_DrainIndex = 0; m_DrainIndex < m_Queue.size(); ++m_DrainIndex) {
        if (m_Queue[m_DrainIndex].cancelled || !AnyoneHears(m_Queue[m_DrainIndex])) continue;
        // Taken out of the queue: callbacks may queue more events and grow it.
        const PendingEvent e = std::move(m_Queue[m_DrainIndex]);
        Deliver(e);
    }
    m_Queue.clear();
    m_DrainIndex = 0;
    m_Draining = false;
}

void BulletWorld::Deliver(const PendingEvent& e) {
    const bool exit = e.kind == EventKind::TriggerExit || e.kind == EventKind::CollisionExit;
    // An enter or stay whose collider went away meanwhile is dropped (its exit follows); an exit
    // is delivered even when one side is destroyed: its memory lasts until the end of the frame.
    if (!exit && (!e.a || !e.b)) return;
    const bool trigger = e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerStay || e.kind == EventKind::TriggerExit;
    for (int side = 0; side < 2; ++side) {
        if (trigger) DeliverTrigger(e, side == 0);
        else DeliverCollision(e, side == 0);
    }
}

namespace {

/// Calls `fn` for each active, enabled behaviour of the collider's object and of its body's object
/// whose class overrides the hook (the others would do nothing). Components may be added by the
/// callbacks; the index walk sees them, and destroyed ones are no longer active.
template <class Fn>
void ForEachReceiver(GameObject& own, GameObject* bodyObject, std::uint32_t hook, Fn&& fn) {
    GameObject* targets[2] = {&own, bodyObject};
    for (GameObject* go : targets) {
        if (!go) continue;
        for (std::size_t i = 0; i < go->GetComponents().size(); ++i) {
            Component* c = go->GetComponents()[i].get();
            if (!(c->GetClass().hookMask & hook)) continue;
            auto* b = c->As<Behaviour>();
            if (b && b->IsActiveAndEnabled()) fn(*b);
        }
    }
}

bool HasReceiverClass(const GameObject* go, std::uint32_t hook) {
    if (!go) return false;
    for (const auto& c : go->GetComponents())
        if (c->GetClass().hookMask & hook) return true;
    return false;
}

}  // namespace

std::uint32_t BulletWorld::HookOf(EventKind kind) {
    switch (kind) {
        case EventKind::TriggerEnter: return kHookTriggerEnter;
        case EventKind::TriggerStay: return kHookTriggerStay;
        case EventKind::TriggerExit: return kHookTriggerExit;
        case EventKind::CollisionEnter: return kHookCollisionEnter;
        case EventKind::CollisionStay: return kHookCollisionStay;
        case EventKind::CollisionExit: return kHookCollisionExit;
    }
    return 0;
}

bool BulletWorld::AnyoneHears(const PendingEvent& e) const {
    // Deliver's own rule first: an enter or stay whose collider went away is dropped.
    const bool exit = e.kind == EventKind::TriggerExit || e.kind == EventKind::CollisionExit;
    if (!exit && (!e.a || !e.b)) return false;
    // Most pairs are heard by nobody at most of their steps (no stay listener in the whole game):
    // such an event is skipped before it is even taken out of the queue. Nothing runs for it, so
    // nothing can add a listener meanwhile.
    const std::uint32_t hook = HookOf(e.kind);
    return HasReceiverClass(&e.rawA->GetGameObject(), hook) || HasReceiverClass(e.bodyObjectA.Get(), hook) ||
           HasReceiverClass(&e.rawB->GetGameObject(), hook) || HasReceiverClass(e.bodyObjectB.Get(), hook);
}

void BulletWorld::DeliverTrigger(const PendingEvent& e, bool sideA) {
    Collider& self = *(sideA ? e.rawA : e.rawB);
    Collider& other = *(sideA ? e.rawB : e.rawA);
    GameObject* bodyObject = (sideA ? e.bodyObjectA : e.bodyObjectB).Get();
    const EventKind kind = e.kind;
    ForEachReceiver(self.GetGameObject(), bodyObject, HookOf(kind), [&](Behaviour& b) {
        switch (kind) {
            case EventKind::TriggerEnter: InvokeHook(b, "OnTriggerEnter", [&] { b.OnTriggerEnter(other); }); break;
            case EventKind::TriggerStay: InvokeHook(b, "OnTriggerStay", [&] { b.OnTriggerStay(other); }); break;
            default: InvokeHook(b, "OnTriggerExit", [&] { b.OnTriggerExit(other); }); break;
        }
    });
}

void BulletWorld::DeliverCollision(const PendingEvent& e, bool sideA) {
    Collider& self = *(sideA ? e.rawA : e.rawB);
    Collider& other = *(sideA ? e.rawB : e.rawA);
    GameObject* bodyObject = (sideA ? e.bodyObjectA : e.bodyObjectB).Get();
    Collision collision;
    collision.collider = &other;
    collision.object = &other.GetGameObject();
    collision.rigidbody = (sideA ? e.bodyB : e.bodyA).Get();
    collision.thisCollider = &self;
    collision.relativeVelocity = sideA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    collision.impulse = sideA ? e.impulseOnA : -e.impulseOnA;
    collision.contactCount = e.contactCount;
    for (int k = 0; k < e.contactCount; ++k) {
        const ContactData& c = e.contacts[static_cast<std::size_t>(k)];
        ContactPoint& out = collision.contacts[static_cast<std::size_t>(k)];
        out.point = c.point;
        out.normal = sideA ? c.normal : -c.normal;
        out.separation = c.separation;
        out.thisCollider = &self;
        out.otherCollider = &other;
    }
    const EventKind kind = e.kind;
    ForEachReceiver(self.GetGameObject(), bodyObject, HookOf(kind), [&](Behaviour& b) {
        switch (kind) {
            case EventKind::CollisionEnter: InvokeHook(b, "OnCollisionEnter", [&] { b.OnCollisionEnter(collision); }); break;
            case EventKind::CollisionStay: InvokeHook(b, "OnCollisionStay", [&] { b.OnCollisionStay(collision); }); break;
            default: InvokeHook(b, "OnCollisionExit", [&] { b.OnCollisionExit(collision); }); break;
        }
    });
}

}  // namespace engine::physics_internal
