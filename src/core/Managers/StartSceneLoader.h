#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {
class Text;
}

namespace Vorlek::Managers {

/// The content of "LoaderScene": on its first frame it loads the game's first scene in single
/// mode, so the game starts over exactly as at launch (the saved record is read again).
///
/// When that scene cannot be loaded (a broken file), the load changes nothing: the loader scene
/// stays, the game keeps running, and the error is logged and shown in `m_ErrorText`.
class StartSceneLoader : public engine::Behaviour {
    RS_CLASS(StartSceneLoader, engine::Behaviour)
public:
    /// The scene to load; empty means the project's start scene.
    std::string m_SceneName;
    /// Shown (its object activated) with the error when the scene cannot be loaded; may be empty.
    engine::Ref<engine::Text> m_ErrorText;

    void Start() override;
    void Update() override;

    /// The load, once started (failed and done when the scene was broken).
    const engine::AsyncOperation& GetLoad() const { return m_Load; }

private:
    void ShowError(const std::string& scene, const std::string& error);

    engine::AsyncOperation m_Load;
    bool m_Loading = false;
};

}  // namespace Vorlek::Managers
