#include "core/Pooling/Pooler.h"

#include <algorithm>
#include <string>

#include "core/Logger.h"
#include "core/Managers/LevelManager.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/serialize/ContentLoader.h"

namespace Vorlek::Managers {

RS_REGISTER(Pooler::Pool, "Pooler.Pool") {
    b.Field<&Pooler::Pool::m_ObjectPrefab>("m_ObjectPrefab");
    b.Field<&Pooler::Pool::m_PoolSize>("m_PoolSize");
}

RS_REGISTER(Pooler, "Pooler") { b.Field<&Pooler::m_Pools>("m_Pools"); }

engine::Transform* Pooler::Container() const {
    LevelManager* level = LevelManager::Instance();
    return level ? level->m_PoolObjectsContainer.Get() : nullptr;
}

engine::GameObject* Pooler::MakeCopy(Pool& pool) {
    engine::GameObject* copy = engine::Instantiate(pool.m_ObjectPrefab, Container());
    if (!copy) return nullptr;
    copy->SetActive(false);
    // At the back of the ring, just before the next one out, as if handed out now.
    const auto at = static_cast<std::ptrdiff_t>(std::min(pool.m_Next, pool.m_PooledObjects.size()));
    pool.m_PooledObjects.emplace(pool.m_PooledObjects.begin() + at, copy);
    pool.m_Next = static_cast<std::size_t>(at) + 1 == pool.m_PooledObjects.size() ? 0 : static_cast<std::size_t>(at) + 1;
    return copy;
}

void Pooler::Awake() {
    if (!Container()) Core::Logger::LogWarning("Pooler", DebugPath() + ": the level has no pool container; pooled objects go to the scene root");
    for (Pool& pool : m_Pools) {
        pool.m_PooledObjects.clear();
        pool.m_Next = 0;
        pool.m_GrowthReported = false;
        if (!pool.m_ObjectPrefab) continue;
        for (int i = 0; i < pool.m_PoolSize; ++i)
            if (!MakeCopy(pool)) break;  // a broken template is reported once by the loader
    }
}

void Pooler::DropDestroyed(Pool& pool) {
    std::vector<engine::Ref<engine::GameObject>>& ring = pool.m_PooledObjects;
    std::size_t kept = 0, next = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (i == pool.m_Next) next = kept;  // the cursor stays on the same copy, or the one after
        if (ring[i]) ring[kept++] = std::move(ring[i]);
    }
    ring.resize(kept);
    pool.m_Next = next < kept ? next : 0;
}

const Pooler::Pool* Pooler::GetPool(int index) const {
    return index >= 0 && index < GetPoolCount() ? &m_Pools[static_cast<std::size_t>(index)] : nullptr;
}

engine::GameObject* Pooler::GetPooledObject(int index) {
    if (index < 0) {
        Core::Logger::LogError("Pooler", DebugPath() + ": pool index " + std::to_string(index) + " is negative");
        return nullptr;
    }
    if (index >= GetPoolCount()) return nullptr;
    Pool& pool = m_Pools[static_cast<std::size_t>(index)];
    std::vector<engine::Ref<engine::GameObject>>& ring = pool.m_PooledObjects;
    DropDestroyed(pool);
    if (ring.empty()) return nullptr;  // an empty pool has nothing to hand out (and nothing to grow from)
    // The ring order stays: in-use copies count as handed out (the cursor passes them), so the
    // next call again starts from the copy handed out longest ago.
    engine::GameObject* chosen = nullptr;
    for (std::size_t tries = ring.size(); tries > 0 && !chosen; --tries) {
        engine::GameObject* head = ring[pool.m_Next].Get();
        pool.m_Next = pool.m_Next + 1 == ring.size() ? 0 : pool.m_Next + 1;
        if (!head->IsActiveSelf()) chosen = head;
    }
    if (!chosen) {
        chosen = MakeCopy(pool);
        if (!chosen) return nullptr;
        if (!pool.m_GrowthReported) {
            pool.m_GrowthReported = true;
            Core::Logger::LogWarning("Pooler", DebugPath() + ": every object of pool " + std::to_string(index) + " (" + pool.m_ObjectPrefab.GetName() +
                                                   ") is in use; the pool grows beyond " + std::to_string(pool.m_PoolSize));
        }
    }
    chosen->SetActive(true);
    return chosen;
}

}  // namespace Vorlek::Managers
