/*
 * Keeps a list of template copies and hands out the first inactive one. FillObjectPool has the
 * base set up the waiting pool, then either adopts the copies of a pool that already existed or
 * starts from none, and makes the rest. Each new copy is entered in this pooler's list and in the
 * shared record, where a pooler that joins later finds it.
 */
#include "core/Pooling/ObjectPooler.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/serialize/ContentLoader.h"

namespace Vorlek::Plugins::Pool {

RS_REGISTER(ObjectPooler, "ObjectPooler") {
    b.Field<&ObjectPooler::TemplateToPool>("TemplateToPool");
    b.Field<&ObjectPooler::m_PoolParent>("m_PoolParent");
    b.Field<&ObjectPooler::PoolSize>("PoolSize");
    b.Field<&ObjectPooler::PoolCanExpand>("PoolCanExpand");
}

std::string ObjectPooler::DetermineObjectPoolName() const { return "[SimpleObjectPooler] " + GetGameObject().GetName(); }

engine::GameObject* ObjectPooler::MakeWaitingPoolObject(const std::string& name) {
    m_MadeWaitingPool = true;
    return ObjectPoolerBase::MakeWaitingPoolObject(name);
}

void ObjectPooler::FillObjectPool() {
    if (!TemplateToPool) return;
    // Reset before CreateWaitingPool, since MakeWaitingPoolObject only ever sets it; a true left
    // from an earlier fill would make a joined pool look new.
    m_MadeWaitingPool = false;
    CreateWaitingPool();
    _pooledObjects.clear();
    int missing = PoolSize;
    engine::SharedObjectPool* shared = GetSharedPool();
    if (shared && !m_MadeWaitingPool) {
        // Joined a pool another pooler made: take its copies and make only the difference.
        for (const engine::Ref<engine::GameObject>& o : shared->m_PooledObjects)
            if (o) _pooledObjects.push_back(o);
        if (engine::Transform* parent = m_PoolParent.Get()) shared->GetTransform().SetParent(parent);
        // With PoolSize 20 and 15 live copies adopted, 5 are made; with 25 adopted, the count is
        // -5 and the loop below makes none.
        missing -= static_cast<int>(_pooledObjects.size());
    }
    for (; missing > 0; --missing)
        if (!AddOneObjectToThePool()) break;
}

engine::GameObject* ObjectPooler::AddOneObjectToThePool() {
    if (!TemplateToPool) {
        engine::Log::Warning(GetGameObject().GetName() + " : The pooler has no template to pool defined (" + DebugPath() + ")");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(TemplateToPool);
    if (!copy) return nullptr;
    // Inactive is what marks a copy as free, so it must be off before it can be looked up.
    copy->SetActive(false);
    if (m_NestWaitingPool)
        if (engine::GameObject* pool = GetWaitingPool()) copy->GetTransform().SetParent(&pool->GetTransform());
    // The number is the list size before this copy joins, so the first copy of an empty list ends
    // in "-0".
    copy->SetName(TemplateToPool.GetName() + "-" + std::to_string(_pooledObjects.size()));
    _pooledObjects.emplace_back(copy);
    if (engine::SharedObjectPool* shared = GetSharedPool()) shared->m_PooledObjects.emplace_back(copy);
    return copy;
}

engine::GameObject* ObjectPooler::GetPooledInstance() {
    // Nothing is marked as taken here: two calls without activating the copy in between return the
    // same one. Destroyed copies are skipped.
    for (const engine::Ref<engine::GameObject>& o : _pooledObjects)
        if (o && !o->IsActiveInHierarchy()) return o.Get();
    return PoolCanExpand ? AddOneObjectToThePool() : nullptr;
}

}  // namespace Vorlek::Plugins::Pool
