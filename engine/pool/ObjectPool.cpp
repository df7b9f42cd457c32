/*
 * Keeps deactivated instances in lists keyed by template name and hands them out again, building a
 * new one when none is usable. A PooledObject marker put on at creation carries the key and the
 * original local rotation and scale, so Recycle can find the list and a later spawn can undo
 * changes. The object's own active flag doubles as its state: inactive means waiting. Timed
 * recycles sit in the same per-world registry and run at the start of a frame.
 */
#include "engine/pool/ObjectPool.h"

#include <algorithm>
#include <limits>
#include <map>

#include "engine/core/Check.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serialize/ContentLoader.h"

namespace engine {

RS_REGISTER(PooledObject, "PooledObject") {}

RS_REGISTER(PoolPrewarmEntry, "PoolPrewarmEntry") {
    b.Field<&PoolPrewarmEntry::m_Template>("m_Template");
    b.Field<&PoolPrewarmEntry::m_Count>("m_Count");
}

RS_REGISTER(ObjectPoolPrewarm, "ObjectPoolPrewarm") {
    b.Field<&ObjectPoolPrewarm::m_Pools>("m_Pools");
    b.Field<&ObjectPoolPrewarm::m_PerFrame>("m_PerFrame");
}

namespace {

/// A timed recycle: the object, which of its spawns it was set for, and when it is due.
struct RecycleTimer {
    Ref<GameObject> object;
    // Copy of the marker's spawnCount when the timer was set: one set during spawn 3 does nothing
    // once the object is in play as spawn 4.
    std::uint32_t spawn = 0;
    double due = 0;
    std::uint64_t setOnFrame = 0;
};

/// The waiting instances of every template and the timed recycles, per world.
struct PoolRegistry {
    std::map<std::string, std::vector<Ref<GameObject>>, std::less<>> waiting;
    std::vector<RecycleTimer> timers;  // keeps its storage: setting a timer allocates nothing
};

PoolRegistry& Registry() { return World::Current().Statics<PoolRegistry>(); }

/// Runs the due timed recycles at the start of each frame (the world makes it on the first timer).
class PoolTimers final : public EngineSystem {
public:
    void BeginFrame() override {
        World& world = World::Current();
        const TimeState& time = world.GetTime();
        std::vector<RecycleTimer>& timers = Registry().timers;
        // By index: a recycled object's hooks may set timers of their own (not due this frame).
        bool anyDone = false;
        for (std::size_t i = 0, n = timers.size(); i < n; ++i) {
            RecycleTimer& timer = timers[i];
            // A timer set in frame 10 with zero seconds is already due, but waits until frameCount
            // is 11.
            if (timer.setOnFrame >= time.frameCount || timer.due > time.time) continue;
            GameObject* go = timer.object.Get();
            // Copied out, and the entry cleared, before Recycle runs: a hook that sets a timer can
            // make the vector grow and leave this reference dangling.
            const std::uint32_t spawn = timer.spawn;
            timer.object = nullptr;
            anyDone = true;
            const auto* marker = go ? go->GetComponent<PooledObject>() : nullptr;
            if (marker && marker->spawnCount == spawn) ObjectPool::Recycle(go);
        }
        if (anyDone) std::erase_if(timers, [](const RecycleTimer& t) { return !t.object; });
    }
};

/// The next waiting instance that still exists and was not taken back into play some other way.
GameObject* TakeWaiting(std::vector<Ref<GameObject>>& waiting) {
    // Takes from the back, so the latest one recycled goes first; entries that fail the test are
    // dropped from the list.
    while (!waiting.empty()) {
        GameObject* go = waiting.back().Get();
        waiting.pop_back();
        if (go && !go->IsBeingDestroyed() && !go->IsActiveSelf()) return go;
    }
    return nullptr;
}

GameObject* MakeInstance(const TemplateRef& templ, Transform* parent) {
    GameObject* go = Instantiate(templ, parent);
    if (!go) return nullptr;
    auto* marker = go->AddComponent<PooledObject>();
    marker->templateName = templ.GetName();
    marker->templateRotation = go->GetTransform().GetLocalRotation();
    marker->templateScale = go->GetTransform().GetLocalScale();
    return go;
}

GameObject* SpawnImpl(const TemplateRef& templ, const vec3& position, const quat* rotation, Transform* parent) {
    if (!RS_CHECK(templ.IsSet(), "ObjectPool: spawn without a template")) return nullptr;
    GameObject* go = TakeWaiting(Registry().waiting[templ.GetName()]);
    if (go) {
        auto* marker = go->GetComponent<PooledObject>();
        Transform& t = go->GetTransform();
        t.SetParent(parent, false);
        // The last use may have changed these, so they return to the template's values; position
        // is set below for reused and new instances alike.
        t.SetLocalScale(marker->templateScale);
        t.SetLocalRotation(marker->templateRotation);
    } else {
        go = MakeInstance(templ, parent);
        if (!go) return nullptr;
    }
    // Counted before activation, so a RecycleAfter called from a hook during SetActive records
    // this spawn and not the previous one.
    ++go->GetComponent<PooledObject>()->spawnCount;
    Transform& t = go->GetTransform();
    t.SetPosition(position);
    if (rotation) t.SetRotation(*rotation);
    go->SetActive(true);
    return go;
}

}  // namespace

GameObject* ObjectPool::Spawn(const TemplateRef& templ, const vec3& position, Transform* parent) {
    return SpawnImpl(templ, position, nullptr, parent);
}

GameObject* ObjectPool::Spawn(const TemplateRef& templ, const vec3& position, const quat& rotation, Transform* parent) {
    return SpawnImpl(templ, position, &rotation, parent);
}

void ObjectPool::Recycle(GameObject* object) {
    if (!object || !object->IsAlive() || object->IsBeingDestroyed()) return;
    auto* marker = object->GetComponent<PooledObject>();
    if (!marker) {
        Log::Warning("ObjectPool: " + object->GetPath() + " was not spawned by the pool; it is destroyed instead");
        Destroy(object);
        return;
    }
    if (!object->IsActiveSelf()) return;  // already waiting
    object->SetActive(false);
    object->GetTransform().SetParent(nullptr, true);
    // Listed only after deactivation, so a Spawn made from a hook during SetActive(false) cannot
    // take this object halfway through.
    Registry().waiting[marker->templateName].push_back(Ref<GameObject>(object));
}

void ObjectPool::RecycleAfter(GameObject* object, float seconds) {
    if (!object || !object->IsAlive() || object->IsBeingDestroyed()) return;
    const auto* marker = object->GetComponent<PooledObject>();
    if (!marker) {
        Log::Warning("ObjectPool: " + object->GetPath() + " was not spawned by the pool; it is destroyed when its time is up");
        object->GetWorld().Destroy(object, std::max(0.f, seconds));
        return;
    }
    World& world = object->GetWorld();
    // Called for its effect: this system is what works through the timer list, so it has to exist.
    world.GetSystem<PoolTimers>();
    const TimeState& time = world.GetTime();
    Registry().timers.push_back({Ref<GameObject>(object), marker->spawnCount, time.time + std::max(0.f, seconds), time.frameCount});
}

void ObjectPool::Prewarm(const TemplateRef& templ, int count, Transform* parent) {
    if (!templ.IsSet()) return;
    // Counts what already waits: asking for 5 with 3 waiting makes 2. The first failed build ends
    // the loop.
    for (int have = CountWaiting(templ); have < count; ++have) {
        GameObject* go = MakeInstance(templ, parent);
        if (!go) return;
        go->SetActive(false);
        if (parent) go->GetTransform().SetParent(nullptr, true);  // at the root of the parent's scene
        Registry().waiting[templ.GetName()].push_back(Ref<GameObject>(go));
    }
}

bool ObjectPool::IsPooled(const GameObject& object) { return object.GetComponent<PooledObject>() != nullptr; }

// Prunes while it counts, dropping destroyed and reactivated entries from the list. Uses find, so
// asking about an unknown template adds no empty list.
int ObjectPool::CountWaiting(const TemplateRef& templ) {
    auto& reg = Registry().waiting;
    auto it = reg.find(templ.GetName());
    if (it == reg.end()) return 0;
    std::erase_if(it->second, [](const Ref<GameObject>& r) { return !r || r->IsActiveSelf(); });
    return static_cast<int>(it->second.size());
}

void ObjectPoolPrewarm::Awake() {
    if (m_PerFrame <= 0) {
        for (const PoolPrewarmEntry& e : m_Pools) ObjectPool::Prewarm(e.m_Template, e.m_Count, &GetTransform());
        return;
    }
    // The shortfall is fixed here: a count of 10 with 4 waiting leaves 6 to make, whatever is
    // spawned or recycled later.
    m_Left.clear();
    for (const PoolPrewarmEntry& e : m_Pools)
        m_Left.push_back(e.m_Template.IsSet() ? std::max(0, e.m_Count - ObjectPool::CountWaiting(e.m_Template)) : 0);
}

int ObjectPoolPrewarm::MakeUpTo(int budget) {
    for (std::size_t i = 0; i < m_Left.size() && i < m_Pools.size() && budget > 0; ++i) {
        const TemplateRef& templ = m_Pools[i].m_Template;
        for (; m_Left[i] > 0 && budget > 0; --m_Left[i], --budget) {
            const int waiting = ObjectPool::CountWaiting(templ);
            ObjectPool::Prewarm(templ, waiting + 1, &GetTransform());
            // An unchanged count means the build failed; setting 1 lets the loop's own decrement
            // reach 0 and move on to the next entry.
            if (ObjectPool::CountWaiting(templ) == waiting) m_Left[i] = 1;  // it cannot be made: the last try
        }
    }
    return budget;
}

// Budget left over is the sign that nothing remains. With 3 a frame and 6 to make, two Updates use
// their whole budget, and the third makes nothing, gets 3 back and disables the component.
void ObjectPoolPrewarm::Update() {
    // All made (or everything made in Awake): no more Updates.
    if (m_PerFrame <= 0 || MakeUpTo(m_PerFrame) > 0) SetEnabled(false);
}

void ObjectPoolPrewarm::FinishNow() {
    MakeUpTo(std::numeric_limits<int>::max());
    SetEnabled(false);
}

}  // namespace engine
