#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Vorlek::Managers {

/// The content of "LoaderScene": on its first frame it loads the game's first scene in single
/// mode, so the game starts over exactly as at launch (the saved record is read again).
class StartSceneLoader : public engine::Behaviour {
    RS_CLASS(StartSceneLoader, engine::Behaviour)
public:
    /// The scene to load; empty means the project's start scene.
    std::string m_SceneName;

    void Start() override;
};

}  // namespace Vorlek::Managers
