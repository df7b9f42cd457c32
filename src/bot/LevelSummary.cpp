#include "bot/LevelSummary.h"

#include <algorithm>
#include <cstdio>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "ending/EndingGroundController.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Vorlek::Bot {

using Managers::EventManager;
namespace Events = Managers::GameEvents;

namespace {

std::int64_t Balance() {
    const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    return player ? player->GetCoin() : 0;
}

/// The level scene being played: the active one, or when none could be loaded the one the
/// level order names.
std::string PlayedScene() {
    const Managers::GameManager* gm = Managers::GameManager::Instance();
    if (gm && gm->m_LevelLoadFailed) return gm->GetCurrentLevel();
    const engine::Scene* active = engine::World::Current().GetScenes().GetActive();
    return active ? active->GetName() : std::string();
}

}  // namespace

LevelSummary::LevelSummary(int levels) : m_Levels(levels) {
    // The observer lives in the world's statics, which go before the world's systems: it never
    // outlives this summary.
     EventManager::AddRaiseObserver([this](const std::string& name, const Managers::EventPayload* payload) { OnRaise(name, payload); });
}

int LevelSummary::BestPlatformTouched() {
    // A platform the army touched has woken: the interactables' own list, not a walk of the
    // world's five thousand objects (it cost the level's last frame up to 0.85 ms).
    int best = -1;
    for (const engine::Ref<RunnerGenerator::Interactable>& ref : RunnerGenerator::Interactable::GetWoken()) {
        const auto* platform = ref ? ref->As<EndingGroundController>() : nullptr;
        if (platform && platform->m_State != RunnerGenerator::Interactable::State::None)
            best = std::max(best, static_cast<int>(platform->m_ChildIndex));
    }
    return best;
}

void LevelSummary::OnRaise(const std::string& name, const Managers::EventPayload* payload) {
    if (m_SummaryPrinted) return;
    if (name == Events::PlayStart) {
        m_InLevel = true;
        m_AwaitBank = false;
        m_Index = payload ? payload->GetInt(Events::Keys::levelindex) : 0;
        m_Scene = PlayedScene();
        m_PlayStart = engine::Time::TimeSinceStart();
    } else if (m_InLevel && (name == Events::LevelCompleteStart || name == Events::LevelFailStart)) {
        m_InLevel = false;
        m_PlayTime = engine::Time::TimeSinceStart() - m_PlayStart;
        m_Platform = BestPlatformTouched();
        if (name == Events::LevelFailStart) EndLevel(false);
        else m_AwaitBank = true;
    } else if (m_AwaitBank && name == Events::NextLevelEnd) {
        m_AwaitBank = false;
        EndLevel(true);
    }
}

void LevelSummary::EndLevel(bool completed) {
    ++m_Played;
    ++(completed ? m_Completed : m_Failed);
    char line[512];
    std::snprintf(line, sizeof line, "level index=%d scene=%s result=%s coins=%lld platform=%d time=%.2f\n", m_Index, m_Scene.c_str(),
                  completed ? "completed" : "failed", static_cast<long long>(Balance()), m_Platform, m_PlayTime);
    Print(line);
    if (m_Played >= m_Levels) {
        PrintSummary();
        engine::Application::Quit(0);
    }
}

void LevelSummary::EndFrame() {
    // A run that ends now (closed, or its --frames are up: that quit comes after this frame).
    const long frames = engine::Application::Config().frames;
    if (engine::Application::IsQuitRequested() || (frames > 0 && static_cast<long>(engine::Time::FrameCount()) >= frames)) PrintSummary();
}

void LevelSummary::PrintSummary() {
    if (m_SummaryPrinted) return;
    m_SummaryPrinted = true;
    char line[256];
    std::snprintf(line, sizeof line, "summary levels=%d completed=%d failed=%d coins=%lld\n", m_Played, m_Completed, m_Failed,
                  static_cast<long long>(Balance()));
    Print(line);
}

void LevelSummary::Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace Vorlek::Bot
