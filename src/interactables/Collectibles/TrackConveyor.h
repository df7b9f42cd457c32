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
/// curved road. Riders past either end of the belt are let go (they fall off).
class TrackConveyor : public Core::Utilities::SingletonComponent<TrackConveyor> {
    RS_CLASS(TrackConveyor, engine::Behaviour)
public:
    float m_Offset = -7.25f;  // the belt's line, sideways from the road's centre
    float m_Height = 0.15f;   // its surface above the road
    float m_From = 0;         // where it runs, as shares of the track's length
    float m_To = 1;

    /// Carries a body from now on (once, however often it is added).
    void Add(engine::Rigidbody& rider);
    bool Carries(const engine::Rigidbody& rider) const;
    void FixedUpdate() override;

private:
    std::vector<engine::Ref<engine::Rigidbody>> m_Riders;
};

}  // namespace Vorlek::RunnerGenerator
