// The remote texts: whatever the remote configuration file holds (any bytes; its keys
// "Parameters", "Incremental" and "LevelOrder" as strings of JSON or as JSON values), reading
// it never crashes, hangs or eats memory, and what the game builds from it at start-up (the
// level list, the upgrade tables and purchases in them) holds too.
//
// Input: the remote configuration file's bytes (as --remote-config reads them).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/RemoteVariables.h"
#include "economy/IncrementalManager.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/Services.h"

using Vorlek::Data::Remote::RemoteVariables;

namespace {

/// One world for the run (making a world and reading the shipped assets for every input would
/// spend the time there); each input starts from the authored values again.
struct Game {
    engine::World world;
    RemoteVariables* remote = nullptr;
    Vorlek::Data::Local::PlayerData* player = nullptr;
    Vorlek::Managers::GameManager* manager = nullptr;
    Vorlek::IncrementalIdle::IncrementalManager* upgrades = nullptr;
    Vorlek::Data::Remote::Parameters parameters;
    Vorlek::Data::Remote::IncrementalData incremental;
    Vorlek::Data::Remote::LevelOrderData levelOrder;
    std::vector<Vorlek::Core::Data::RemoteOutPut> outputs;

    Game() {
        engine::Files::SetPersistentDataPath(fuzzkit::ScratchFolder());
        engine::Services::UseRecordingAnalytics();
        remote = RemoteVariables::RequireInstance();
        player = Vorlek::Data::Local::PlayerData::RequireInstance();
        if (!remote || !player) std::abort();
        parameters = remote->m_Parameters;
        incremental = remote->m_IncrementalData;
        levelOrder = remote->m_LevelOrderData;
        outputs = remote->m_OutPuts;
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        manager = managers->AddComponent<Vorlek::Managers::GameManager>();
        upgrades = managers->AddComponent<Vorlek::IncrementalIdle::IncrementalManager>();
    }
    void Reset() {
        remote->m_Parameters = parameters;
        remote->m_IncrementalData = incremental;
        remote->m_LevelOrderData = levelOrder;
        remote->m_OutPuts = outputs;
        player->m_Data = Vorlek::Data::Local::GameData();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Init();
    static Game game;
    game.Reset();
    engine::Services::SetRemoteConfig(engine::FileRemoteConfig::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json"));
    game.remote->Initialize();

    // The level list, walked well past its end (the loop repeats).
    game.manager->RegisterLevels();
    for (int index : {0, 1, 2, 7, 99, 1000, 123456, 2147483647}) (void)game.manager->GetLevel(index);

    // The upgrade tables against a player who can pay for anything, then one who cannot.
    game.upgrades->Init();
    const auto& tables = game.remote->m_IncrementalData.m_List;
    for (std::int64_t coins : {INT64_MAX, std::int64_t{0}}) {
        game.player->m_Data.m_Currencies.m_Coin.m_Value = coins;
        for (std::size_t i = 0; i < 4 && i < tables.size(); ++i)
            for (int n = 0; n < 3; ++n) game.upgrades->IncrementValue(tables[i].m_Id);
    }
    return 0;
}
