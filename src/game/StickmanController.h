#pragma once
#include <cstdint>

#include "engine/core/Ref.h"
#include "interactables/Interactable.h"

namespace engine {
class Animator;
}
class StickmanData;

/// One stickman of the army (or one waiting on the track to be freed): an interactable with a
/// level from 1 to 4 and one model per level. The army drives the current model's animator.
class StickmanController : public Vorlek::RunnerGenerator::Interactable {
    RS_CLASS(StickmanController, Vorlek::RunnerGenerator::Interactable)
public:
    std::int32_t m_StickmanLevel = 1;  // 1..4, checked when the content loads
    engine::Ref<engine::Animator> m_CurrentAnimator;  // run time: the current model's
    engine::Ref<StickmanData> m_CurrentStickmanData;  // run time: the current level's data
    bool m_IsDead = false;

    void OnValidate() override;
    /// The attack animation's firing frame (AnimTrigger, after the level's screen shake):
    /// launches the current level's cube wave. The waves come with the clash; until then an
    /// attack does nothing.
    virtual void Attack() {}
};
