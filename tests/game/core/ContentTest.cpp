/*
 * Loads the game's real content through the engine's own loaders and fails on missing content or
 * logged errors. Scenes, data assets and templates each get a test on the shared test world, whose
 * log collects the errors each test checks at its end or after each scene. The template test also
 * builds each template twice and compares the written-out results.
 */
#include <gtest/gtest.h>

#include "core/LevelLoop/LevelLoopStateDB.h"
#include "data/DefaultGatePreset.h"
#include "data/Local/PlayerData.h"
#include "data/LocalVariables.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateLibrary.h"
#include "game/GameTestWorld.h"

namespace {
class ContentTest : public gametest::GameTestWorld {};
}  // namespace

TEST_F(ContentTest, TheGamesScenesLoadCleanly) {
    for (const char* scene : {"Game", "UIScene", "LoaderScene", "Level_1"}) {
        SCOPED_TRACE(scene);
        // Emptied for each scene, so an error from one is not reported again under the next.
        m_Log.Clear();
        EXPECT_NE(World().GetScenes().LoadNow(scene, engine::LoadSceneMode::Single), nullptr);
        // The message after << is evaluated only when the check fails, so front() is never called
        // on an empty list.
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
        // Only the state named Finish may end the chain; a null next state anywhere else fails.
        EXPECT_TRUE(state->m_NextState || state->GetName() == "Finish") << state->GetName() << " must lead somewhere";
    }
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.Errors().front();
}

// Every template of the game builds the same copy from its ready-to-apply form as from a walk of
// its JSON (built under an inactive holder, so no hook runs and only the build shows).
TEST_F(ContentTest, TheGamesTemplatesBuildTheSameCopyPreparedOrFromTheirJson) {
    engine::TemplateLibrary& templates = World().GetTemplates();
    engine::GameObject* holder = MakeObject("Holder");
    holder->SetActive(false);
    const auto build = [&](const std::string& name, bool prepared) {
        templates.SetPreparing(prepared);
        engine::GameObject* go = engine::InstantiateByName(name, &holder->GetTransform());
        // Written out before the copy is destroyed; a failed build gives an empty string.
        std::string written = go ? engine::WriteObject(*go).dump() : "";
        if (go) World().DestroyNow(go);
        return written;
    };
    const auto names = templates.GetNames();
    EXPECT_GT(names.size(), 20u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(templates.GetPrepared(name, World().GetProjectSettings(), World().GetAssets().GetResolvers()), nullptr);
        const std::string json = build(name, false);
        // Without this check, two failed builds would compare equal as empty strings and pass.
        EXPECT_FALSE(json.empty());
        EXPECT_EQ(build(name, true), json);
    }
    templates.SetPreparing(true);
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.Errors().front();
}
