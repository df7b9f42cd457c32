#pragma once
#include "engine/core/Component.h"

/// The start of an enemy area. The first time the army's own trigger (tag "StickmanArmy", on
/// the army itself) enters this object's capsule trigger, the runner enters the clash and the
/// trigger switches itself off. The clash this area started ends when no enemy is left (all
/// dead, or left behind): it raises "SimulationExit", and the runner runs on with its army. An
/// army used up in the clash fails the level first (the army decides that).
class RunnerCollisionController : public engine::Behaviour {
    RS_CLASS(RunnerCollisionController, engine::Behaviour)
public:
    void OnTriggerEnter(engine::Collider& other) override;
    /// While its clash lasts: ends it once no enemy is left.
    void Update() override;
    /// Whether the clash this area started is still on.
    bool IsClashOn() const { return m_ClashOn; }

private:
    bool m_ClashOn = false;
};
