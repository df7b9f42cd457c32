#pragma once
// The base of template poolers that keep their waiting objects under a scene object of their
// own (the waiting pool), with a shared record of those objects by pool name, so poolers of
// the same name can share one set of objects ("mutualise" their waiting pools).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

/// The objects of one waiting pool, on the pool's scene object.
class SharedObjectPool final : public Behaviour {
    RS_CLASS(SharedObjectPool, Behaviour)
public:
    std::vector<Ref<GameObject>> m_PooledObjects;  // run time: every object made for this pool
    /// The pool's name (the name of its scene object when it was made).
    const std::string& GetPoolName() const { return m_PoolName; }

private:
    friend class ObjectPoolerBase;
    std::string m_PoolName;
};

/// A pooler fills its pool when it is created (Awake calls FillObjectPool).
class ObjectPoolerBase : public Behaviour {
    RS_CLASS(ObjectPoolerBase, Behaviour)
public:
    /// Poolers of the same pool name share one waiting pool and its objects.
    bool m_MutualizeWaitingPools = false;
    /// New objects are put under the waiting pool's scene object.
    bool m_NestWaitingPool = true;

    void Awake() override { FillObjectPool(); }

    /// Makes the pool's objects.
    virtual void FillObjectPool() = 0;
    /// A free object of the pool, or null.
    virtual GameObject* GetPooledGameObject() = 0;
    /// The name of the waiting pool: "[ObjectPooler] " and this object's name.
    virtual std::string DetermineObjectPoolName() const;

    /// Makes the waiting pool (a scene object at the root of the active scene, with its shared
    /// record) under DetermineObjectPoolName(); when mutualising, finds the existing live pool
    /// of that name instead. Does nothing when this pooler already has a live pool.
    void CreateWaitingPool();
    /// Destroys the waiting pool's scene object now (with the objects nested under it).
    void DestroyObjectPool();

    GameObject* GetWaitingPool() const { return m_WaitingPool.Get(); }
    /// The shared record of the waiting pool, or null before CreateWaitingPool.
    SharedObjectPool* GetSharedPool() const { return m_Pool.Get(); }

protected:
    /// The scene object that becomes a new waiting pool: by default a new object at the root of
    /// the active scene. A pooler may answer its own object to be its pool.
    virtual GameObject* MakeWaitingPoolObject(const std::string& name);

    Ref<GameObject> m_WaitingPool;
    Ref<SharedObjectPool> m_Pool;
};

}  // namespace engine
