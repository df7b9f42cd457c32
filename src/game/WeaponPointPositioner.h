#pragma once
#include "engine/core/Component.h"

namespace Vorlek::Game {

/// One slot of the army's formation, a child of the army holding one stickman or minion. The
/// army switches the slots on when the clash begins and narrows them at the finish (m_Offset and
/// boundary).
class WeaponPointPositioner : public engine::Behaviour {
    RS_CLASS(WeaponPointPositioner, engine::Behaviour)
public:
    float m_Offset = 0;   // the slot's rest offset across the track; its local x on the first frame
    float boundary = 15;  // half-width of the formation's squeeze

    void Start() override;
};

}  // namespace Vorlek::Game
