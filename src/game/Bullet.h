#pragma once
#include "engine/core/Component.h"

/// One bullet of the army's gun (a component on the bullet template). It lives in a pool for
/// the whole level and cycles between flight and the pool; whatever it hits decides whether it
/// vanishes.
class Bullet : public engine::Behaviour {
    RS_CLASS(Bullet, engine::Behaviour)
public:
    /// Back to its pool: the bullet's object is deactivated, and the pool hands it out again later.
    void Deactive();
};
