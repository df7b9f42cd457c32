#include "engine/pool/ObjectPoolerBase.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace engine {

RS_REGISTER(SharedObjectPool, "SharedObjectPool") {}

RS_REGISTER(ObjectPoolerBase, "ObjectPoolerBase") {
    b.Field<&ObjectPoolerBase::m_MutualizeWaitingPools>("m_MutualizeWaitingPools");
    b.Field<&ObjectPoolerBase::m_NestWaitingPool>("m_NestWaitingPool");
}

namespace {
/// The first live waiting pool made under each name, per world: what a mutualising pooler joins.
struct WaitingPoolNames {
    std::map<std::string, Ref<SharedObjectPool>, std::less<>> byName;
};
}  // namespace

std::string ObjectPoolerBase::DetermineObjectPoolName() const { return "[ObjectPooler] " + GetGameObject().GetName(); }

void ObjectPoolerBase::CreateWaitingPool() {
    if (m_Pool) return;
    const std::string name = DetermineObjectPoolName();
    auto& names = World::Current().Statics<WaitingPoolNames>().byName;
    Ref<SharedObjectPool>& known = names[name];
    if (m_MutualizeWaitingPools && known) {
        m_Pool = known;
        m_WaitingPool = &known->GetGameObject();
        return;
    }
    GameObject* go = MakeWaitingPoolObject(name);
    auto* pool = go->GetComponent<SharedObjectPool>();
    if (!pool) pool = go->AddComponent<SharedObjectPool>();
    pool->m_PoolName = name;
    m_WaitingPool = go;
    m_Pool = pool;
    if (!known) known = pool;
}

GameObject* ObjectPoolerBase::MakeWaitingPoolObject(const std::string& name) { return GameObject::Create(name); }

void ObjectPoolerBase::DestroyObjectPool() {
    // At once, so a pool made again under the same name right after does not find this one.
    if (GameObject* go = m_WaitingPool.Get()) DestroyNow(go);
    m_WaitingPool = nullptr;
    m_Pool = nullptr;
}

}  // namespace engine
