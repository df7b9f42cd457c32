// Money and soldier cards: what a coin pays, how a card fills under fire and sends its soldiers
// to the conveyor, one by one, and the soldiers a pool hands out again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Pooling/Pooler.h"
#include "data/Local/PlayerData.h"
#include "economy/IncrementalManager.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/FillBar.h"
#include "engine/render/TextLabel.h"
#include "game/gun/GunKit.h"
#include "interactables/Collectibles/Collectible.h"
#include "interactables/Collectibles/TrackConveyor.h"
#include "interactables/Modules/ModuleDamageable.h"
#include "runner/Track/TrackFrame.h"
#include "ui/GameScreen.h"

using namespace Vorlek;
using namespace Vorlek::RunnerGenerator;

namespace {

// Plays coins and soldier cards in the gun tests' world and checks the money paid, the card's
// display and the soldiers its pool sends out. Hits and touches go straight to the target's
// TakeDamage and OnTriggerEnter, so no test depends on a bullet or the runner arriving. What
// follows a card's completion or touch takes time, so tests step the world before they look at
// soldiers. Coins and the level index live in the shared PlayerData, so payments are measured as
// differences.
class CollectibleTest : public guntest::GunTestWorld {
protected:
    void SetUp() override {
        GunTestWorld::SetUp();
        game->m_State = guntest::GameState::WaitingTapToPlay;  // the runner's own gun holds its fire
        engine::GameObject::Create("GameScreen")->AddComponent<UI::GameScreen>();
    }
    // A reference into the stored player data, so a later read through it shows what a pickup has
    // added.
    std::int64_t& Coins() { return Data::Local::PlayerData::Instance()->m_Data.m_InGameCurrencies.m_Coin.m_Value; }
    void Hit(Interactable& target) { target.TakeDamage(Fire({40, 1, 0}), target.GetTransform().GetPosition()); }
    // Builds a card from the SoldierCard template, overriding two numbers: how many soldiers it
    // holds and how many objects its pool has. The default pool of 6 exceeds the 5 soldiers, so no
    // object has to serve twice; a pool of 1 forces reuse. The single step lets the card start up
    // before a test reads its text and bar.
    CollectibleSoldierCard* Card(int maxSoldier = 5, int pool = 6) {
        engine::GameObject* go = MakeFrom(R"({"name": "Card", "template": "SoldierCard", "components": [
            {"type": "CollectibleSoldierCard", "m_MaxSoldier": )" + std::to_string(maxSoldier) + R"(},
            {"type": "Pooler", "m_Pools": [{"m_ObjectPrefab": {"template": "Soldier"}, "m_PoolSize": )" + std::to_string(pool) + "}]}]}",
                                          {0, 0, 40});
        Step(1);
        return go->GetComponent<CollectibleSoldierCard>();
    }
    /// The soldiers of a card's pool that are out, in the order the pool handed them out.
    static std::vector<engine::GameObject*> Out(const CollectibleSoldierCard& card) {
        // Destroyed entries test false and are skipped along with the inactive ones. The size
        // equals the number of releases only while the pool is large enough not to reuse a
        // soldier.
        std::vector<engine::GameObject*> out;
        for (const auto& o : card.m_SoldierPooler->GetPool(0)->m_PooledObjects)
            if (o && o->IsActiveSelf()) out.push_back(o.Get());
        return out;
    }
    static std::string Info(const CollectibleSoldierCard& card) { return card.m_InfoText->GetText(); }
    static float Fill(const CollectibleSoldierCard& card) { return card.m_FillList[0]->GetFillAmount(); }
};

// The payment is the second number of the level's row times the Income upgrade, rounded to whole
// coins with halves going to the even number. Level 0 gives 10 x 1.25 = 12.5, paid as 12; level 2
// gives 14 x 1.25 = 17.5, paid as 18. Index 9 is past the three rows and uses the last one. The
// fixed coin runs at level 1, where the table would pay 15, so its 12 shows that the row is
// ignored.
TEST_F(CollectibleTest, ACoinPaysTheLevelsRowOrItsFixedAmountTimesTheIncome) {
    auto* money = IncrementalIdle::IncrementalManager::Instance()->GetProperty("Money");
    ASSERT_NE(money, nullptr);
    money->m_Values = {{0, 10}, {0, 12}, {0, 14}};
    runnertest::SetUpgrade("Income", 1.25f);
    // Bound by reference: assigning to it in the loop changes the level the game itself reads.
    auto& level = Data::Local::PlayerData::Instance()->m_Data.m_CurrentLevelIndex;
    const struct {
        bool isStatic;
        int levelIndex;
        std::int64_t paid;
    } cases[] = {{false, 0, 12}, {false, 1, 15}, {false, 2, 18}, {false, 9, 18}, {true, 1, 12}};  // 12.5 -> 12, 17.5 -> 18
    for (const auto& c : cases) {
        level = c.levelIndex;
        engine::GameObject* coin = MakeFrom(R"({"name": "Coin", "template": "Coin", "components": [{"type": "CollectibleMoney", "m_IsStatic": )" +
                                            std::string(c.isStatic ? "true" : "false") + "}]}");
        // Read again for every case, because the coins of earlier cases stay in the balance.
        const std::int64_t before = Coins();
        coin->GetComponent<Interactable>()->OnTriggerEnter(*rig.body);
        EXPECT_EQ(Coins() - before, c.paid) << (c.isStatic ? "fixed" : "level ") << c.levelIndex << " (past the table: its last row)";
    }
    // A bullet that does meet a coin vanishes and pays nothing.
    engine::GameObject* coin = Make("Coin");
    const std::int64_t before = Coins();
    Bullet* bullet = Fire({0, 1, 0});
    coin->GetComponent<Interactable>()->TakeDamage(bullet, {0, 1, 0});
    EXPECT_FALSE(bullet->IsInFlight());
    EXPECT_EQ(Coins(), before);
    EXPECT_EQ(coin->GetComponent<Interactable>()->m_State, Interactable::State::None);
}

TEST_F(CollectibleTest, ACardFillsUpToItsSoldiersAndTheNextHitSendsThemOffOneByOne) {
    CollectibleSoldierCard* card = Card();
    EXPECT_EQ(Info(*card), "0/5");
    EXPECT_FLOAT_EQ(Fill(*card), 0);
    // Text and bar move together with each hit: the third shows "3/5" and a fill of 0.6.
    for (int i = 1; i <= 5; ++i) {
        Hit(*card);
        EXPECT_EQ(Info(*card), std::to_string(i) + "/5");
        EXPECT_FLOAT_EQ(Fill(*card), float(i) / 5);
    }
    EXPECT_TRUE(card->m_Colliders[0]->IsEnabled()) << "full, and still there";
    EXPECT_FALSE(card->m_FullFeedbacks->IsPlaying());
    // Taken before the sixth hit, which starts the slide; both the target point and the expected
    // stop are worked out from it.
    const engine::vec3 start = card->GetTransform().GetPosition();
    Hit(*card);  // the sixth
    EXPECT_EQ(Info(*card), "5/5") << "the sixth hit does not count";
    EXPECT_TRUE(card->m_isFull);
    EXPECT_TRUE(card->m_FullFeedbacks->IsPlaying());
    EXPECT_FALSE(card->m_Colliders[0]->IsEnabled());
    // It slides towards the conveyor (15 ahead, at -7.25, 2 up) for 0.3 s of physics steps and
    // stops 0.28 / 0.3 of the way there.
    const engine::vec3 end = card->ConveyorPoint(start);
    EXPECT_NEAR(end.x, -7.25f, 1e-3f);
    EXPECT_NEAR(end.z, start.z + 15, 1e-3f);
    // Notes the time whenever the number of soldiers out has grown. This counts releases correctly
    // because five soldiers fit in the pool of six and none is reused.
    std::vector<double> released;
    StepUntil([&] {
        if (Out(*card).size() > released.size()) released.push_back(engine::Time::TimeSinceStart());
        return released.size() == 5;
    }, 100);
    ASSERT_EQ(released.size(), 5u);
    // A physics step is 0.02 s, so the tolerance lets a release fall one step early or late.
    for (std::size_t i = 1; i < released.size(); ++i) EXPECT_NEAR(released[i] - released[i - 1], 0.1, 0.021) << "0.1 s apart";
    // Fourteen of the fifteen steps count: of the 15 units ahead, the card covers 15 x 0.28 / 0.3
    // = 14.
    EXPECT_LT(glm::distance(card->GetTransform().GetPosition(), start + (end - start) * (0.28f / 0.3f)), 1e-3f);
    for (engine::GameObject* soldier : Out(*card)) {
        EXPECT_EQ(soldier->GetTransform().GetLocalScale(), engine::vec3(5));
        EXPECT_NE(soldier->GetComponent<engine::Rigidbody>(), nullptr);
    }
    // Twenty steps are 0.4 s, enough even for the soldier released last.
    Step(20);  // 0.35 s on, every soldier has its push
    for (engine::GameObject* soldier : Out(*card)) {
        auto* push = soldier->GetComponent<engine::ConstantForce>();
        ASSERT_NE(push, nullptr);
        EXPECT_EQ(push->GetForce(), engine::vec3(0, 0, 30));
    }
}

// A touch releases as many soldiers as there were hits, without setting m_isFull or playing the
// completion feedback. Each round makes its own card with its own pool, so soldiers of the first
// card do not count for the second.
TEST_F(CollectibleTest, ATouchedCardSendsWhatItHoldsAndAnEmptyOneOnlySwitchesOff) {
    for (int hits : {2, 0}) {
        CollectibleSoldierCard* card = Card();
        for (int i = 0; i < hits; ++i) Hit(*card);
        card->OnTriggerEnter(*rig.body);
        EXPECT_FALSE(card->m_Colliders[0]->IsEnabled());
        Step(40);
        EXPECT_EQ(int(Out(*card).size()), hits);
        EXPECT_FALSE(card->m_isFull);
        EXPECT_FALSE(card->m_FullFeedbacks->IsPlaying()) << "touched, not completed";
    }
}

// With a maximum of 0 the fill would be 0 / 0, so the bar must show 1 instead. The card already
// counts as full, so its first hit does what the sixth does on a card for five.
TEST_F(CollectibleTest, ACardForNoSoldiersShowsFullAndDividesNothing) {
    CollectibleSoldierCard* card = Card(0);
    EXPECT_EQ(Info(*card), "0/0");
    card->UpdateElements();
    EXPECT_FLOAT_EQ(Fill(*card), 1);
    Hit(*card);
    EXPECT_TRUE(card->m_isFull) << "the first hit completes it";
    Step(40);
    EXPECT_TRUE(Out(*card).empty());
}

// Three releases go through one pooled object. If each release added its parts without looking for
// existing ones, the soldier would end up with three of each. GetComponents is used because it
// lists duplicates, which GetComponent would not reveal.
TEST_F(CollectibleTest, ASoldierThePoolHandsOutAgainKeepsTheOneBodyItHas) {
    CollectibleSoldierCard* card = Card(5, 1);  // one soldier for every release
    for (int i = 0; i < 3; ++i) Hit(*card);
    card->OnTriggerEnter(*rig.body);
    Step(60);
    engine::GameObject* soldier = card->m_SoldierPooler->GetPool(0)->m_PooledObjects.front().Get();
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::BoxCollider*> boxes;
    std::vector<engine::ConstantForce*> pushes;
    soldier->GetComponents(bodies);
    soldier->GetComponents(boxes);
    soldier->GetComponents(pushes);
    EXPECT_EQ(bodies.size(), 1u);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(pushes.size(), 1u);
}

TEST_F(CollectibleTest, TheBeltCarriesReleasedSoldiersForwardAlongTheTrack) {
    engine::GameObject* belt = MakeObject("Conveyor");
    belt->AddComponent<TrackConveyor>();
    CollectibleSoldierCard* card = Card();
    Hit(*card);
    card->OnTriggerEnter(*rig.body);
    // Must be an assertion: front() on an empty list is undefined.
    ASSERT_TRUE(StepUntil([&] { return !Out(*card).empty(); }, 50));
    engine::GameObject* soldier = Out(*card).front();
    const TrackFrame track = TrackFrame::OfLevel();
    // Track coordinates separate progress along the road from sideways offset and height, so each
    // can be checked by itself.
    const TrackPoint released = track.ToTrack(soldier->GetTransform().GetPosition());
    Step(100);
    const TrackPoint later = track.ToTrack(soldier->GetTransform().GetPosition());
    EXPECT_GT(later.distance, released.distance + 5) << "pushed forward";
    EXPECT_NEAR(later.offset, -7.25f, 1e-3f) << "on the belt's line";
    EXPECT_NEAR(later.height, 0.15f, 0.02f) << "standing on it, not falling through the road";
}

}  // namespace
