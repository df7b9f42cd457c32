#pragma once
// The game state as the gun, its weapons and the track objects ask for it.
#include "core/Managers/GameManager.h"

namespace Vorlek::Game {

/// Whether there is a game manager and its state is `state`.
inline bool IsGameState(Managers::GameManager::State state) {
    const Managers::GameManager* game = Managers::GameManager::Instance();
    return game && game->m_State == state;
}

inline bool IsPlaying() { return IsGameState(Managers::GameManager::State::Playing); }

}  // namespace Vorlek::Game
