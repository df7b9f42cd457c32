#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/pool/ObjectPoolerBase.h"
#include "engine/serialize/TemplateRef.h"

namespace engine {

/// The feedback framework's small pool: a fixed number of copies of a template, made at fill
/// time, handed out while inactive. It never grows: when every copy is active there is none.
/// Its own object is its waiting pool (the copies nest under it unless the nest flag is off);
/// mutualising, it joins the live pool of the same name instead.
/// Steps that spawn effects create it in code:
///
///     auto* pool = poolObject->AddComponent<FeedbackObjectPool>();
///     pool->m_Template = ...; pool->m_PoolSize = 5; pool->FillObjectPool();
class FeedbackObjectPool final : public ObjectPoolerBase {
    RS_CLASS(FeedbackObjectPool, ObjectPoolerBase)
public:
    TemplateRef m_Template;
    int m_PoolSize = 5;

    /// Makes copies up to the pool size (joining a mutualised pool's copies first). Without a
    /// template it does nothing; filling again only makes up what is missing.
    void FillObjectPool() override;
    /// The first copy that is not active in the hierarchy, or null.
    GameObject* GetPooledGameObject() override;
    /// The pool's name is this object's name.
    std::string DetermineObjectPoolName() const override;
    const std::vector<Ref<GameObject>>& GetObjects() const { return m_Objects; }

protected:
    GameObject* MakeWaitingPoolObject(const std::string& name) override;

private:
    GameObject* AddOne();
    std::vector<Ref<GameObject>> m_Objects;
};

}  // namespace engine
