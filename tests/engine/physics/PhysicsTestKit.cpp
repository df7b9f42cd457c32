/*
 * Turns contact callbacks into counters and lines of text, and builds the objects that tests let
 * collide. All recorders in the current World append to one log, so lines from different recorders
 * stand in the order the callbacks came. The builders create an object, place it and then add the
 * collider; a body or a recorder is added by a separate call afterwards.
 */
#include "PhysicsTestKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"

namespace physics_test {

using namespace engine;

RS_REGISTER(ContactRecorder, "PhysicsTestContactRecorder") {}

static void Add(const std::string& line) { ContactLog::Get().lines.push_back(line); }

// The hook runs last, so it finds the count and the line already updated; an unset hook is
// skipped, as calling an empty std::function would throw.
void ContactRecorder::OnTriggerEnter(Collider& other) {
    ++triggerEnter;
    Add(label + ".TriggerEnter " + other.GetGameObject().GetName());
    if (onTriggerEnter) onTriggerEnter(other);
}
void ContactRecorder::OnTriggerStay(Collider& other) {
    ++triggerStay;
    // A lasting contact is counted each time but logged only on request, which keeps the log short
    // enough to compare as an exact list.
    if (logStays) Add(label + ".TriggerStay " + other.GetGameObject().GetName());
}
void ContactRecorder::OnTriggerExit(Collider& other) {
    ++triggerExit;
    Add(label + ".TriggerExit " + other.GetGameObject().GetName());
}
void ContactRecorder::OnCollisionEnter(const Collision& c) {
    ++collisionEnter;
    // Each new enter overwrites this, so a test sees only the latest contact.
    lastEnter = c;
    Add(label + ".CollisionEnter " + c.object->GetName());
    if (onCollisionEnter) onCollisionEnter(c);
}
void ContactRecorder::OnCollisionStay(const Collision& c) {
    ++collisionStay;
    if (logStays) Add(label + ".CollisionStay " + c.object->GetName());
}
void ContactRecorder::OnCollisionExit(const Collision& c) {
    ++collisionExit;
    Add(label + ".CollisionExit " + c.object->GetName());
}

GameObject* PhysicsTest::Box(const std::string& name, const vec3& position, const vec3& size, bool trigger, Transform* parent) {
    GameObject* go = MakeObject(name, parent);
    go->GetTransform().SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return go;
}

GameObject* PhysicsTest::Sphere(const std::string& name, const vec3& position, float radius, bool trigger, Transform* parent) {
    GameObject* go = MakeObject(name, parent);
    go->GetTransform().SetPosition(position);
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetTrigger(trigger);
    return go;
}

Rigidbody* PhysicsTest::AddBody(GameObject* go, float mass, bool gravity, bool kinematic) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    rb->SetUseGravity(gravity);
    rb->SetIsKinematic(kinematic);
    return rb;
}

ContactRecorder* PhysicsTest::Record(GameObject* go, const std::string& label) {
    auto* r = go->AddComponent<ContactRecorder>();
    r->label = label;
    return r;
}

// The centre at -0.5 plus half the height of 1 puts the top at 0; a halfSize of 20 gives a 40 by
// 40 surface.
GameObject* PhysicsTest::Ground(float halfSize) { return Box("Ground", {0, -0.5f, 0}, {2 * halfSize, 1, 2 * halfSize}); }

}  // namespace physics_test
