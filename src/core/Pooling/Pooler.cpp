#include "core/Pooling/Pooler.h"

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
    pool.m_PooledObjects.emplace_back(copy);
    return copy;
}

void Pooler::Awake() {
    if (!Container()) Core::Logger::LogWarning("Pooler", DebugPath() + ": the level has no pool container; pooled objects go to the scene root");
    for (Pool& pool : m_Pools) {
        pool.m_PooledObjects.clear();
        pool.m_GrowthReported = false;
        if (!pool.m_ObjectPrefab) continue;
        for (int i = 0; i < pool.m_PoolSize; ++i)
            if (!MakeCopy(pool)) break;  // a broken template is reported once by the loader
    }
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
    std::deque<engine::Ref<engine::GameObject>>& ring = pool.m_PooledObjects;
    std::erase_if(ring, [](const engine::Ref<engine::GameObject>& o) { return !o; });  // destroyed by someone else
    if (ring.empty()) return nullptr;  // an empty pool has nothing to hand out (and nothing to grow from)
    // The ring order stays: in-use copies move to the back as if handed out, so the next call
    // again starts from the copy handed out longest ago.
    engine::GameObject* chosen = nullptr;
    for (std::size_t tries = ring.size(); tries > 0 && !chosen; --tries) {
        engine::Ref<engine::GameObject> head = ring.front();
        ring.pop_front();
        ring.push_back(head);
        if (!head->IsActiveSelf()) chosen = head.Get();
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
