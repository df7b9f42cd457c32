/*
 * Shows the saved best platform as a marker that glides along the track to it. Each frame reads
 * the score afresh, so the marker moves on as platforms raise it and hides once it is set to -1.
 * Positions are turned into track coordinates, only the distance is changed, and the result is
 * turned back; the three kept projections spare that work while nothing moves.
 */
#include "ending/HighScoreController.h"

#include <algorithm>
#include <cstdio>

#include "data/Local/PlayerData.h"
#include "ending/RunnerEndingGenerator.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/TextLabel.h"
#include "runner/Track/TrackFrame.h"

RS_REGISTER(HighScoreController, "HighScoreController") {
    b.Field<&HighScoreController::m_Container>("m_Container");
    b.Field<&HighScoreController::HighScoreText>("HighScoreText");
    b.Field<&HighScoreController::m_RunnerEndingGenerator>("m_RunnerEndingGenerator");
}

using Vorlek::Data::Local::PlayerData;
using Vorlek::RunnerGenerator::TrackFrame;
using Vorlek::RunnerGenerator::TrackPoint;

namespace {

/// The saved best platform index; any negative value (-1 is the only one the game writes) is none.
int SavedHighScore() {
    const PlayerData* player = PlayerData::Instance();
    // With no player data the answer is the same as for no score, which hides the marker.
    return player ? player->m_Data.m_FinishHighScore : -1;
}

}  // namespace

void HighScoreController::Update() {
    // Comes before CheckHighScore, which reads the container's active flag to decide whether to do
    // anything.
    if (engine::GameObject* container = m_Container.Get()) container->SetActive(SavedHighScore() >= 0);
    CheckHighScore();
}

engine::Transform* HighScoreController::PlatformHolder() const {
    const auto* generator = m_RunnerEndingGenerator.Get();
    return generator ? generator->PlatformHolder.Get() : nullptr;
}

void HighScoreController::CheckHighScore() {
    const engine::GameObject* container = m_Container.Get();
    const engine::Transform* platforms = PlatformHolder();
    if (!container || !container->IsActiveSelf() || !platforms || platforms->GetChildCount() == 0) return;
    const int count = static_cast<int>(platforms->GetChildCount());
    // The check above guarantees at least one platform; with none, the upper bound of -1 would lie
    // below the lower one, which std::clamp does not allow. A saved 12 in a row of 10 gives 9,
    // shown as "90.0M".
    const int index = std::clamp(SavedHighScore(), 0, count - 1);
    const engine::Transform& platform = *platforms->GetChild(static_cast<std::size_t>(index));

    const TrackFrame track = TrackFrame::OfLevel();
    engine::Transform& t = GetTransform();
    TrackPoint own = ToTrack(track, t.GetPosition(), m_Own);
    const float target = ToTrack(track, platform.GetPosition(), m_Platform).distance;
    // At a frame time of 0.02 s the marker covers 0.06 of the gap, 1.2 units out of 20. From a
    // third of a second upwards the clamp gives 1, so a long frame lands on the target rather than
    // past it.
    own.distance += (target - own.distance) * engine::Clamp01(engine::Time::DeltaTime() * 3);
    t.SetPosition(ToWorld(track, own, m_Placed));

    if (engine::TextLabel* text = HighScoreText.Get()) {
        if (index != m_ShownIndex || m_ShownText.empty()) {
            m_ShownText = GetPrettyHighScoreValue(static_cast<float>(index)) + "M";
            m_ShownIndex = index;
        }
        text->SetText(m_ShownText);
    }
}

engine::vec3 HighScoreController::ToWorld(const TrackFrame& track, const TrackPoint& point, KeptProjection& kept) {
    const engine::SplinePath* path = track.GetPath();
    const std::uint64_t revision = path ? path->GetRevision() : 0;
    // The kept answer holds only for the same path object at the same revision and the very same
    // bits of input; a curve edited in place is caught by its revision.
    if (kept.valid && kept.path == path && kept.revision == revision && engine::SameBits(kept.point, point)) return kept.world;
    kept = KeptProjection{path, revision, track.ToWorld(point), point, true};
    return kept.world;
}

TrackPoint HighScoreController::ToTrack(const TrackFrame& track, const engine::vec3& world, KeptProjection& kept) {
    const engine::SplinePath* path = track.GetPath();
    const std::uint64_t revision = path ? path->GetRevision() : 0;
    if (kept.valid && kept.path == path && kept.revision == revision && engine::SameBits(kept.world, world)) return kept.point;
    kept = KeptProjection{path, revision, world, track.ToTrack(world), true};
    return kept.point;
}

std::string HighScoreController::GetPrettyHighScoreValue(float highScoreLength) {
    char buffer[48];
    // The buffer is large enough for any finite float: the greatest, times 10, has 40 digits
    // before the point.
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(highScoreLength) * 10.0);
    return buffer;
}
