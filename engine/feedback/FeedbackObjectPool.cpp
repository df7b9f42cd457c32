/*
 * Fills a fixed set of inactive template copies and lends out the first one not in use. Each copy
 * is listed twice, in this pool's own list and in the shared pool's, through which pools of the
 * same name can find each other's copies. A copy comes back simply by being deactivated; there is
 * no return call.
 */
#include "engine/feedback/FeedbackObjectPool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/serialize/ContentLoader.h"

namespace engine {

RS_REGISTER(FeedbackObjectPool, "FeedbackObjectPool") {
    b.Field<&FeedbackObjectPool::m_Template>("m_Template");
    b.Field<&FeedbackObjectPool::m_PoolSize>("m_PoolSize");
}

std::string FeedbackObjectPool::DetermineObjectPoolName() const { return GetGameObject().GetName(); }

GameObject* FeedbackObjectPool::MakeWaitingPoolObject(const std::string&) { return &GetGameObject(); }

void FeedbackObjectPool::FillObjectPool() {
    if (!m_Template) return;
    CreateWaitingPool();
    SharedObjectPool* shared = GetSharedPool();
    if (!shared) return;
    // Dead references go first, so that the join below takes over only living copies.
    std::erase_if(shared->m_PooledObjects, [](const Ref<GameObject>& r) { return !r; });
    for (const Ref<GameObject>& r : shared->m_PooledObjects)
        if (std::find(m_Objects.begin(), m_Objects.end(), r) == m_Objects.end()) m_Objects.push_back(r);
    std::erase_if(m_Objects, [](const Ref<GameObject>& r) { return !r; });
    // Tops up only: with a size of 5 and 3 living copies it makes 2, and with 5 or more none.
    for (int n = m_PoolSize - static_cast<int>(m_Objects.size()); n > 0; --n)
        if (!AddOne()) break;
}

// Needs the shared pool to exist, which FillObjectPool checks before calling.
GameObject* FeedbackObjectPool::AddOne() {
    Transform* parent = m_NestWaitingPool && GetWaitingPool() ? &GetWaitingPool()->GetTransform() : nullptr;
    GameObject* go = Instantiate(m_Template, parent);
    if (!go) return nullptr;  // the template's problem is logged
    go->SetActive(false);
    go->SetName(m_Template.GetName() + "-" + std::to_string(m_Objects.size()));
    m_Objects.emplace_back(go);
    GetSharedPool()->m_PooledObjects.emplace_back(go);
    return go;
}

// The copy is not marked as taken: until the caller activates it, the next call returns the same
// one.
GameObject* FeedbackObjectPool::GetPooledGameObject() {
    for (const Ref<GameObject>& r : m_Objects)
        if (r && !r->IsActiveInHierarchy()) return r.Get();
    return nullptr;
}

}  // namespace engine
