#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "interactables/Interactable.h"

namespace Vorlek::RunnerGenerator {

class Obstacle;

/// A frame on the track that the runner passes through. Gates stand in rows (m_RelatedGates: the
/// other gates of the row), and a row is passed once: the first gate passed switches its own
/// colliders off and spends the row, so no gate of the row takes anyone after that (not the
/// same collider, nor a second one that comes through later). A gate may have a lock in front.
class Gate : public Interactable {
    RS_CLASS(Gate, Interactable)
public:
    bool m_UseLockObstacle = false;
    engine::Ref<Obstacle> m_LockObstacle;  // normally an ObstacleGateLock
    std::int32_t m_LockObstacleHitCount = 3;
    std::vector<engine::Ref<Gate>> m_RelatedGates;
    std::vector<engine::Ref<engine::GameObject>> m_InteractedObjects;  // run time

    /// The lock is there exactly when m_UseLockObstacle, and takes m_LockObstacleHitCount hits.
    void OnValidate() override;
    /// The base test, on a row nobody has passed yet, by an object that has not passed it.
    bool IsValidInteraction(const engine::Collider& other) const override;
    /// The base contact, then the passer is recorded here and on every related gate, which
    /// count as passed (they keep their colliders and play no feedback).
    void OnInteraction(engine::Collider& other) override;
    bool HasPassed(const engine::GameObject& object) const;
};

}  // namespace Vorlek::RunnerGenerator
