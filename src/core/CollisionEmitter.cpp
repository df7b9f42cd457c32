/*
 * Relays the contact hooks of one component to std::function members that other code fills in,
 * handing over the component's own object so that one handler can serve many emitters and still
 * tell which was touched.
 */
#include "core/CollisionEmitter.h"

#include "engine/core/Register.h"

namespace Vorlek::Core {

RS_REGISTER(CollisionEmitter, "CollisionEmitter") {}

void CollisionEmitter::OnCollisionEnter(const engine::Collision& c) {
    // Calling an empty std::function throws std::bad_function_call, hence the test here and in the
    // hooks below.
    if (onCollisionEnter) onCollisionEnter(c, GetGameObject());
}
void CollisionEmitter::OnCollisionExit(const engine::Collision& c) {
    if (onCollisionExit) onCollisionExit(c, GetGameObject());
}
void CollisionEmitter::OnCollisionStay(const engine::Collision& c) {
    if (onCollisionStay) onCollisionStay(c, GetGameObject());
}
void CollisionEmitter::OnTriggerEnter(engine::Collider& other) {
    if (onTriggerEnter) onTriggerEnter(other, GetGameObject());
}
void CollisionEmitter::OnTriggerExit(engine::Collider& other) {
    if (onTriggerExit) onTriggerExit(other, GetGameObject());
}
void CollisionEmitter::OnTriggerStay(engine::Collider& other) {
    if (onTriggerStay) onTriggerStay(other, GetGameObject());
}
void CollisionEmitter::OnTriggerEnter2D(engine::Collider& other) {
    if (onTriggerEnter2D) onTriggerEnter2D(other, GetGameObject());
}

}  // namespace Vorlek::Core
