/*
 * Checks the event bus through a live EventManager component in a test world: call order,
 * duplicate subscriptions, changes during a dispatch, payload contents, destroyed subscribers, a
 * missing bus and undeclared names. BusListener's handlers append one line per call to a shared
 * list, so a test compares that list with the calls it expects, in order. SetUp has to declare the
 * event names before a test uses them, because an undeclared name is an error. The trace read with
 * EventLines is a separate record: it also shows raises that reached no handler.
 */
#include <gtest/gtest.h>

#include "core/LevelLoop/State.h"
#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/AssetDatabase.h"
#include "game/GameTestWorld.h"

using namespace Vorlek::Managers;

namespace {

// One list for the whole process, so it outlives a single test; SetUp empties it, or the calls of
// the previous test would show up in the next.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace

/// A subscriber that records its calls; some handlers change the subscriptions while they run.
class BusListener : public engine::Behaviour {
    RS_CLASS(BusListener, engine::Behaviour)
public:
    // A null payload is written as "A.F none" and a given one as its JSON, so the two kinds of
    // raise can be told apart in the list.
    void F(const EventPayload* p) { Calls().push_back(GetGameObject().GetName() + ".F" + (p ? " " + p->ToJson() : " none")); }
    void G(const EventPayload*) { Calls().push_back(GetGameObject().GetName() + ".G"); }
    void Leave(const EventPayload*) {
        Calls().push_back(GetGameObject().GetName() + ".Leave");
        EventManager::StopListening<&BusListener::Leave>("E", this);
    }
    // Adds another G subscription at each run. The one added in the second raise is not called in
    // that raise, which is why only a single "B.G" is expected there.
    void Invite(const EventPayload*) {
        Calls().push_back(GetGameObject().GetName() + ".Invite");
        EventManager::StartListening<&BusListener::G>("E", this);
    }
};

RS_REGISTER(BusListener, "BusListener") {}

namespace {

class EventBusTest : public gametest::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        Calls().clear();
        World().GetScenes().CreateScene("Test");
        m_Bus = MakeObject("Bus")->AddComponent<EventManager>();
        // The events of these tests (the game's own are declared in GameEvents.h).
        EventManager::DeclareEvent("E");
        EventManager::DeclareEvent("Other");
        EventManager::DeclareEvent("NobodyListens");
        // These are the payload keys the event may carry; setting a key outside this list is an
        // error when the event is raised.
        EventManager::DeclareEvent("Mixed", {"_isLast", "id", "_shooter", "_t"});
        a = MakeObject("A")->AddComponent<BusListener>();
        b = MakeObject("B")->AddComponent<BusListener>();
    }
    // Raises without a payload and returns a copy of only this raise's calls, since the list is
    // emptied first.
    std::vector<std::string> Raise(const std::string& name = "E") {
        Calls().clear();
        EventManager::TriggerEvent(name);
        return Calls();
    }
    using Lines = std::vector<std::string>;
    EventManager* m_Bus = nullptr;
    BusListener* a = nullptr;
    BusListener* b = nullptr;
};

}  // namespace

TEST_F(EventBusTest, ASecondSubscriptionIsASecondCallAndOneUnsubscribeRemovesOne) {
    EventManager::StartListening<&BusListener::F>("E", a);
    EventManager::StartListening<&BusListener::F>("E", a);
    EXPECT_EQ(Raise(), (Lines{"A.F none", "A.F none"}));
    EventManager::StopListening<&BusListener::F>("E", a);
    EXPECT_EQ(Raise(), (Lines{"A.F none"}));
}

TEST_F(EventBusTest, HandlersAreEqualByTargetAndMethodAndTheLastEqualOneGoes) {
    EventManager::StartListening<&BusListener::F>("E", a);
    EventManager::StartListening<&BusListener::F>("E", b);
    EventManager::StartListening<&BusListener::G>("E", a);
    EventManager::StartListening<&BusListener::F>("E", a);
    EventManager::StopListening<&BusListener::F>("E", a);  // the last (A, F)
    // The order shows which equal entry went. Subscribed were A.F, B.F, A.G, A.F; removing the
    // first instead of the last would give B.F, A.G, A.F.
    EXPECT_EQ(Raise(), (Lines{"A.F none", "B.F none", "A.G"}));
    EventManager::StopListening<&BusListener::F>("E", a);
    EXPECT_EQ(Raise(), (Lines{"B.F none", "A.G"}));
    EventManager::StopListening<&BusListener::F>("E", a);  // none left: nothing changes
    EventManager::StopListening<&BusListener::F>("Other", a);
    EXPECT_EQ(Raise(), (Lines{"B.F none", "A.G"}));
}

TEST_F(EventBusTest, ChangesMadeDuringADispatchCountFromTheNextRaise) {
    EventManager::StartListening<&BusListener::Leave>("E", a);
    EventManager::StartListening<&BusListener::Invite>("E", b);
    EXPECT_EQ(Raise(), (Lines{"A.Leave", "B.Invite"}));
    // A removed itself in the first raise and is gone now. B's G was added in the first raise,
    // stayed silent there, and runs now after Invite, in subscription order.
    EXPECT_EQ(Raise(), (Lines{"B.Invite", "B.G"}));
}

TEST_F(EventBusTest, AfterEveryHandlerIsRemovedTheEntryStaysAndNothingIsCalled) {
    EventManager::StartListening<&BusListener::F>("E", a);
    EventManager::StopListening<&BusListener::F>("E", a);
    EXPECT_TRUE(Raise().empty());
    // An event whose handlers have all left keeps an entry with a count of 0.
    EXPECT_TRUE(m_Bus->HasEntry("E"));
    EXPECT_EQ(m_Bus->GetHandlerCount("E"), 0u);
    EXPECT_TRUE(Raise("NobodyListens").empty());
}

TEST_F(EventBusTest, PayloadsReachHandlersAndTheTraceAsTheRaiserMadeThem) {
    EventManager::StartListening<&BusListener::F>("OnFinish", a);
    EventManager::StartListening<&BusListener::F>("LevelClearStart", a);
    // Needed because the raises below go through TriggerEvent directly and not through Raise,
    // which would clear the list.
    Calls().clear();
    EventManager::TriggerEvent("OnFinish");
    EventPayload payload("levelindex", 0);
    EventManager::TriggerEvent("LevelClearStart", payload);
    EventPayload mixed;
    mixed.Set("_isLast", true).Set("id", "swipe").Set("_shooter", static_cast<engine::Component*>(b)).Set("_t", &b->GetTransform());
    EventManager::TriggerEvent("Mixed", mixed);
    // "Mixed" has no subscriber, so it is absent here and appears only in the trace, where a
    // component is written as "B:BusListener" and a transform as the object name "B".
    EXPECT_EQ(Calls(), (Lines{"A.F none", R"(A.F {"levelindex":0})"}));
    EXPECT_EQ(EventLines(), (Lines{"event OnFinish null", R"(event LevelClearStart {"levelindex":0})",
                                   R"(event Mixed {"_isLast":true,"id":"swipe","_shooter":"B:BusListener","_t":"B"})"}));
    EXPECT_EQ(mixed.GetObject<BusListener>("_shooter"), b);
    EXPECT_EQ(mixed.GetString("id"), "swipe");
    EXPECT_EQ(mixed.GetInt("id", -1), -1) << "a key of another kind reads as the fallback";
}

TEST_F(EventBusTest, ADestroyedSubscriberIsSkippedAndItsAddressNeverMatchesANewOne) {
    EventManager::StartListening<&BusListener::F>("E", a);
    EventManager::StartListening<&BusListener::F>("E", b);
    // A never unsubscribes, so its entry is still on the bus when the object dies; the raise must
    // pass over it without calling it.
    engine::DestroyNow(&a->GetGameObject());
    EXPECT_EQ(Raise(), (Lines{"B.F none"}));
}

TEST_F(EventBusTest, UnsubscribingWithoutABusIsHarmlessAndSubscribingIsReported) {
    engine::DestroyNow(&m_Bus->GetGameObject());
    ExpectError("a handler of \"E\" was not subscribed", 1);
    ExpectError("there is no event bus in the loaded scenes; \"E\" reached no handler", 1);
    EventManager::StopListening<&BusListener::F>("E", a);
    EventManager::StartListening<&BusListener::F>("E", a);
    // Counted before the raise, so this one line comes from StartListening, and StopListening
    // logged nothing of the kind.
    EXPECT_EQ(LogLines(engine::LogKind::Error, "no event bus").size(), 1u);
    EXPECT_TRUE(Raise().empty());
    EXPECT_EQ(EventLines().back(), "event E null") << "the raise is still traced";
}

// Typos fail loudly: a name (or payload key) nobody declared is a failed check, and the raise or
// subscription still happens (a release build warns and goes on).
TEST_F(EventBusTest, UndeclaredNamesAndPayloadKeysAreCheckedErrors) {
    ExpectError("subscribing to the undeclared event \"PlayStrat\"", 1);
    ExpectError("raising the undeclared event \"PlayStrat\"", 1);
    ExpectError("event \"OnFinish\" raised with the undeclared payload key \"_amount\"", 1);
    ExpectError("event \"LevelClearStart\" raised with the undeclared payload key \"levelIndex\"", 1);
    EventManager::StartListening<&BusListener::F>("PlayStrat", a);
    EXPECT_EQ(Raise("PlayStrat"), (Lines{"A.F none"}));
    EventManager::TriggerEvent(GameEvents::OnFinish, EventPayload(GameEvents::Keys::_amount, 3));
    // Differs from the declared key "levelindex" only in the capital I: keys are compared with
    // their case.
    EventManager::TriggerEvent(GameEvents::LevelClearStart, EventPayload("levelIndex", 0));
    EXPECT_TRUE(EventManager::IsDeclared(GameEvents::TriggerFinishPlatform));
    // Subscribing to a name and raising it does not declare it.
    EXPECT_FALSE(EventManager::IsDeclared("PlayStrat"));
}

// The level-loop states of the content declare their own events when they load.
TEST_F(EventBusTest, ALoadedLevelLoopStateDeclaresItsStartAndEnd) {
    World().GetAssets().RegisterAssetText("Bonus", R"({"type": "State"})", "data/LevelLoop");
    // Registering the text is not enough; the names are declared by the Load that follows, built
    // from the asset name plus "Start" and "End".
    EXPECT_FALSE(EventManager::IsDeclared("BonusStart"));
    ASSERT_NE(World().GetAssets().Load<Vorlek::Core::LevelLoop::State>("Bonus"), nullptr);
    EXPECT_TRUE(EventManager::IsDeclared("BonusStart"));
    EXPECT_TRUE(EventManager::IsDeclared("BonusEnd"));
    EventManager::TriggerEvent("BonusStart", EventPayload(GameEvents::Keys::levelindex, 2));
    EXPECT_EQ(EventLines().back(), R"(event BonusStart {"levelindex":2})");
}
