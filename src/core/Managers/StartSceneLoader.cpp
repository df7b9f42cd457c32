/*
 * Loads one scene asynchronously in single mode and watches for failure. Start picks the scene and
 * begins the load, then Update polls the operation while m_Loading is set. A failed load goes to
 * ShowError, which writes the log entry and fills the on-screen text.
 */
#include "core/Managers/StartSceneLoader.h"

#include "core/Logger.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace Vorlek::Managers {

RS_REGISTER(StartSceneLoader, "StartSceneLoader") {
    b.Field<&StartSceneLoader::m_SceneName>("m_SceneName");
    b.Field<&StartSceneLoader::m_ErrorText>("m_ErrorText");
}

namespace {
// Without a newline, find gives npos and substr keeps the whole text; "bad file\nline 3" gives
// "bad file".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
}  // namespace

void StartSceneLoader::Start() {
    engine::World& world = GetWorld();
    const std::string scene = m_SceneName.empty() ? world.GetProjectSettings().m_StartScene : m_SceneName;
    m_Load = world.GetScenes().LoadAsync(scene, engine::LoadSceneMode::Single);
    m_Loading = true;
}

// Only a failed load is still here to be watched: a whole one unloads this scene.
void StartSceneLoader::Update() {
    if (!m_Loading || !m_Load.IsDone()) return;
    // Cleared before the result is examined, so a failure is reported once and not on every later
    // frame.
    m_Loading = false;
    if (m_Load.Failed()) ShowError(m_SceneName.empty() ? GetWorld().GetProjectSettings().m_StartScene : m_SceneName, m_Load.GetError());
}

void StartSceneLoader::ShowError(const std::string& scene, const std::string& error) {
    Core::Logger::LogError("StartSceneLoader", "the game could not start over: scene \"" + scene + "\" did not load (" + FirstLine(error) + ")");
    engine::Text* text = m_ErrorText.Get();
    // The log entry is already written, so a missing text object costs only the on-screen message.
    if (!text) return;
    text->SetText("The game could not be loaded.\n" + FirstLine(error));
    text->GetGameObject().SetActive(true);
}

}  // namespace Vorlek::Managers
