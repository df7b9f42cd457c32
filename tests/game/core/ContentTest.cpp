#include <gtest/gtest.h>

#include "core/LevelLoop/LevelLoopStateDB.h"
#include "data/DefaultGatePreset.h"
#include "data/Local/PlayerData.h"
#include "data/LocalVariables.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/AssetDatabase.h"
#include "game/GameTestWorld.h"

namespace {
class ContentTest : public gametest::GameTestWorld {};
}  // namespace

TEST_F(ContentTest, TheGamesScenesLoadCleanly) {
    for (const char* scene : {"Game", "UIScene", "LoaderScene", "Level_1"}) {
        SCOPED_TRACE(scene);
        m_Log.Clear();
        EXPECT_NE(World().GetScenes().LoadNow(scene, engine::LoadSceneMode::Single), nullptr);
        EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.Errors().front();
    }
}

TEST_F(ContentTest, TheGamesDataAssetsLoadCleanly) {
    engine::AssetDatabase& assets = World().GetAssets();
    EXPECT_NE(assets.Load<Vorlek::Data::Local::PlayerData>("PlayerData"), nullptr);
    EXPECT_NE(assets.Load<Vorlek::Data::LocalVariables>("LocalVariables"), nullptr);
    EXPECT_NE(assets.Load<Vorlek::Data::Remote::RemoteVariables>("RemoteVariables"), nullptr);
    EXPECT_NE(assets.Load<Vorlek::Data::DefaultGatePreset>("DefaultGatePreset"), nullptr);
    auto* states = assets.Load<Vorlek::Core::LevelLoop::LevelLoopStateDB>("LevelLoopStateDB");
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(states->m_Items.size(), 9u);
    for (const auto& state : states->m_Items) {
        ASSERT_TRUE(state);
        EXPECT_TRUE(state->m_Action) << state->GetName();
        EXPECT_TRUE(state->m_NextState || state->GetName() == "Finish") << state->GetName() << " must lead somewhere";
    }
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.Errors().front();
}
