/*
 * Checks two kinds of object pool that keep ready-made copies of a template and hand them out
 * again. Pooler holds several pools chosen by index, activates the copy it returns and goes round
 * them as a ring. ObjectPooler holds one pool, returns the copy inactive and may share it with
 * another pooler of the same name. In both, the active flag of a copy marks it as in use, so the
 * tests give copies back by deactivating them. Sizes and templates are set while the pooler's
 * object is inactive, because the pool is filled on waking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Managers/LevelManager.h"
#include "core/Pooling/ObjectPooler.h"
#include "core/Pooling/Pooler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TemplateLibrary.h"
#include "game/runner/RunnerKit.h"

using namespace Vorlek;
using Managers::Pooler;
using Plugins::Pool::ObjectPooler;

namespace {

class PoolerTest : public runnertest::RunnerTestWorld {
protected:
    // The template is registered from text, so no asset file is needed. The level manager must
    // have its container before a Pooler wakes, since the copies are placed under that transform.
    void SetUp() override {
        RunnerTestWorld::SetUp();
        World().GetTemplates().RegisterTemplateText("Shot", R"({"name": "Shot"})");
        container = MakeObject("PoolObjects");
        auto* level = MakeObject("LevelManager")->AddComponent<Managers::LevelManager>();
        level->m_PoolObjectsContainer = &container->GetTransform();
    }
    /// A pooler with pools of the given sizes, all of the "Shot" template.
    Pooler* MakePooler(std::vector<int> sizes) {
        engine::GameObject* go = MakeObject("Pooler");
        // Adding a component to an active object wakes it at once, which would be before the pools
        // below are filled in. The object therefore sleeps until the list is complete.
        go->SetActive(false);
        auto* pooler = go->AddComponent<Pooler>();
        for (int size : sizes) {
            Pooler::Pool pool;
            pool.m_ObjectPrefab = engine::TemplateRef("Shot");
            pool.m_PoolSize = size;
            pooler->Pools().push_back(pool);
        }
        go->SetActive(true);
        return pooler;
    }
    // Parent of the copies made by Pooler. Its child count tells how many exist over all pools,
    // which is how the tests see a pool grow.
    engine::GameObject* container = nullptr;
};

}  // namespace

TEST_F(PoolerTest, ThePoolIsARingOfInactiveCopiesUnderThePoolContainer) {
    Pooler* pooler = MakePooler({3, 1});
    // Both pools are filled on waking and share the container: 3 + 1 = 4.
    EXPECT_EQ(container->GetTransform().GetChildCount(), 4u);
    for (engine::Transform* child : container->GetTransform().GetChildren()) EXPECT_FALSE(child->GetGameObject().IsActiveSelf());
    std::vector<engine::GameObject*> handed;
    // Four requests to a pool of three: the fourth has to come round to the first copy, which is
    // free again by then.
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* o = pooler->GetPooledObject(0);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->IsActiveSelf());
        handed.push_back(o);
        o->SetActive(false);  // back to the pool (what Bullet::Deactive does)
    }
    EXPECT_NE(handed[0], handed[1]);
    EXPECT_NE(handed[1], handed[2]);
    EXPECT_EQ(handed[3], handed[0]) << "A, B, C, A";
    // The valid indexes are 0 and 1 here, so 2 is the first one past the end.
    EXPECT_EQ(pooler->GetPooledObject(2), nullptr) << "beyond the pools";
}

TEST_F(PoolerTest, ACopyStillInUseIsNeverHandedOutAgainThePoolGrowsAndSaysSoOnce) {
    Pooler* pooler = MakePooler({3});
    engine::GameObject* a = pooler->GetPooledObject(0);
    engine::GameObject* b = pooler->GetPooledObject(0);
    engine::GameObject* c = pooler->GetPooledObject(0);
    // After three requests the ring stands at the first copy again. Freeing just the second shows
    // that the search passes over a busy copy instead of returning it or growing.
    b->SetActive(false);
    EXPECT_EQ(pooler->GetPooledObject(0), b) << "A is still in use: skipped for the free B";
    engine::GameObject* d = pooler->GetPooledObject(0);
    EXPECT_TRUE(d != a && d != b && d != c) << "every copy in use: a new one";
    engine::GameObject* e = pooler->GetPooledObject(0);
    EXPECT_NE(e, d);
    // Three initial copies plus two made on demand. The new ones join the pool, and the log gets
    // one warning for both.
    EXPECT_EQ(pooler->GetPool(0)->m_PooledObjects.size(), 5u);
    EXPECT_EQ(LogLines(engine::LogKind::Warning, "is in use; the pool grows").size(), 1u);
    EXPECT_EQ(container->GetTransform().GetChildCount(), 5u);
}

TEST_F(PoolerTest, ANegativeIndexOrAnEmptyPoolHandsOutNothing) {
    // A pool of size zero does not grow on demand: the request gives null, unlike a filled pool
    // whose copies are all in use.
    Pooler* pooler = MakePooler({0});
    EXPECT_EQ(pooler->GetPooledObject(0), nullptr);
    // Announced before the call that logs it. The negative index is reported as an error and still
    // returns null.
    ExpectError("pool index -1 is negative");
    EXPECT_EQ(pooler->GetPooledObject(-1), nullptr);
}

TEST_F(PoolerTest, AnExpandingPoolMakesANewCopyWhenAllAreInUseAndAFixedOneHandsOutNothing) {
    for (bool expand : {true, false}) {
        SCOPED_TRACE(expand);
        engine::GameObject* go = MakeObject(expand ? "Coins" : "Fixed");
        go->SetActive(false);
        auto* pooler = go->AddComponent<ObjectPooler>();
        pooler->TemplateToPool = engine::TemplateRef("Shot");
        pooler->PoolCanExpand = expand;
        go->SetActive(true);
        // PoolSize is not set here, so 20 is the default. The copies are numbered from 0, which
        // makes the last one "Shot-19" and the first extra one "Shot-20".
        ASSERT_EQ(pooler->_pooledObjects.size(), 20u);
        EXPECT_EQ(pooler->_pooledObjects.front()->GetName(), "Shot-0");
        for (int i = 0; i < 20; ++i) {
            engine::GameObject* o = pooler->GetPooledInstance();
            ASSERT_NE(o, nullptr);
            EXPECT_FALSE(o->IsActiveSelf()) << "the caller activates it";
            // Activating the copy takes it out of the free ones, so twenty rounds use up the whole
            // pool and the next request has to expand it or fail.
            o->SetActive(true);
        }
        engine::GameObject* extra = pooler->GetPooledInstance();
        if (expand) {
            ASSERT_NE(extra, nullptr);
            EXPECT_EQ(extra->GetName(), "Shot-20");
        } else {
            EXPECT_EQ(extra, nullptr);
        }
    }
}

TEST_F(PoolerTest, PoolersSharingAPoolNameShareTheirCopies) {
    engine::GameObject* parent = MakeObject("Parent");
    std::vector<ObjectPooler*> poolers;
    for (int size : {3, 5}) {
        // Both objects carry the same name on purpose: the pool's name is derived from it, and
        // that is what the two poolers meet on.
        engine::GameObject* go = MakeObject("CoinPool");
        go->SetActive(false);
        auto* pooler = go->AddComponent<ObjectPooler>();
        pooler->TemplateToPool = engine::TemplateRef("Shot");
        pooler->PoolSize = size;
        // Sharing has to be switched on before the object wakes, since waking is when a pooler
        // joins an existing pool or makes its own.
        pooler->m_MutualizeWaitingPools = true;
        pooler->m_PoolParent = &parent->GetTransform();
        go->SetActive(true);
        poolers.push_back(pooler);
    }
    EXPECT_EQ(poolers[0]->DetermineObjectPoolName(), "[SimpleObjectPooler] CoinPool");
    EXPECT_EQ(poolers[0]->m_Pool(), poolers[1]->m_Pool());
    // The second pooler counts the copies already there and adds only the missing ones, 5 - 3 = 2,
    // rather than five of its own.
    EXPECT_EQ(poolers[1]->_pooledObjects.size(), 5u) << "the first one's 3 and 2 more";
    EXPECT_EQ(poolers[1]->_pooledObjects[0], poolers[0]->_pooledObjects[0]);
    EXPECT_EQ(poolers[0]->m_Pool()->m_PooledObjects.size(), 5u);
    EXPECT_EQ(poolers[0]->m_Pool()->GetTransform().GetParent(), &parent->GetTransform()) << "the joined pool moves under m_PoolParent";
}

TEST_F(PoolerTest, APoolerWithoutATemplateFillsNothingAndWarnsAtEachAdd) {
    engine::GameObject* go = MakeObject("Empty");
    // The object is active, so the component wakes right here without a template. Waking, the
    // explicit add and the request for a copy together must leave exactly two warnings.
    auto* pooler = go->AddComponent<ObjectPooler>();
    EXPECT_TRUE(pooler->_pooledObjects.empty());
    EXPECT_EQ(pooler->AddOneObjectToThePool(), nullptr);
    EXPECT_EQ(pooler->GetPooledInstance(), nullptr);
    EXPECT_EQ(LogLines(engine::LogKind::Warning, "Empty : The pooler has no template to pool defined").size(), 2u);
}
