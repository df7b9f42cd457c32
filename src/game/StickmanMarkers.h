#pragma once
// Components that only mark stickman templates.
#include "engine/core/Component.h"
#include "interactables/Interactable.h"

/// Marks the template of a stickman that stands on the track waiting to be shot free.
class CollectibleStickman : public Vorlek::RunnerGenerator::Interactable {
    RS_CLASS(CollectibleStickman, Vorlek::RunnerGenerator::Interactable)
};

/// Marks a stickman that fights at range; its range is not read.
class RangedStickman : public engine::Behaviour {
    RS_CLASS(RangedStickman, engine::Behaviour)
public:
    float m_Range = 10;
};
