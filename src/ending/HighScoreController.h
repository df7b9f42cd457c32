#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "runner/Track/TrackFrame.h"

namespace engine {
class TextLabel;
class Transform;
}  // namespace engine
namespace Vorlek::RunnerGenerator::Ending {
class RunnerEndingGenerator;
}

/// The high-score marker of the ending: it shows the best platform reached so far (the saved
/// m_FinishHighScore, a 0-based platform index) as a distance, "30.0M" for platform 3, and
/// glides along the track to that platform. Hidden while there is no best platform (-1).
///
/// The glide is along the road: the marker keeps its sideways offset and height in the track's
/// frame and moves its distance along the path towards the platform's (on a straight road: world
/// z, as the marker keeps its own x and y). A saved index past the end of this level's row (a
/// previous level had more platforms) puts the marker on the last platform, showing that
/// platform's distance; the saved value itself is left as it is.
class HighScoreController : public engine::Behaviour {
    RS_CLASS(HighScoreController, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> m_Container;  // the marker's visible part
    engine::Ref<engine::TextLabel> HighScoreText;
    engine::Ref<Vorlek::RunnerGenerator::Ending::RunnerEndingGenerator> m_RunnerEndingGenerator;

    /// Shown exactly while a best platform is saved; then CheckHighScore().
    void Update() override;
    /// The glide towards the best platform (a step of clamp01(frame time x 3) of the way) and
    /// the distance text. Nothing while hidden or when the row has no platform.
    void CheckHighScore();
    /// (highScoreLength x 10) with one decimal: 3 gives "30.0".
    static std::string GetPrettyHighScoreValue(float highScoreLength);

private:
    /// A point on the track and its world position, kept with the curve they were worked out on:
    /// the marker rests on its platform most of the time, so most frames ask again for the very
    /// same ones.
    struct KeptProjection {
        const engine::SplinePath* path = nullptr;
        std::uint64_t revision = 0;
        engine::vec3 world{0};
        Vorlek::RunnerGenerator::TrackPoint point;
        bool valid = false;
    };
    /// track.ToTrack(world), from `kept` when it holds the same position (bit for bit) on the
    /// same curve: the same answer.
    static Vorlek::RunnerGenerator::TrackPoint ToTrack(const Vorlek::RunnerGenerator::TrackFrame& track, const engine::vec3& world,
                                                       KeptProjection& kept);
    /// track.ToWorld(point), likewise.
    static engine::vec3 ToWorld(const Vorlek::RunnerGenerator::TrackFrame& track, const Vorlek::RunnerGenerator::TrackPoint& point,
                                KeptProjection& kept);
    engine::Transform* PlatformHolder() const;

    KeptProjection m_Own, m_Platform, m_Placed;
    int m_ShownIndex = -1;     // the platform index m_ShownText is the distance of
    std::string m_ShownText;  // "30.0M"
};
