#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPoolerBase.h"
#include "engine/serialize/TemplateRef.h"

namespace Vorlek::Plugins::Pool {

/// A pool of copies of one template that grows when every copy is in use (the reward
/// animator's flying coins). A copy is free while it is inactive; the caller activates what it
/// takes and deactivates it to give it back. Poolers on objects of the same name that
/// mutualise their waiting pools share one set of copies.
class ObjectPooler : public engine::ObjectPoolerBase {
    RS_CLASS(ObjectPooler, engine::ObjectPoolerBase)
public:
    engine::TemplateRef TemplateToPool;
    engine::Ref<engine::Transform> m_PoolParent;  // new parent of a shared waiting pool that already existed
    std::int32_t PoolSize = 20;
    bool PoolCanExpand = true;
    std::vector<engine::Ref<engine::GameObject>> _pooledObjects;  // run time, in creation order

    /// Makes the copies up to PoolSize (joining the shared record's copies first). Nothing
    /// without a template.
    void FillObjectPool() override;
    /// The first inactive copy; else a new one when the pool may expand; else null. The copy is
    /// returned inactive.
    engine::GameObject* GetPooledInstance();
    engine::GameObject* GetPooledGameObject() override { return GetPooledInstance(); }
    /// One new inactive copy named "<template>-<n>", registered here and in the shared record.
    /// Without a template: a warning, and null.
    engine::GameObject* AddOneObjectToThePool();
    /// "[SimpleObjectPooler] " and this object's name.
    std::string DetermineObjectPoolName() const override;
    /// The shared pool record.
    engine::SharedObjectPool* m_Pool() const { return GetSharedPool(); }

protected:
    engine::GameObject* MakeWaitingPoolObject(const std::string& name) override;

private:
    bool m_MadeWaitingPool = false;
};

}  // namespace Vorlek::Plugins::Pool
