#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

/// Spins its object: every frame a turn of eulerAngles x speed x frame time degrees about its
/// own axes.
class Rotate : public engine::Behaviour {
    RS_CLASS(Rotate, engine::Behaviour)
public:
    float speed = 0;
    engine::vec3 eulerAngles{0};  // degrees per second at speed 1

    void Update() override;
};
