/*
 * Checks the objects that the game reaches through a shared instance, and the helpers built on
 * them. Components become the instance by registering when they wake, while shared assets are
 * loaded from the data folder on request. The routine starter puts each routine on a host object
 * of its own, so the life of that object and of its scene decides whether the routine finishes.
 * The logger is called through static functions and writes to the log, and also to an on-screen
 * text when a Logger component has one.
 */
#include <gtest/gtest.h>

#include "core/CoroutineStarter.h"
#include "core/Data/Database.h"
#include "core/LevelLoop/LevelLoopStateDB.h"
#include "core/Logger.h"
#include "core/Managers/EventManager.h"
#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/ui/Text.h"
#include "game/GameTestWorld.h"

using namespace Vorlek;
using engine::LogKind;

namespace {

class SharedInstancesTest : public gametest::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        // An empty scene holds no managers, so the first one a test adds is the one that
        // registers.
        World().GetScenes().CreateScene("Test");
    }
};

// Counts up only after all the waits, so the counter tells a finished routine from one that was
// cut off. The pointer refers to a local of the test, which must outlive the routine.
engine::Routine WaitFrames(int frames, int* done) {
    for (int i = 0; i < frames; ++i) co_await engine::Wait::NextFrame();
    ++*done;
}

}  // namespace

TEST_F(SharedInstancesTest, TheFirstComponentIsSharedAndASecondOneWarnsWithItsTypeName) {
    auto* first = MakeObject("First")->AddComponent<Managers::EventManager>();
    auto* second = MakeObject("Second")->AddComponent<Managers::EventManager>();
    EXPECT_EQ(Managers::EventManager::Instance(), first);
    EXPECT_TRUE(second->IsActiveAndEnabled()) << "the second one stays and keeps running";
    EXPECT_EQ(LogLines(LogKind::Warning, "[SingletonComponent] Instance already set for type Vorlek::Managers::EventManager").size(), 1u);
    // Destroying the registered component clears the slot at once, with no frame stepped, even
    // though the second one is still enabled.
    engine::DestroyNow(&first->GetGameObject());
    EXPECT_FALSE(Managers::EventManager::Exists());
    EXPECT_EQ(Managers::EventManager::Instance(), nullptr) << "no search of the scenes: the other one is not promoted";
}

// The instance is the one that registered when it woke; nothing searches the loaded scenes, and a
// caller that needs it gets a failed check instead of a silent null.
TEST_F(SharedInstancesTest, AnInstanceIsWhatRegisteredAndAMissingOneIsNull) {
    engine::GameObject* sleeping = MakeObject("Sleeping");
    sleeping->SetActive(false);
    sleeping->AddComponent<Managers::GameManager>();  // never woke, never registered
    EXPECT_EQ(Managers::GameManager::Instance(), nullptr);
    // The expected count of one belongs to RequireInstance. The plain Instance call above returns
    // null without an error.
    ExpectError("there is no instance of Vorlek::Managers::GameManager", 1);
    EXPECT_EQ(Managers::GameManager::RequireInstance(), nullptr);
    auto* gm = MakeObject("GameManager")->AddComponent<Managers::GameManager>();
    EXPECT_TRUE(Managers::GameManager::Exists()) << "it registers itself when it wakes";
    EXPECT_EQ(Managers::GameManager::RequireInstance(), gm);
}

TEST_F(SharedInstancesTest, SharedAssetsComeFromTheDataFolderOncePerType) {
    Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetName(), "PlayerData");
    // A second request gives the same object, so changes made through one pointer are seen by
    // everyone who asks for the instance.
    EXPECT_EQ(Data::Local::PlayerData::Instance(), player);
    auto* states = Core::LevelLoop::LevelLoopStateDB::Instance();
    ASSERT_NE(states, nullptr) << "sub-folders of the data folder count";
    ASSERT_NE(states->GetFirstItem(), nullptr);
    EXPECT_EQ(states->GetFirstItem()->GetName(), "LevelClear");
}

TEST_F(SharedInstancesTest, DatabaseLookupsMatchTheExactNameAndTakeTheFirst) {
    auto& assets = World().GetAssets();
    assets.RegisterAssetText("DupA", R"({"type": "State"})");
    assets.RegisterAssetText("Other", R"({"type": "State"})");
    // The database lists its items as references by asset name. "Other" stands first, so a lookup
    // that ignored the name and took the first item would fail.
    assets.RegisterAssetText("TestStates", R"({"type": "LevelLoopStateDB", "m_Items": [{"asset": "Other"}, {"asset": "DupA"}, {"asset": "DupA"}]})");
    auto* db = assets.Load<Core::LevelLoop::LevelLoopStateDB>("TestStates");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetItem("DupA"), db->m_Items[1].Get());
    // The comparison is case sensitive, and a miss gives null, so callers have to check the
    // result.
    EXPECT_EQ(db->GetItem("dupa"), nullptr);
    EXPECT_EQ(db->GetItem("Missing"), nullptr);
}

TEST_F(SharedInstancesTest, ARoutineHostLivesExactlyAsLongAsItsRoutine) {
    int done = 0;
    Core::CoroutineStarter::Start(WaitFrames(2, &done), "Move");
    engine::GameObject* host = nullptr;
    // Start hands back no host here, so it is found by name: the given name followed by
    // "_routine".
    World().ForEachObject([&](engine::GameObject& go) {
        if (go.GetName() == "Move_routine") host = &go;
    });
    ASSERT_NE(host, nullptr);
    // The raw pointer would dangle once the host is destroyed. The weak handle can still be asked
    // after that.
    engine::Ref<engine::GameObject> ref(host);
    // The routine waits for two frames and so ends on the second. The host is still checked one
    // frame later, which leaves time for its removal.
    Step(2);
    EXPECT_EQ(done, 1);
    Step(1);
    EXPECT_FALSE(ref) << "the host is destroyed once the routine ends";
}

TEST_F(SharedInstancesTest, UnloadingTheHostsSceneEndsTheRoutineWithoutTheRest) {
    int done = 0;
    engine::Scene* level = World().GetScenes().CreateScene("Level");
    // The host is created in the active scene, so the level must be made active before Start for
    // its unloading to take the host along.
    World().GetScenes().SetActive(level);
    Core::CoroutineStarter::Start(WaitFrames(3, &done), "Delayed Call");
    World().GetScenes().UnloadAsync(level);
    // Five frames are more than the three the routine needs, so a counter of 0 means it was ended
    // and not merely late.
    Step(5);
    EXPECT_EQ(done, 0);
}

TEST_F(SharedInstancesTest, LoggerLinesAreTagInBracketsThenTheMessage) {
    ExpectError("[E] e", 1);
    Core::Logger::Log("PlayerData", " Player Data Saved /tmp/x/data.json");
    // The two blanks are right: one separates the tag, and the other is the first character of the
    // message, which is not trimmed.
    EXPECT_TRUE(m_Log.Contains("[PlayerData]  Player Data Saved /tmp/x/data.json"));
    EXPECT_EQ(Core::Logger::FormatLine("Finish", "Action Can Not Be Null"), "[Finish] Action Can Not Be Null");
    // The colour is written as RGBA in two hex digits per channel, so red with full alpha becomes
    // FF0000FF. The tag in brackets lies inside the coloured part.
    EXPECT_EQ(Core::Logger::ColorLine("[A] b", engine::Color(1, 0, 0, 1)), "<color=#FF0000FF>[A] b</color>");
    Core::Logger::LogWarning("W", "w");
    Core::Logger::LogError("E", "e");
    EXPECT_EQ(LogLines(LogKind::Warning, "[W] w").size(), 1u);
    EXPECT_EQ(LogLines(LogKind::Error, "[E] e").size(), 1u);
}

TEST_F(SharedInstancesTest, TheOnScreenTextGetsLinesColoursAndExceptions) {
    ExpectError("[Tag] broken", 1);
    ExpectError("boom", 1);
    ExpectError("an engine error is not an exception", 1);
    auto* text = MakeObject("Console")->AddComponent<engine::Text>();
    auto* logger = MakeObject("Logger")->AddComponent<Core::Logger>();
    logger->logText = text;
    logger->enableTextColor = true;
    logger->warningColor = engine::Color(1, 1, 0, 1);
    logger->errorColor = engine::Color(1, 0, 0, 1);
    Core::Logger::Log("Tag", "info");
    Core::Logger::LogWarning("Tag", "careful");
    Core::Logger::LogError("Tag", "broken");
    // An exception reaches the text through the engine's log and not through Logger's own
    // functions. An ordinary engine error takes the same route but stays off the screen.
    engine::Log::Exception("boom", "at Runner.Update on Level/Runner\n");
    engine::Log::Error("an engine error is not an exception");
    // Each entry starts with a line break, so the text begins with one. Plain lines get no colour,
    // exceptions use the error colour, and the line break at the end of the stack text is dropped.
    EXPECT_EQ(text->GetText(), "\n[Tag] info\n<color=#FFFF00FF>[Tag] careful</color>\n<color=#FF0000FF>[Tag] broken</color>"
                            "\n<color=#FF0000FF>boom\nat Runner.Update on Level/Runner</color>");

    // A second logger in the scene is reported by a warning that uses the logger's own tag.
    MakeObject("Logger2")->AddComponent<Core::Logger>();
    EXPECT_EQ(LogLines(LogKind::Warning, "[Logger] There is more than one Logger in the scene.").size(), 1u);
}

TEST_F(SharedInstancesTest, WithoutATextWarningsAndErrorsOnlyGoToTheLog) {
    auto* logger = MakeObject("Logger")->AddComponent<Core::Logger>();
    Core::Logger::LogWarning("Tag", "careful");
    EXPECT_EQ(logger->GetText(), "");
    auto* text = MakeObject("Console")->AddComponent<engine::Text>();
    // The text is attached only after the first warning. That earlier line is not shown
    // afterwards, so the text holds a single entry.
    logger->logText = text;
    Core::Logger::LogWarning("Tag", "careful");
    EXPECT_EQ(text->GetText(), "\n[Tag] careful") << "uncoloured unless enableTextColor";
}
