#pragma once
#include "engine/core/Component.h"

/// The start of an enemy area: the first time the army's collider (tag "StickmanArmy") enters
/// this object's capsule trigger, the army stays here (it becomes a child of this object), the
/// runner enters the clash, and the trigger switches itself off.
class RunnerCollisionController : public engine::Behaviour {
    RS_CLASS(RunnerCollisionController, engine::Behaviour)
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
