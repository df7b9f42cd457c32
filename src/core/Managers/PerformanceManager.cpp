#include "core/Managers/PerformanceManager.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/Logger.h"
#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "debug/DebugOptions.h"
#include "data/Remote/RemoteVariables.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/debugpanel/DebugPanel.h"

namespace Vorlek::Managers {

RS_REGISTER(PerformanceManager, "PerformanceManager") {
    b.Field<&PerformanceManager::m_FPSCounter>("m_FPSCounter");
    b.Field<&PerformanceManager::m_DebugConsole>("m_DebugConsole");
    b.Method<&PerformanceManager::LoadLevel>("LoadLevel");
}

void PerformanceManager::Setup() {
    m_DebugConsoleOn = GameManager::GetParameters().m_DebugConsole;
    if (engine::GameObject* counter = m_FPSCounter.Get()) counter->SetActive(m_DebugConsoleOn);
    if (!m_DebugConsoleOn) return;
    // Testers get the options panel (F1 or a three-finger tap opens it) with the game's options.
    engine::DebugPanel::Get().Initialize();
    Debug::DebugOptions::Current().Register();
    Core::Logger::Log("PerformanceManager", "debug console on");
}

void PerformanceManager::OnLowMemory() {
    // Held off for this run only: the saved settings keep the player's choice.
    if (Data::Local::PlayerData* player = Data::Local::PlayerData::Instance()) {
        player->m_HapticSuspended = true;
        player->m_SoundSuspended = true;
    }
#if defined(__GLIBC__)
    malloc_trim(0);  // hand the allocator's free pages back to the system
#endif
}

void PerformanceManager::LoadLevel(int level) {
    if (GameManager* gm = GameManager::Instance()) gm->m_CurrentLevelIndex(std::max(level, 1) - 1);
    else if (Data::Local::PlayerData* player = Data::Local::PlayerData::Instance()) player->m_Data.m_CurrentLevelIndex = std::max(level, 1) - 1;
    if (Data::Local::PlayerData* player = Data::Local::PlayerData::Instance()) player->SaveData();
    engine::World::Current().GetScenes().LoadAsync("LoaderScene", engine::LoadSceneMode::Single);
}

}  // namespace Vorlek::Managers
