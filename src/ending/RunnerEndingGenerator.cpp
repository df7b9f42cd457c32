/*
 * Registers the data types of a level's ending and places a high-score marker along the track.
 * Start stores the world position that both marker methods measure from, so it has to run before
 * either is called. SetHighscoreObject turns the player's position into a distance and a sideways
 * offset from that start, and CreateHighScoreObject adds them back onto the start to find the
 * world point.
 */
#include "ending/RunnerEndingGenerator.h"

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "ending/GeneratorPreset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/serialize/ContentLoader.h"
#include "runner/Track/TrackFrame.h"

namespace Vorlek::RunnerGenerator::Ending {

RS_REGISTER(BaseEndingObject, "BaseEndingObject") {
    b.Field<&BaseEndingObject::ObjectTemplate>("ObjectTemplate");
    b.Field<&BaseEndingObject::ObjectPerRow>("ObjectPerRow");
    b.Field<&BaseEndingObject::DistanceBetweenObjects>("DistanceBetweenObjects");
    b.Field<&BaseEndingObject::PositionOffset>("PositionOffset");
    b.Field<&BaseEndingObject::Frequency>("Frequency");
    b.Field<&BaseEndingObject::RowDistance>("RowDistance");
}

RS_REGISTER(GeneratorPreset, "GeneratorPreset") {
    b.Field<&GeneratorPreset::EndingObjects>("EndingObjects");
    b.Field<&GeneratorPreset::HighScoreObject>("HighScoreObject");
    b.Field<&GeneratorPreset::PlatformObject>("PlatformObject");
    b.Field<&GeneratorPreset::ColorGradient>("ColorGradient");
    b.Field<&GeneratorPreset::EndingStartingPoint>("EndingStartingPoint");
    b.Field<&GeneratorPreset::ObjectRowCount>("ObjectRowCount");
    b.Field<&GeneratorPreset::DistanceBetweenPlatforms>("DistanceBetweenPlatforms");
    b.Field<&GeneratorPreset::m_StartHealth>("m_StartHealth");
    b.Field<&GeneratorPreset::m_AddHealthPerRow>("m_AddHealthPerRow");
}

RS_REGISTER(RunnerEndingGenerator, "RunnerEndingGenerator") {
    b.Field<&RunnerEndingGenerator::GeneratorPreset>("GeneratorPreset");
    b.Field<&RunnerEndingGenerator::ObstacleHolder>("ObstacleHolder");
    b.Field<&RunnerEndingGenerator::PlatformHolder>("PlatformHolder");
    b.Field<&RunnerEndingGenerator::m_Objects>("m_Objects");
    b.Field<&RunnerEndingGenerator::m_Platforms>("m_Platforms");
}

using Managers::EventManager;
namespace GameEvents = Managers::GameEvents;

// Read once, so moving this object later does not shift the point that distances are measured
// from.
void RunnerEndingGenerator::Start() { startPos = GetTransform().GetPosition(); }

void RunnerEndingGenerator::OnEnable() {
    if (EventManager::Instance()) EventManager::StartListening<&RunnerEndingGenerator::OnPlayEnd>(GameEvents::PlayEnd, this);
}

void RunnerEndingGenerator::OnDisable() { EventManager::StopListening<&RunnerEndingGenerator::OnPlayEnd>(GameEvents::PlayEnd, this); }

void RunnerEndingGenerator::SetHighscoreObject(const engine::Transform* playerObject, float highScore) {
    if (!playerObject) return;
    const TrackFrame track = TrackFrame::OfLevel();
    const TrackPoint start = track.ToTrack(startPos);
    const TrackPoint player = track.ToTrack(playerObject->GetPosition());
    // A player level with the start or behind it gets no marker, so d below is above zero.
    if (player.distance <= start.distance) return;
    const float d = player.distance - start.distance;
    // The marker goes where the player is, not at the passed score: with the start at 200 and the
    // player at 260, d is 60, so a highScore of 45 puts a marker 60 along and a highScore of 60
    // puts none.
    if (highScore < d) CreateHighScoreObject(player.offset - start.offset, d);
}

engine::GameObject* RunnerEndingGenerator::CreateHighScoreObject(float xPos, float highScore) {
    // The Ending:: prefix is needed because the member GeneratorPreset hides the class of the same
    // name in here.
    const Ending::GeneratorPreset* preset = GeneratorPreset.Get();
    if (!preset || !preset->HighScoreObject) return nullptr;
    engine::GameObject* marker = engine::Instantiate(preset->HighScoreObject, &GetTransform());
    if (!marker) return nullptr;
    const TrackFrame track = TrackFrame::OfLevel();
    TrackPoint at = track.ToTrack(startPos);
    // Both shifts are made in track coordinates before the conversion to world space, so the
    // marker follows a bend in the path.
    at.distance += highScore;
    at.offset += xPos;
    marker->GetTransform().SetPosition(track.ToWorld(at));
    return marker;
}

}  // namespace Vorlek::RunnerGenerator::Ending
