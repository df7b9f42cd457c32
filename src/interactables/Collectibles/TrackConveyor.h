#pragma once
#include <vector>

#include "core/Utilities/SingletonComponent.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

namespace Vorlek::RunnerGenerator {

/// The belt beside the track that carries released soldiers forward (one per level, on the
/// level's conveyor object). The road has no floor to stand on, so the belt holds its riders
/// itself: each physics step a rider below the belt's surface is put back on it, kept on the
/// belt's line, and its push (a ConstantForce on it) turned along the track, so it follows a
/// curved road. A rider that reaches the belt's far end waits there, held at the end (where the
/// army picks it up as it comes by); one behind its start is let go (it falls off), and one the
/// runner has left m_RecycleBehind behind is taken off the belt and deactivated (a pooled
/// soldier goes back to its pool).
class TrackConveyor : public Core::Utilities::SingletonComponent<TrackConveyor> {
    RS_CLASS(TrackConveyor, engine::Behaviour)
public:
    float m_Offset = -7.25f;  // the belt's line, sideways from the road's centre
    float m_Height = 0.15f;   // its surface above the road
    float m_From = 0;         // where it runs, as shares of the track's length
    float m_To = 1;
    float m_RecycleBehind = 20;  // how far behind the runner a rider is given up

    /// Carries a body from now on (once, however often it is added).
    void Add(engine::Rigidbody& rider);
    bool Carries(const engine::Rigidbody& rider) const;
    /// The belt's ends as distances along the level's track; without a track it runs the
    /// whole straight road from 0.
    float StartDistance() const;
    float EndDistance() const;
    /// Whether the belt runs at that distance along the track.
    bool Covers(float distance) const { return distance >= StartDistance() && distance <= EndDistance(); }
    void FixedUpdate() override;

private:
    struct Rider {
        engine::Ref<engine::Rigidbody> body;
        float distance = -1;  // along the track at the last step (a hint for the next), -1 before the first
    };
    std::vector<Rider> m_Riders;
};

}  // namespace Vorlek::RunnerGenerator
