#pragma once
#include "engine/core/Component.h"

/// The army's reach over the conveyor: a trigger tagged "StickmanArmy" beside the runner, over
/// the belt's line, that goes along the track with the runner. Stickmen and minions marching on
/// the belt meet the army when it reaches them (their own contact rules take them in), and card
/// soldiers riding the belt are received here: each becomes a stickman of the army.
class ConveyorCatcher : public engine::Behaviour {
    RS_CLASS(ConveyorCatcher, engine::Behaviour)
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
