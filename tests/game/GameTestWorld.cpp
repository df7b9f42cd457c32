/*
 * Gives each test its own data folder and in-memory services, and turns raises on the event bus
 * into text lines that the waiting helpers search. SetUp points persistent data at the fresh
 * folder, swaps in the services and hooks the observer; TearDown lets the base finish first, then
 * resets the path and deletes the folder. The two event lists grow together, so one index means
 * the same raise in both. Reading or listing the data folder flushes pending saves first.
 */
#include "game/GameTestWorld.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <unistd.h>

#include "core/LevelLoop/Actions/ActionWaitTapToPlay.h"
#include "core/LevelLoop/LevelLoopStateDB.h"
#include "core/Managers/EventManager.h"
#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/Files.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace fs = std::filesystem;

namespace gametest {


void GameTestWorld::SetUp() {
    TestWorld::SetUp();
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests carry slashes in their names, which would nest folders: "A/Suite.Name/0"
    // becomes "A_Suite.Name_0".
    for (char& c : name)
        if (c == '/') c = '_';
    m_DataDir = (fs::temp_directory_path() / ("runshot-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name)).string();
    // A process id can come round again, so a folder left by an earlier run is removed before use.
    fs::remove_all(m_DataDir);
    fs::create_directories(m_DataDir);
    engine::Files::SetPersistentDataPath(m_DataDir);
    m_RemoteConfig = &engine::Services::UseMemoryRemoteConfig();
    m_Analytics = &engine::Services::UseRecordingAnalytics();
    m_Haptics = &engine::Services::UseRecordingHaptics();
    Vorlek::Managers::EventManager::AddRaiseObserver([this](const std::string& eventName, const Vorlek::Managers::EventPayload* payload) {
        m_EventLines.push_back(Vorlek::Managers::EventManager::TraceLine(eventName, payload));
        m_EventFrames.push_back(engine::Time::FrameCount());
    });
}

void GameTestWorld::TearDown() {
    TestWorld::TearDown();
    engine::Files::SetPersistentDataPath("");
    std::error_code ec;
    // The error-code overload does not throw, so a folder that cannot be deleted does not fail the
    // test.
    fs::remove_all(m_DataDir, ec);
}

void GameTestWorld::WriteDataFile(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(m_DataDir + "/" + name, text));
}

void GameTestWorld::FlushSaves() const {
    // Without a current world or player data there is no save to wait for, and the call does
    // nothing.
    if (engine::World::HasCurrent())
        if (auto* player = Vorlek::Data::Local::PlayerData::Instance()) player->FlushSaves();
}

std::string GameTestWorld::ReadDataFile(const std::string& name) const {
    FlushSaves();
    // The marker tells an absent file from an empty one, which reads as "".
    return engine::Files::ReadAllText(m_DataDir + "/" + name).value_or("<missing>");
}

std::vector<std::string> GameTestWorld::DataFiles() const {
    FlushSaves();
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(m_DataDir)) out.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting lets tests compare the whole list.
    std::sort(out.begin(), out.end());
    return out;
}

void GameTestWorld::StartGame(const std::vector<std::string>& extraScenes) {
    engine::SceneManager& scenes = World().GetScenes();
    ASSERT_NE(scenes.LoadNow("Game", engine::LoadSceneMode::Single), nullptr);
    for (const std::string& s : extraScenes) ASSERT_NE(scenes.LoadNow(s, engine::LoadSceneMode::Additive), nullptr);
}

bool GameTestWorld::StepUntilEvent(const std::string& eventName, int maxFrames) {
    // Raises recorded before this call lie below this index and do not count.
    const std::size_t from = m_EventLines.size();
    // The closing space makes the name match whole: waiting for "Level" does not stop at
    // "LevelEnd".
    const std::string prefix = "event " + eventName + " ";
    return StepUntil(
        [&] {
            for (std::size_t i = from; i < m_EventLines.size(); ++i)
                if (m_EventLines[i].rfind(prefix, 0) == 0) return true;
            return false;
        },
        maxFrames);
}

bool GameTestWorld::StepUntilState(int state, int maxFrames) {
    return StepUntil([&] { return static_cast<int>(Game().m_State) == state; }, maxFrames);
}

void GameTestWorld::TapToPlay() {
    auto* states = Vorlek::Core::LevelLoop::LevelLoopStateDB::Instance();
    ASSERT_NE(states, nullptr);
    auto* state = states->GetItem("WaitTapToPlay");
    ASSERT_NE(state, nullptr);
    auto* action = state->m_Action ? state->m_Action->As<Vorlek::LevelLoop::ActionWaitTapToPlay>() : nullptr;
    ASSERT_NE(action, nullptr);
    action->m_IsTapToPlayPassed = true;
}

Vorlek::Data::Local::PlayerData& GameTestWorld::Player() {
    auto* p = Vorlek::Data::Local::PlayerData::Instance();
    // ASSERT_NE needs a function returning void, so the helpers that return a reference use
    // EXPECT_NE.
    EXPECT_NE(p, nullptr);
    return *p;
}

Vorlek::Data::Remote::RemoteVariables& GameTestWorld::Remote() {
    auto* r = Vorlek::Data::Remote::RemoteVariables::Instance();
    EXPECT_NE(r, nullptr);
    return *r;
}

Vorlek::Managers::GameManager& GameTestWorld::Game() {
    auto* g = Vorlek::Managers::GameManager::Instance();
    EXPECT_NE(g, nullptr);
    return *g;
}

std::vector<std::string> GameTestWorld::EventNames() const {
    std::vector<std::string> out;
    for (const std::string& line : m_EventLines) {
        // 6 is the length of "event ", so the name runs from there to the next space.
        const auto end = line.find(' ', 6);
        out.push_back(line.substr(6, end - 6));
    }
    return out;
}

void GameTestWorld::ClearEvents() {
    m_EventLines.clear();
    m_EventFrames.clear();
}

std::vector<std::string> GameTestWorld::LogLines(engine::LogKind kind, const std::string& fragment) const {
    std::vector<std::string> out;
    for (const std::string& m : m_Log.Messages(kind))
        if (fragment.empty() || m.find(fragment) != std::string::npos) out.push_back(m);
    return out;
}

}  // namespace gametest
