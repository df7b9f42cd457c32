#pragma once
// The gun tests' world: the runner template on a straight track (its real gun, weapons and
// bullet pool), the game state, the upgrades and helpers to make track objects and bullets.
#include <string>

#include "core/Managers/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateLibrary.h"
#include "game/Bullet.h"
#include "game/RunnerShooterController.h"
#include "game/runner/RunnerKit.h"
#include "runner/Runner.h"

namespace guntest {

using GameState = Vorlek::Managers::GameManager::State;

class GunTestWorld : public runnertest::RunnerTestWorld {
protected:
    void SetUp() override {
        RunnerTestWorld::SetUp();
        for (const char* id : {"Damage", "FireRate", "Muscle", "Income"}) runnertest::SetUpgrade(id, 1);
        runnertest::SetUpgrade("Range", 10);
        rig = runnertest::MakeRunner(runnertest::MakeStraightPath(), 0);
        game = runnertest::MakeGameState(static_cast<int>(GameState::Playing));
        gun = rig.gun;
    }

    /// An object of a registered template (a test's own or the shipped one) at a world place.
    engine::GameObject* Make(const std::string& templateName, const engine::vec3& position = engine::vec3(0)) {
        engine::GameObject* go = engine::InstantiateByName(templateName);
        if (go) go->GetTransform().SetPosition(position);
        return go;
    }
    /// A test template from JSON text, made at once.
    engine::GameObject* MakeFrom(const std::string& json, const engine::vec3& position = engine::vec3(0)) {
        const std::string name = "T" + std::to_string(++m_Made);
        World().GetTemplates().RegisterTemplateText(name, json);
        return Make(name, position);
    }
    /// A shipped bullet at `from`, flying along +z with the velocity of a shot of `force`.
    Bullet* Fire(const engine::vec3& from, float force = 1500) {
        engine::GameObject* go = Make("Bullet", from);
        Bullet* bullet = go ? go->GetComponent<Bullet>() : nullptr;
        if (bullet) bullet->Launch(force);
        return bullet;
    }

    runnertest::RunnerRig rig;
    Vorlek::Managers::GameManager* game = nullptr;
    Vorlek::Game::RunnerShooterController* gun = nullptr;
    int m_Made = 0;
};

}  // namespace guntest
