#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TemplateRef.h"

namespace Vorlek::Managers {

/// Several fixed pools of template copies, handed out in turn (bullets, soldiers). The copies
/// are made when the pooler wakes, inactive, under the level's pool container.
///
/// A pool is a ring: GetPooledObject hands out the copy handed out longest ago, activated. A
/// copy that is still active (still in use) is never handed out again: the ring skips to the
/// next free copy, and when every copy is in use the pool grows by one (with a warning, once
/// per pool), so a bullet in flight is never yanked back to the gun.
class Pooler : public engine::Behaviour {
    RS_CLASS(Pooler, engine::Behaviour)
public:
    struct Pool {
        RS_RECORD(Pool)
    public:
        std::vector<engine::Ref<engine::GameObject>> m_PooledObjects;  // run time: the ring, from m_Next on
        std::size_t m_Next = 0;  // run time: the copy handed out longest ago (a cursor: turning a deque allocates)
        engine::TemplateRef m_ObjectPrefab;
        std::int32_t m_PoolSize = 0;
        bool m_GrowthReported = false;  // run time
    };

    /// Makes every pool's copies.
    void Awake() override;

    /// A free copy of pool `index`, made active; null when the index names no pool (a negative
    /// one is a caller error and logged) or the pool holds no copies at all.
    engine::GameObject* GetPooledObject(int index);

    int GetPoolCount() const { return static_cast<int>(m_Pools.size()); }
    const Pool* GetPool(int index) const;
    /// The authored pools (editor data); run-time queues are filled by Awake.
    std::vector<Pool>& Pools() { return m_Pools; }

private:
    engine::GameObject* MakeCopy(Pool& pool);
    /// Copies destroyed by someone else leave the ring; the cursor keeps its place.
    static void DropDestroyed(Pool& pool);
    engine::Transform* Container() const;

    std::vector<Pool> m_Pools;
};

}  // namespace Vorlek::Managers
