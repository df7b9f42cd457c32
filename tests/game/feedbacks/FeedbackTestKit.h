#pragma once
// A game world with one feedback player in a test scene, and helpers to add the game's steps.
#include <memory>
#include <utility>

#include "engine/core/SceneManager.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "game/GameTestWorld.h"

namespace gametest {

class FeedbackTestWorld : public GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        World().GetScenes().CreateScene("Test");
        m_Player = MakeObject("Feedbacks")->AddComponent<engine::FeedbackPlayer>();
    }

    /// Adds a step of type T to the player (initialised when the player is).
    template <class T>
    T& Add() {
        return static_cast<T&>(m_Player->AddStep(std::make_unique<T>()));
    }
    /// Initialises the player's steps (as its first frame does) without running a frame.
    void Init() { m_Player->Initialize(); }

    engine::FeedbackPlayer* m_Player = nullptr;
};

}  // namespace gametest
