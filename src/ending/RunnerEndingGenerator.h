#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace Vorlek::Managers {
class EventPayload;
}

namespace Vorlek::RunnerGenerator::Ending {

class GeneratorPreset;

/// The root of a level's ending: it holds the preset the ending was laid out from, the parent of
/// its obstacles (the hexagon lines) and the parent of its platforms, which are its
/// EndingGroundControllers in track order. Its own position is where the ending starts.
///
/// Distances are taken along the track (TrackFrame): "beyond the start" is further along the
/// path, and a distance is the difference of distances along it.
class RunnerEndingGenerator : public engine::Behaviour {
    RS_CLASS(RunnerEndingGenerator, engine::Behaviour)
public:
    engine::Ref<Ending::GeneratorPreset> GeneratorPreset;
    engine::Ref<engine::Transform> ObstacleHolder;
    engine::Ref<engine::Transform> PlatformHolder;
    engine::vec3 startPos{0};  // run time: its world position on the first frame
    std::vector<engine::Ref<engine::Transform>> m_Objects;
    std::vector<engine::Ref<engine::Transform>> m_Platforms;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    /// The ending has nothing to do when the play ends.
    void OnPlayEnd(const Managers::EventPayload*) {}

    /// When `playerObject` is beyond the ending's start, by d along the track, and `highScore` is
    /// below d: a high-score marker there (CreateHighScoreObject(its sideways offset, d)).
    void SetHighscoreObject(const engine::Transform* playerObject, float highScore);
    /// A new marker (the preset's HighScoreObject) under this object: `highScore` further along
    /// the track than the start and `xPos` to the side of it (its local position (xPos, 0,
    /// highScore) on a straight road). Null without a preset or its template.
    engine::GameObject* CreateHighScoreObject(float xPos, float highScore);
};

}  // namespace Vorlek::RunnerGenerator::Ending
