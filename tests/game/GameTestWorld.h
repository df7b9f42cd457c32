#pragma once
// The game's test fixture: a headless world (testkit::TestWorld) with in-memory services, a
// temporary persistent data folder, the event-bus raises of the world recorded, and helpers to
// start the game from its first scene and to step it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/services/Services.h"

namespace Vorlek::Data::Local {
class PlayerData;
}
namespace Vorlek::Data::Remote {
class RemoteVariables;
}
namespace Vorlek::Managers {
class GameManager;
class EventPayload;
}  // namespace Vorlek::Managers

namespace gametest {

class GameTestWorld : public testkit::TestWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The temporary data folder of this test (created empty).
    const std::string& DataDir() const { return m_DataDir; }
    std::string SavePath() const { return m_DataDir + "/data.json"; }
    /// Writes a file (any text) into the data folder.
    void WriteDataFile(const std::string& name, const std::string& text) const;
    /// A file of the data folder, once the saves asked for so far are on disk.
    std::string ReadDataFile(const std::string& name) const;
    /// The names in the data folder, once the saves asked for so far are on disk.
    std::vector<std::string> DataFiles() const;
    /// Waits for the saves being written (they run on a worker thread), logging how they went.
    void FlushSaves() const;

    /// Loads the first scene ("Game") the way the application does, plus the given scenes.
    void StartGame(const std::vector<std::string>& extraScenes = {});
    /// Steps frames until an event of that name has been raised (counting from now); false
    /// when `maxFrames` ran out.
    bool StepUntilEvent(const std::string& eventName, int maxFrames = 600);
    /// Steps until the game state is `state`.
    bool StepUntilState(int state, int maxFrames = 600);
    /// Presses the tap-to-play button (as its screen does).
    void TapToPlay();

    Vorlek::Data::Local::PlayerData& Player();
    Vorlek::Data::Remote::RemoteVariables& Remote();
    Vorlek::Managers::GameManager& Game();

    /// Names of the raised events, in order.
    std::vector<std::string> EventNames() const;
    /// Trace lines "event <name> <payload>" of the raised events, in order.
    const std::vector<std::string>& EventLines() const { return m_EventLines; }
    /// The frame on which each event was raised.
    const std::vector<std::uint64_t>& EventFrames() const { return m_EventFrames; }
    void ClearEvents();
    /// The log lines of a kind that contain `fragment`.
    std::vector<std::string> LogLines(engine::LogKind kind, const std::string& fragment = {}) const;

    engine::MemoryRemoteConfig* m_RemoteConfig = nullptr;
    engine::RecordingAnalytics* m_Analytics = nullptr;
    engine::RecordingHaptics* m_Haptics = nullptr;

private:
    std::string m_DataDir;
    std::vector<std::string> m_EventLines;
    std::vector<std::uint64_t> m_EventFrames;
};

}  // namespace gametest
