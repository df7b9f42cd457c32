#pragma once
#include <vector>

#include "core/Utilities/SingletonComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class Light;
class VirtualCamera;
}  // namespace engine
namespace Vorlek::RunnerGenerator {
class Runner;
}

namespace Vorlek::Managers {

/// Holds the level's well-known objects (one LevelManager lives in each level scene) and
/// switches between the level's virtual cameras by priority.
class LevelManager : public Core::Utilities::SingletonComponent<LevelManager> {
    RS_CLASS(LevelManager, engine::Behaviour)
public:
    engine::Ref<engine::Light> m_Light_1;           // the level's main light
    engine::Ref<engine::GameObject> m_VerticalFog;  // a fog plane with a renderer
    engine::Ref<RunnerGenerator::Runner> m_Runner;  // the player's runner
    engine::Ref<engine::Transform> m_PoolObjectsContainer;

    /// Collects every virtual camera of the loaded scenes, in the order they are found.
    void Start() override;
    /// `delay` seconds from now (always later than this call, even for 0): priority 1 for
    /// `virtualCamera`, 0 for every other listed camera (every camera 0 when it is not listed).
    void SelectCamera(engine::VirtualCamera* virtualCamera, float delay);
    const std::vector<engine::Ref<engine::VirtualCamera>>& GetCameras() const { return m_VCamList; }

private:
    std::vector<engine::Ref<engine::VirtualCamera>> m_VCamList;
};

}  // namespace Vorlek::Managers
