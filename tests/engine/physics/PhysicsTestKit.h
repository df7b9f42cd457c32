/*
 * Gives physics tests a shared log of contact callbacks and a fixture to set up the objects that
 * cause them. A test builds objects with the fixture, attaches recorders with a label each, steps
 * the world, and then compares the lines taken from the log with the ones it expects. Counters and
 * hooks belong to one recorder, while the log is common to all recorders in the current World.
 */
#pragma once
// Helpers of the physics tests: a behaviour that records the contact callbacks it hears, and a
// fixture that builds colliders and bodies.
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Component.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

/// Every callback heard, in order, as "<label>.<Callback> <other object's name>".
struct ContactLog {
    std::vector<std::string> lines;
    static ContactLog& Get() { return engine::World::Current().Statics<ContactLog>(); }
    // Empties the log as it returns it, so the next call gives only what was heard in between.
    static std::vector<std::string> Take() {
        auto out = std::move(Get().lines);
        // A moved-from vector is valid but its contents are unspecified, so it is cleared
        // explicitly.
        Get().lines.clear();
        return out;
    }
};

class ContactRecorder : public engine::Behaviour {
    RS_CLASS(ContactRecorder, engine::Behaviour)
public:
    std::string label = "r";
    bool logStays = false;
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
    // Holds a default Collision until the first enter; check collisionEnter before reading it.
    engine::Collision lastEnter;
    std::function<void(engine::Collider&)> onTriggerEnter;
    std::function<void(const engine::Collision&)> onCollisionEnter;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionStay(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;
};

class PhysicsTest : public testkit::TestWorld {
protected:
    // The size is in full edge lengths: a box of size 1 resting on the ground has its centre at
    // 0.5.
    engine::GameObject* Box(const std::string& name, const engine::vec3& position, const engine::vec3& size, bool trigger = false,
                            engine::Transform* parent = nullptr);
    engine::GameObject* Sphere(const std::string& name, const engine::vec3& position, float radius, bool trigger = false,
                               engine::Transform* parent = nullptr);
    engine::Rigidbody* AddBody(engine::GameObject* go, float mass = 1, bool gravity = true, bool kinematic = false);
    ContactRecorder* Record(engine::GameObject* go, const std::string& label);
    /// A static ground box whose top face is y = 0.
    engine::GameObject* Ground(float halfSize = 20);
};

}  // namespace physics_test
