/*
 * Builds the pieces the ending tests play with. MakeLevel comes first: it sets the runner's rig
 * and a playing game state, and MakeRow lays platforms along the track of that level. Platform
 * reads from the row made last, while MakeStickman can join its stickman to the rig's army.
 */
#include "game/ending/EndingKit.h"

#include "core/Managers/GameManager.h"
#include "ending/EndingGroundController.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/serialize/ContentLoader.h"
#include "game/FriendStickmanArmy.h"
#include "game/StickmanController.h"
#include "runner/Track/TrackFrame.h"

namespace endingtest {

using Vorlek::RunnerGenerator::TrackFrame;

void EndingTestWorld::MakeLevel(engine::SplinePath* path, float distance) {
    rig = runnertest::MakeRunner(path, distance);
    // Leaves MakeLevel alone, not the calling test, and then game stays unset.
    ASSERT_NE(rig.runner, nullptr);
    game = runnertest::MakeGameState(static_cast<int>(Vorlek::Managers::GameManager::State::Playing));
}

engine::Transform* EndingTestWorld::MakeRow(int count, float start, float spacing) {
    engine::GameObject* holder = MakeObject("Platforms");
    holder->SetActive(false);
    const TrackFrame track = TrackFrame::OfLevel();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* platform = engine::InstantiateByName("EndingPlatform", &holder->GetTransform());
        EXPECT_NE(platform, nullptr);
        // A gtest ASSERT cannot be used in a function that returns a value, so a missing template
        // is noted and its slot left out.
        if (!platform) continue;
        // With the defaults, platform 2 stands at 20 + 2 * 4 = 28.
        const float distance = start + static_cast<float>(i) * spacing;
        platform->GetTransform().SetPositionAndRotation(track.ToWorld({distance, 0, 0}), track.RotationAt(distance));
    }
    holder->SetActive(true);
    row = &holder->GetTransform();
    return row;
}

EndingGroundController* EndingTestWorld::Platform(int index) const {
    engine::Transform* child = row ? row->GetChild(static_cast<std::size_t>(index)) : nullptr;
    return child ? child->GetGameObject().GetComponent<EndingGroundController>() : nullptr;
}

StickmanController* EndingTestWorld::MakeStickman(const engine::vec3& position, bool member) {
    engine::GameObject* go = MakeObject("Stickman");
    go->SetTag("Stickman");
    go->SetLayer(engine::Layers::NameToLayer("Stickman"));
    go->GetTransform().SetPosition(position);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({0.5f, 1.2f, 0.5f});
    auto* stickman = go->AddComponent<StickmanController>();
    // Without an army in the rig the stickman is still returned, just not listed.
    if (member && rig.army) rig.army->m_AllyStickmanList.emplace_back(stickman);
    return stickman;
}

std::vector<std::string> EndingTestWorld::PlatformEvents() const {
    std::vector<std::string> out;
    // The space ending the prefix keeps out events whose names merely begin the same.
    for (const std::string& line : EventLines())
        if (line.rfind("event TriggerFinishPlatform ", 0) == 0) out.push_back(line);
    return out;
}

}  // namespace endingtest
