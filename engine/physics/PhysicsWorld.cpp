#include "engine/physics/PhysicsWorld.h"

#include "engine/core/World.h"
#include "engine/physics/internal/BulletWorld.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : m_Backend(std::make_unique<physics_internal::BulletWorld>(World::Current())) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() { return World::Current().GetSystem<PhysicsWorld>(); }
PhysicsWorld* PhysicsWorld::Find() { return World::HasCurrent() ? World::Current().FindSystem<PhysicsWorld>() : nullptr; }

void PhysicsWorld::FixedStep(float dt) { m_Backend->Step(dt); }
vec3 PhysicsWorld::GetGravity() const { return m_Backend->GetGravity(); }
void PhysicsWorld::SetGravity(const vec3& gravity) { m_Backend->SetGravity(gravity); }
void PhysicsWorld::SyncTransforms() { m_Backend->Sync(); }
bool PhysicsWorld::LayersCollide(int layerA, int layerB) const { return m_Backend->LayersCollide(layerA, layerB); }
void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) { m_Backend->SetLayersCollide(layerA, layerB, collide); }
std::size_t PhysicsWorld::GetColliderCount() const { return m_Backend->GetColliderCount(); }
std::size_t PhysicsWorld::GetBodyCount() const { return m_Backend->GetBodyCount(); }
std::size_t PhysicsWorld::GetPairCount() const { return m_Backend->GetPairCount(); }

}  // namespace engine
