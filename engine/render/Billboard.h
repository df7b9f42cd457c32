#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Turns its object to face the main camera squarely (as a label that faces the camera does),
/// every frame after the updates: health bars over the figures on the track.
class Billboard : public Behaviour {
    RS_CLASS(Billboard, Behaviour)
public:
    void LateUpdate() override;
};

}  // namespace engine
