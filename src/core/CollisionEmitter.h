#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace Vorlek::Core {

/// Forwards its object's contact notifications to callbacks set by other code, each with the
/// contact and this object. An unset callback is skipped.
class CollisionEmitter : public engine::Behaviour {
    RS_CLASS(CollisionEmitter, engine::Behaviour)
public:
    using CollisionCallback = std::function<void(const engine::Collision&, engine::GameObject&)>;
    using TriggerCallback = std::function<void(engine::Collider&, engine::GameObject&)>;

    CollisionCallback onCollisionEnter, onCollisionExit, onCollisionStay;
    TriggerCallback onTriggerEnter, onTriggerExit, onTriggerStay;
    /// Flat (screen-space) trigger entry; the engine's physics is 3D, so whoever detects such an
    /// overlap (the chance meter's needle) calls OnTriggerEnter2D.
    TriggerCallback onTriggerEnter2D;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerEnter2D(engine::Collider& other);
};

}  // namespace Vorlek::Core
