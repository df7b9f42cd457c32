#pragma once
// The object pool: spawn objects from templates and recycle them instead of destroying them, so
// things made again and again (attack waves, effects) are created once and reused.
//
//     GameObject* wave = ObjectPool::Spawn(m_WaveAttack, transform.GetPosition());
//     ...
//     ObjectPool::Recycle(wave);   // deactivated, kept for the next Spawn of that template
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/serialize/TemplateRef.h"

namespace engine {

class GameObject;
class Transform;

class ObjectPool {
public:
    /// An active instance of `templ` at a world position with the template's own rotation and
    /// scale: a recycled one when the pool has one, otherwise a new one. Null (logged) when the
    /// template cannot be built.
    static GameObject* Spawn(const TemplateRef& templ, const vec3& position, Transform* parent = nullptr);
    /// As above, turned to a world rotation.
    static GameObject* Spawn(const TemplateRef& templ, const vec3& position, const quat& rotation, Transform* parent = nullptr);
    /// Takes a spawned object out of play: deactivated, moved to the root of its scene (so the
    /// end of a temporary parent does not take it along) and kept for reuse. Recycling it twice
    /// keeps it once. An object that did not come from the pool is destroyed, with a warning.
    static void Recycle(GameObject* object);
    /// Recycles a spawned object `seconds` of scaled time from now (at the start of the first
    /// frame after they have passed, never this one), unless it was recycled, destroyed or
    /// spawned again meanwhile. The pool keeps the timer: once it has held as many at a time,
    /// a call allocates nothing (effects are timed out like this many times a second).
    static void RecycleAfter(GameObject* object, float seconds);
    /// Makes inactive instances until the pool holds `count` waiting ones. They are made in the
    /// scene of `parent` (else the active scene) and left at its root, so they go with that scene.
    static void Prewarm(const TemplateRef& templ, int count, Transform* parent = nullptr);
    /// Whether an object was made by the pool.
    static bool IsPooled(const GameObject& object);
    /// Waiting (recycled or prewarmed) instances of a template that still exist.
    static int CountWaiting(const TemplateRef& templ);
};

/// Marks an instance made by the pool: which template it is and the pose to spawn it with.
class PooledObject final : public Behaviour {
    RS_CLASS(PooledObject, Behaviour)
public:
    const std::string& GetTemplateName() const { return templateName; }

    // Set by the pool when it makes the instance.
    std::string templateName;
    quat templateRotation = kIdentityRotation;
    vec3 templateScale{1};
    std::uint32_t spawnCount = 0;  // spawns so far: a timer set for an earlier one leaves this one be
};

/// One template to prewarm.
struct PoolPrewarmEntry {
    RS_RECORD(PoolPrewarmEntry)
public:
    TemplateRef m_Template;
    int m_Count = 0;
};

/// Fills the pool for some templates when the scene loads, so spawning them later creates nothing.
/// The copies belong to this component's scene (a level loaded beside others keeps its own).
class ObjectPoolPrewarm final : public Behaviour {
    RS_CLASS(ObjectPoolPrewarm, Behaviour)
public:
    std::vector<PoolPrewarmEntry> m_Pools;
    /// Copies made a frame, from the first Update on (0: all of them in Awake). A level that
    /// makes a hundred copies keeps its load short this way and fills its pools while the
    /// player looks at the tap-to-play screen.
    int m_PerFrame = 0;
    void Awake() override;
    void Update() override;
    /// Makes every copy still to make at once and stops (a level that must be ready now).
    void FinishNow();

private:
    /// Makes up to `budget` of the copies still to make; returns what is left of the budget.
    int MakeUpTo(int budget);

    std::vector<int> m_Left;  // copies still to make, per entry
};

}  // namespace engine
