/*
 * Checks two helpers the feedback steps lean on. The pool fills itself with inactive copies of a
 * template and lends them out by their active flag, alone or shared between pools of one name. The
 * sound manager listens for a static event while its object is active and plays each triggered
 * clip on a free source from a fixed set. Both have a hard limit: when everything is in use the
 * request gets nothing, and no new object is made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/feedback/FeedbackObjectPool.h"
#include "engine/feedback/FeedbackSoundEvent.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/TemplateLibrary.h"

using namespace engine;

namespace {

class FeedbackPoolTest : public testkit::TestWorld {
protected:
    // Registers the template under the name that MakePool's TemplateRef looks up.
    void SetUp() override {
        TestWorld::SetUp();
        World().GetTemplates().RegisterTemplateText("Puff", R"({ "name": "Puff" })");
    }
    // The settings have to be in place before the explicit FillObjectPool, which reads them to
    // decide how many copies to make and where to put them.
    FeedbackObjectPool* MakePool(const std::string& name, int size, bool mutualize = false, bool nest = true) {
        GameObject* go = MakeObject(name);
        auto* pool = go->AddComponent<FeedbackObjectPool>();  // fills on Awake: no template yet, nothing made
        pool->m_Template = TemplateRef("Puff");
        pool->m_PoolSize = size;
        pool->m_MutualizeWaitingPools = mutualize;
        pool->m_NestWaitingPool = nest;
        pool->FillObjectPool();
        return pool;
    }
};

// A copy counts as free while it is inactive, so asking twice without activating gives the same
// one. Once both are active the answer is null, and refilling a full pool adds nothing.
TEST_F(FeedbackPoolTest, HandsOutInactiveCopiesAndNeverGrows) {
    FeedbackObjectPool* pool = MakePool("FeedbackObjectPool", 2);
    ASSERT_EQ(pool->GetObjects().size(), 2u);
    EXPECT_EQ(pool->GetObjects()[0]->GetTransform().GetParent(), &pool->GetTransform());
    EXPECT_EQ(pool->GetObjects()[1]->GetName(), "Puff-1");
    GameObject* a = pool->GetPooledGameObject();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pool->GetPooledGameObject(), a);  // handed out only once activated
    a->SetActive(true);
    GameObject* b = pool->GetPooledGameObject();
    ASSERT_NE(b, nullptr);
    b->SetActive(true);
    EXPECT_EQ(pool->GetPooledGameObject(), nullptr);
    a->SetActive(false);  // the effect ended: back in the pool
    EXPECT_EQ(pool->GetPooledGameObject(), a);
    pool->FillObjectPool();
    EXPECT_EQ(pool->GetObjects().size(), 2u);
}

// The second pool tops up the shared list from 3 to its own size of 4, not to 3 + 4 = 7. The added
// copy still hangs under the first pool, whose transform holds the shared copies. A pool that does
// not mutualise stays separate even under the same name.
TEST_F(FeedbackPoolTest, MutualisedPoolsOfOneNameShareCopies) {
    FeedbackObjectPool* first = MakePool("Sparks", 3, true);
    FeedbackObjectPool* second = MakePool("Sparks", 4, true);
    EXPECT_EQ(second->GetSharedPool(), first->GetSharedPool());
    EXPECT_EQ(second->GetObjects().size(), 4u);
    EXPECT_EQ(second->GetObjects()[3]->GetTransform().GetParent(), &first->GetTransform());
    FeedbackObjectPool* apart = MakePool("Sparks", 1, false);
    EXPECT_NE(apart->GetSharedPool(), first->GetSharedPool());
}

TEST_F(FeedbackPoolTest, DestroyingThePoolTakesItsObjectAndNestedCopies) {
    FeedbackObjectPool* pool = MakePool("Hits", 2);
    // A Ref turns false once its object is destroyed, so the checks below need no raw pointer to a
    // dead object.
    Ref<GameObject> copy = pool->GetObjects()[0];
    Ref<FeedbackObjectPool> ref(pool);
    pool->DestroyObjectPool();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(copy);
}

TEST_F(FeedbackPoolTest, WithoutATemplateNothingIsMade) {
    auto* pool = MakeObject("Empty")->AddComponent<FeedbackObjectPool>();
    pool->FillObjectPool();
    EXPECT_TRUE(pool->GetObjects().empty());
    EXPECT_EQ(pool->GetPooledGameObject(), nullptr);
    EXPECT_EQ(pool->GetSharedPool(), nullptr);
}

class FeedbackSoundTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // 500 mono samples at 1000 per second make a clip of 0.5 s.
        clip = static_cast<AudioClip*>(World().GetAssets().Adopt(AudioClip::Create("Blip", std::vector<float>(500, 0.1f), 1, 1000)));
    }
    AudioClip* clip = nullptr;
};

TEST_F(FeedbackSoundTest, TheManagerPlaysTriggeredSoundsUntilItsSourcesAreBusy) {
    EXPECT_EQ(FeedbackSoundEvent::GetListenerCount(), 0);
    FeedbackSoundEvent::Trigger(clip, nullptr, 1, 1);  // nobody listens: nothing happens

    GameObject* host = MakeObject("Sounds");
    // The object is inactive while the component is added, so m_SourceCount is set before
    // activation creates the sources.
    host->SetActive(false);
    auto* manager = host->AddComponent<FeedbackSoundManager>();
    manager->m_SourceCount = 2;
    AudioMixerGroup sfx;
    host->SetActive(true);
    ASSERT_EQ(manager->GetSources().size(), 2u);

    FeedbackSoundEvent::Trigger(clip, &sfx, 0.5f, 1.5f);
    AudioSource* first = manager->GetSources()[0].Get();
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FLOAT_EQ(first->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(first->GetPitch(), 1.5f);
    EXPECT_EQ(first->GetOutputGroup(), &sfx);

    FeedbackSoundEvent::Trigger(clip, nullptr, 1, -1);  // backwards: from the last sample
    AudioSource* second = manager->GetSources()[1].Get();
    EXPECT_EQ(second->GetTimeSamples(), clip->GetSamples() - 1);
    // Calling the manager directly gives the result that Trigger does not hand back.
    EXPECT_FALSE(manager->PlaySound(*clip, nullptr, 1, 1));  // both busy: dropped

    Step(30);  // 0.6 s: the 0.5 s clip has ended on both
    EXPECT_TRUE(manager->PlaySound(*clip, nullptr, 1, 1));

    // Deactivating must unsubscribe the manager, or later triggers would still reach it.
    host->SetActive(false);
    EXPECT_EQ(FeedbackSoundEvent::GetListenerCount(), 0);
}

}  // namespace
