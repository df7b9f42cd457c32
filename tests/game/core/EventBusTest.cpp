#include <gtest/gtest.h>

#include "core/Managers/EventManager.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "game/GameTestWorld.h"

using namespace Vorlek::Managers;

namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace

/// A subscriber that records its calls; some handlers change the subscriptions while they run.
class BusListener : public engine::Behaviour {
    RS_CLASS(BusListener, engine::Behaviour)
public:
    void F(const EventPayload* p) { Calls().push_back(GetGameObject().GetName() + ".F" + (p ? " " + p->ToJson() : " none")); }
    void G(const EventPayload*) { Calls().push_back(GetGameObject().GetName() + ".G"); }
    void Leave(const EventPayload*) {
        Calls().push_back(GetGameObject().GetName() + ".Leave");
        EventManager::StopListening<&BusListener::Leave>("E", this);
    }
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
        a = MakeObject("A")->AddComponent<BusListener>();
        b = MakeObject("B")->AddComponent<BusListener>();
    }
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
    EXPECT_EQ(Raise(), (Lines{"B.Invite", "B.G"}));
}

TEST_F(EventBusTest, AfterEveryHandlerIsRemovedTheEntryStaysAndNothingIsCalled) {
    EventManager::StartListening<&BusListener::F>("E", a);
    EventManager::StopListening<&BusListener::F>("E", a);
    EXPECT_TRUE(Raise().empty());
    EXPECT_TRUE(m_Bus->HasEntry("E"));
    EXPECT_EQ(m_Bus->GetHandlerCount("E"), 0u);
    EXPECT_TRUE(Raise("NobodyListens").empty());
}

TEST_F(EventBusTest, PayloadsReachHandlersAndTheTraceAsTheRaiserMadeThem) {
    EventManager::StartListening<&BusListener::F>("OnFinish", a);
    EventManager::StartListening<&BusListener::F>("LevelClearStart", a);
    Calls().clear();
    EventManager::TriggerEvent("OnFinish");
    EventPayload payload("levelindex", 0);
    EventManager::TriggerEvent("LevelClearStart", payload);
    EventPayload mixed;
    mixed.Set("_isLast", true).Set("id", "swipe").Set("_shooter", static_cast<engine::Component*>(b)).Set("_t", &b->GetTransform());
    EventManager::TriggerEvent("Mixed", mixed);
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
    engine::DestroyNow(&a->GetGameObject());
    EXPECT_EQ(Raise(), (Lines{"B.F none"}));
}

TEST_F(EventBusTest, UnsubscribingWithoutABusIsHarmlessAndSubscribingIsReported) {
    engine::DestroyNow(&m_Bus->GetGameObject());
    EventManager::StopListening<&BusListener::F>("E", a);
    EventManager::StartListening<&BusListener::F>("E", a);
    EXPECT_EQ(LogLines(engine::LogKind::Error, "no event bus").size(), 1u);
    EXPECT_TRUE(Raise().empty());
    EXPECT_EQ(EventLines().back(), "event E null") << "the raise is still traced";
}
