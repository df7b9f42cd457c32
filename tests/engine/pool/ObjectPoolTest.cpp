/*
 * Checks two ways of reusing objects: the ObjectPool calls, which spawn copies of the "Wave"
 * template and take them back, and ObjectPoolerBase, driven through a small pooler defined here.
 * The ObjectPool tests spawn, recycle and count what waits, and step frames wherever a timer, a
 * delayed destruction or a prewarm component has to run. Comparing pointers and the world's object
 * count tells a reused object from a new one. The pooler tests set the fields while the host is
 * inactive, because activating it is what fills the pool.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/ObjectPoolerBase.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateLibrary.h"

using namespace engine;

namespace testkit {
/// A growing template pooler on the base, the way the game's pooler works: it joins the shared
/// record's objects and makes only the difference up to its size.
class TestPooler final : public ObjectPoolerBase {
    RS_CLASS(TestPooler, ObjectPoolerBase)
public:
    TemplateRef templ;
    // The total wanted in the list, objects taken over from a shared record included, not the
    // number this pooler makes itself.
    int size = 3;
    // A copy of the shared record's list taken at fill time, so what another pooler adds later
    // does not show up here. An entry turns false once its object is destroyed, which is why
    // lookups test it first.
    std::vector<Ref<GameObject>> objects;

    // CreateWaitingPool has to come first, since GetSharedPool is read straight after it. With
    // size 5 and a record that already holds 3 objects, n starts at 2 and two are made; an empty
    // record gets all 5.
    void FillObjectPool() override {
        if (!templ) return;
        CreateWaitingPool();
        objects.assign(GetSharedPool()->m_PooledObjects.begin(), GetSharedPool()->m_PooledObjects.end());
        // The cast keeps the subtraction signed: with 5 objects and size 3, n is -2 and the loop
        // makes none, where an unsigned result would wrap to a huge count.
        for (int n = size - static_cast<int>(objects.size()); n > 0; --n) AddOne();
    }
    // Returns the first live object that is inactive in the hierarchy, or grows the pool by one.
    // The object comes back still inactive, so until the caller activates it the next call returns
    // the same one.
    GameObject* GetPooledGameObject() override {
        for (auto& r : objects)
            if (r && !r->IsActiveInHierarchy()) return r.Get();
        return AddOne();
    }
    // Makes one idle copy and enters it in both lists: its own, for lookups, and the shared one,
    // from which a later pooler of the same record takes it over.
    GameObject* AddOne() {
        GameObject* go = InstantiateByName(templ.GetName());
        go->SetActive(false);
        if (m_NestWaitingPool) go->GetTransform().SetParent(&GetWaitingPool()->GetTransform());
        // The number is the list size before the append, so names count from 0 and the third
        // object is "Wave-2".
        go->SetName(templ.GetName() + "-" + std::to_string(objects.size()));
        objects.emplace_back(go);
        GetSharedPool()->m_PooledObjects.emplace_back(go);
        return go;
    }
};
}  // namespace testkit
RS_REGISTER(testkit::TestPooler, "TestPooler") {}

namespace {

using testkit::TestPooler;

// The template's yaw of 90 and scale of 2 differ from a plain object's pose, so a test can see
// whether the pool restored the template's values or merely reset them.
class ObjectPoolTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        World().GetTemplates().RegisterTemplateText("Wave", R"({ "name": "Wave", "rotation": [0, 90, 0], "scale": [2, 2, 2] })");
    }
    // Built with the fixture, before SetUp registers the template, so it can hold no more than the
    // name, to be looked up when used.
    const TemplateRef wave{"Wave"};
};

TEST_F(ObjectPoolTest, ARecycledObjectIsReusedAtTheNewPlaceWithTheTemplatesPose) {
    GameObject* first = ObjectPool::Spawn(wave, {1, 0, 5});
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsActiveInHierarchy());
    EXPECT_TRUE(ObjectPool::IsPooled(*first));
    // Play changes the object; a reused one must not carry that into its next life.
    first->GetTransform().SetLocalScale(vec3(0.1f));
    first->GetTransform().SetEulerAngles({0, 10, 0});
    // Taken while the first copy is out; the same count after the second spawn shows that nothing
    // new was made.
    const std::size_t objects = World().GetObjectCount();

    ObjectPool::Recycle(first);
    EXPECT_FALSE(first->IsActiveSelf());
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 1);

    GameObject* second = ObjectPool::Spawn(wave, {-3, 0, 8});
    EXPECT_EQ(second, first);
    EXPECT_EQ(World().GetObjectCount(), objects);
    EXPECT_TRUE(second->IsActiveInHierarchy());
    const vec3 p = second->GetTransform().GetPosition();
    EXPECT_NEAR(p.x, -3, 1e-5f);
    EXPECT_NEAR(p.z, 8, 1e-5f);
    EXPECT_NEAR(second->GetTransform().GetLocalScale().x, 2, 1e-5f);
    EXPECT_NEAR(second->GetTransform().GetEulerAngles().y, 90, 1e-3f);

    // A rotation passed to Spawn replaces the template's: 180 here instead of 90.
    GameObject* turned = ObjectPool::Spawn(wave, {0, 0, 0}, EulerToQuat({0, 180, 0}));
    EXPECT_NE(turned, first);  // the first one is in use
    EXPECT_NEAR(turned->GetTransform().GetEulerAngles().y, 180, 1e-3f);
}

// If the second recycle added another entry, the two spawns at the end would hand one object to
// two users.
TEST_F(ObjectPoolTest, RecyclingTwiceKeepsTheObjectOnce) {
    GameObject* a = ObjectPool::Spawn(wave, {});
    ObjectPool::Recycle(a);
    ObjectPool::Recycle(a);
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 1);
    EXPECT_EQ(ObjectPool::Spawn(wave, {}), a);
    EXPECT_NE(ObjectPool::Spawn(wave, {}), a);
}

// Recycling must unhook the object from the stickman, or destroying the parent would take the
// waiting child with it. The step lets the delayed destruction happen before the object is asked
// for again.
TEST_F(ObjectPoolTest, ARecycledChildLeavesItsParentSoItOutlivesIt) {
    GameObject* stickman = MakeObject("Stickman");
    GameObject* w = ObjectPool::Spawn(wave, {0, 0, 2}, &stickman->GetTransform());
    EXPECT_EQ(w->GetTransform().GetParent(), &stickman->GetTransform());
    ObjectPool::Recycle(w);
    Destroy(stickman);
    Step();
    EXPECT_EQ(ObjectPool::Spawn(wave, {}), w);
}

// Both entries go stale while they wait, one destroyed and one active again. Spawn has to check
// each entry when it takes it, and make a new object when none is usable.
TEST_F(ObjectPoolTest, WaitingObjectsThatWereDestroyedOrTakenBackAreSkipped) {
    GameObject* a = ObjectPool::Spawn(wave, {});
    GameObject* b = ObjectPool::Spawn(wave, {});
    ObjectPool::Recycle(a);
    ObjectPool::Recycle(b);
    Destroy(b);   // e.g. its scene was unloaded
    a->SetActive(true);  // someone else brought it back
    Step();
    GameObject* c = ObjectPool::Spawn(wave, {});
    EXPECT_NE(c, a);
    EXPECT_TRUE(c->IsAlive());
    EXPECT_TRUE(m_Log.Errors().empty());
}

TEST_F(ObjectPoolTest, PrewarmMakesTheObjectsUpFront) {
    ObjectPool::Prewarm(wave, 4);
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 4);
    const std::size_t objects = World().GetObjectCount();
    for (int i = 0; i < 4; ++i) ObjectPool::Spawn(wave, {});
    EXPECT_EQ(World().GetObjectCount(), objects);
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 0);
    // The four copies in use do not count towards the new request: none are waiting, so two more
    // are made.
    ObjectPool::Prewarm(wave, 2);
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 2);
}

TEST_F(ObjectPoolTest, ATimedRecycleTakesBackOnlyTheSpawnItWasSetFor) {
    // Due after 0.1 s (frames of 0.02 s): still out on the fifth frame, back on the sixth.
    GameObject* a = ObjectPool::Spawn(wave, {});
    ObjectPool::RecycleAfter(a, 0.1f);
    Step(4);
    EXPECT_TRUE(a->IsActiveSelf());
    Step(2);
    EXPECT_FALSE(a->IsActiveSelf());
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 1);

    // Recycled early and spawned again: the old timer leaves the new spawn be; its own still holds.
    GameObject* b = ObjectPool::Spawn(wave, {});
    ASSERT_EQ(b, a);
    ObjectPool::RecycleAfter(b, 0.05f);
    ObjectPool::Recycle(b);
    ASSERT_EQ(ObjectPool::Spawn(wave, {}), b);
    ObjectPool::RecycleAfter(b, 0.5f);
    // Ten frames are 0.2 s, past the stale 0.05 s timer but short of the new 0.5 s one. The next
    // twenty bring it to 0.6 s, when the new timer has fired.
    Step(10);
    EXPECT_TRUE(b->IsActiveSelf());
    Step(20);
    EXPECT_FALSE(b->IsActiveSelf());

    // No time: the next frame, never the frame it was set on. Destroyed meanwhile: nothing to do.
    GameObject* c = ObjectPool::Spawn(wave, {});
    ObjectPool::RecycleAfter(c, 0);
    EXPECT_TRUE(c->IsActiveSelf());
    Step();
    EXPECT_FALSE(c->IsActiveSelf());
    // This takes the only waiting object, so once it is destroyed the count must be 0, and the
    // timer that still runs must not put it back.
    GameObject* d = ObjectPool::Spawn(wave, {});
    ObjectPool::RecycleAfter(d, 0.02f);
    DestroyNow(d);
    Step(3);
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 0);
}

TEST_F(ObjectPoolTest, AScenePrewarmsThroughItsComponent) {
    World().GetScenes().RegisterSceneText("Level", R"({ "objects": [ { "name": "Pools", "components": [
        { "type": "ObjectPoolPrewarm", "m_Pools": [ { "m_Template": {"template": "Wave"}, "m_Count": 3 } ] } ] } ] })");
    ASSERT_NE(World().GetScenes().LoadNow("Level", LoadSceneMode::Single), nullptr);
    // No frame is stepped before the count: without m_PerFrame the load itself makes all the
    // copies.
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 3);
}

TEST_F(ObjectPoolTest, APrewarmSpreadOverFramesMakesItsCountAFewAFrameEvenWhileTheGameTakesSome) {
    World().GetScenes().RegisterSceneText("Level", R"({ "objects": [ { "name": "Pools", "components": [
        { "type": "ObjectPoolPrewarm", "m_PerFrame": 2, "m_Pools": [ { "m_Template": {"template": "Wave"}, "m_Count": 5 } ] } ] } ] })");
    ASSERT_NE(World().GetScenes().LoadNow("Level", LoadSceneMode::Single), nullptr);
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 0) << "the load itself makes none";
    Step();
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 2);
    ASSERT_NE(ObjectPool::Spawn(wave, {0, 0, 0}), nullptr);  // the game takes one meanwhile
    Step();
    // One of the first two was taken, leaving 1, and this frame adds 2. The last frame adds the
    // fifth copy, giving 4; a prewarm that topped up the waiting count instead would end at 5.
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 3);
    Step(5);
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 4) << "five made in all, one of them in use";
    auto* prewarm = World().FindComponent(ObjectPoolPrewarm::StaticClass());
    ASSERT_NE(prewarm, nullptr);
    EXPECT_FALSE(static_cast<Behaviour*>(prewarm)->IsEnabled()) << "done: no more updates";
}

// The first frame makes 2 of the 5, so FinishNow owes 3. It must also disable the component, or
// later frames could go on adding copies.
TEST_F(ObjectPoolTest, APrewarmSpreadOverFramesCanBeFinishedAtOnce) {
    World().GetScenes().RegisterSceneText("Level", R"({ "objects": [ { "name": "Pools", "components": [
        { "type": "ObjectPoolPrewarm", "m_PerFrame": 2, "m_Pools": [ { "m_Template": {"template": "Wave"}, "m_Count": 5 } ] } ] } ] })");
    ASSERT_NE(World().GetScenes().LoadNow("Level", LoadSceneMode::Single), nullptr);
    Step();
    auto* prewarm = static_cast<ObjectPoolPrewarm*>(World().FindComponent(ObjectPoolPrewarm::StaticClass()));
    ASSERT_NE(prewarm, nullptr);
    prewarm->FinishNow();
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 5) << "the three left, made at once";
    EXPECT_FALSE(prewarm->IsEnabled());
    Step(3);
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 5) << "and no more after";
}

TEST_F(ObjectPoolTest, AnAddedScenesPrewarmedCopiesAreItsOwnAndGoWithIt) {
    // A level loaded beside the scene that is active keeps its copies: they are not left behind
    // in the other scene when the level goes.
    World().GetScenes().RegisterSceneText("Level", R"({ "objects": [ { "name": "Pools", "components": [
        { "type": "ObjectPoolPrewarm", "m_Pools": [ { "m_Template": {"template": "Wave"}, "m_Count": 2 } ] } ] } ] })");
    World().GetScenes().RegisterSceneText("Main", R"({ "objects": [ { "name": "Managers" } ] })");
    ASSERT_NE(World().GetScenes().LoadNow("Main", LoadSceneMode::Single), nullptr);
    Scene* level = World().GetScenes().LoadNow("Level", LoadSceneMode::Additive);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(World().GetScenes().GetActive(), level);
    ASSERT_EQ(ObjectPool::CountWaiting(wave), 2);
    // One copy is taken out and one left waiting, so the unload is checked for both. The spawned
    // one sits at the root, so only its scene ties it to the level.
    GameObject* copy = ObjectPool::Spawn(wave, {1, 2, 3});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetScene(), level);
    EXPECT_EQ(copy->GetTransform().GetParent(), nullptr);
    EXPECT_EQ(copy->GetTransform().GetPosition(), vec3(1, 2, 3));
    EXPECT_EQ(copy->GetTransform().GetLocalScale(), vec3(2));
    const Ref<GameObject> kept(copy);
    World().GetScenes().UnloadAsync(level);
    Step(2);
    EXPECT_FALSE(kept);
    EXPECT_EQ(ObjectPool::CountWaiting(wave), 0);
}

TEST_F(ObjectPoolTest, BadInputIsReportedNotFollowed) {
    GameObject* plain = MakeObject("NotPooled");
    Ref<GameObject> ref(plain);
    // An object the pool did not spawn is reported and destroyed rather than kept; the reference
    // turns false after the next step.
    ObjectPool::Recycle(plain);
    EXPECT_TRUE(m_Log.Contains("was not spawned by the pool"));
    Step();
    EXPECT_FALSE(ref);

    ExpectError("no template named \"NoSuchTemplate\"", 1);
    ExpectError("ObjectPool: spawn without a template", 1);
    EXPECT_EQ(ObjectPool::Spawn(TemplateRef("NoSuchTemplate"), {}), nullptr);
    EXPECT_EQ(ObjectPool::Spawn(TemplateRef(), {}), nullptr);
    ObjectPool::Recycle(nullptr);
}

TEST_F(ObjectPoolTest, PoolersOfOneNameShareTheirObjectsOnlyWhenMutualised) {
    struct Case {
        bool mutualize;
        // With a shared record the second pooler finds 3 objects and makes 5 - 3 = 2; with its own
        // it makes all 5.
        std::size_t secondOwnObjects;  // made by the second pooler
        bool samePool;
    };
    const Case cases[] = {{true, 2, true}, {false, 5, false}};
    for (const Case& c : cases) {
        auto makePooler = [&](int size) {
            GameObject* host = MakeObject("Coins");
            host->SetActive(false);  // fields first, then Awake fills
            auto* p = host->AddComponent<TestPooler>();
            p->templ = TemplateRef("Wave");
            p->size = size;
            p->m_MutualizeWaitingPools = c.mutualize;
            host->SetActive(true);
            return p;
        };
        TestPooler* first = makePooler(3);
        const std::size_t before = World().GetObjectCount();
        TestPooler* second = makePooler(5);
        EXPECT_EQ(first->GetWaitingPool()->GetName(), "[ObjectPooler] Coins");
        EXPECT_EQ(second->GetSharedPool() == first->GetSharedPool(), c.samePool);
        EXPECT_EQ(second->objects.size(), 5u);
        // Shared: 2 copies and the host make 3 new objects. Separate: 5 copies, the host and a
        // second waiting pool make 7.
        EXPECT_EQ(World().GetObjectCount() - before, c.secondOwnObjects + 1 /* host */ + (c.samePool ? 0 : 1) /* its own pool */);
        EXPECT_EQ(first->objects[0]->GetTransform().GetParent(), &first->GetWaitingPool()->GetTransform());

        first->DestroyObjectPool();
        EXPECT_EQ(first->GetSharedPool(), nullptr);
        // Destroying a shared pool empties it for the other pooler too, while a separate one
        // stays.
        EXPECT_EQ(static_cast<bool>(second->GetSharedPool()), !c.samePool);
        DestroyNow(&first->GetGameObject());
        DestroyNow(&second->GetGameObject());
        second->DestroyObjectPool();
    }
}

TEST_F(ObjectPoolTest, APoolerWithoutNestingLeavesItsObjectsAtTheRoot) {
    GameObject* host = MakeObject("Effects");
    host->SetActive(false);
    auto* p = host->AddComponent<TestPooler>();
    p->templ = TemplateRef("Wave");
    p->m_NestWaitingPool = false;
    host->SetActive(true);
    ASSERT_EQ(p->objects.size(), 3u);
    EXPECT_EQ(p->objects[0]->GetTransform().GetParent(), nullptr);
    EXPECT_EQ(p->objects[2]->GetName(), "Wave-2");
    // All three objects are idle, so the search stops at the first and the pool does not grow.
    GameObject* free = p->GetPooledGameObject();
    EXPECT_EQ(free, p->objects[0].Get());
}

}  // namespace
