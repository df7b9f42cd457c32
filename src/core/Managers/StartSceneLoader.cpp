#include "core/Managers/StartSceneLoader.h"

#include "engine/core/ProjectSettings.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace Vorlek::Managers {

RS_REGISTER(StartSceneLoader, "StartSceneLoader") { b.Field<&StartSceneLoader::m_SceneName>("m_SceneName"); }

void StartSceneLoader::Start() {
    engine::World& world = engine::World::Current();
    const std::string scene = m_SceneName.empty() ? world.GetProjectSettings().m_StartScene : m_SceneName;
    world.GetScenes().LoadAsync(scene, engine::LoadSceneMode::Single);
}

}  // namespace Vorlek::Managers
