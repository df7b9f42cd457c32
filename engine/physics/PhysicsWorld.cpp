/*
 * Gives the engine one physics object per world and forwards its calls to the BulletWorld it owns,
 * which does the simulation. Get makes the physics on first use and remembers it together with its
 * world, so later calls for the same world skip the system lookup. Find reads that memory but
 * neither makes a physics nor fills it.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/World.h"
#include "engine/physics/internal/BulletWorld.h"

namespace engine {

namespace {
// The last world asked for and its physics: every cast asks, and a system lookup by type costs
// more than a short cast. Cleared when that physics goes (with its world).
const World* g_LastWorld = nullptr;
PhysicsWorld* g_LastPhysics = nullptr;
}  // namespace

// The backend is tied to whichever world is current during construction, so a PhysicsWorld must be
// made while its own world is current, as it is in Get.
PhysicsWorld::PhysicsWorld() : m_Backend(std::make_unique<physics_internal::BulletWorld>(World::Current())) {}

PhysicsWorld::~PhysicsWorld() {
    // Physics of another world may go first; the remembered pair then stays valid and is kept.
    if (g_LastPhysics == this) {
        g_LastPhysics = nullptr;
        g_LastWorld = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Get() {
    World& world = World::Current();
    if (&world == g_LastWorld) return *g_LastPhysics;
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    g_LastWorld = &world;
    g_LastPhysics = &physics;
    return physics;
}

PhysicsWorld* PhysicsWorld::Find() {
    World* world = World::TryCurrent();
    if (!world) return nullptr;
    if (world == g_LastWorld) return g_LastPhysics;
    return world->FindSystem<PhysicsWorld>();
}

// The backend ignores a step that is zero, negative or not finite.
void PhysicsWorld::FixedStep(float dt) { m_Backend->Step(dt); }
vec3 PhysicsWorld::GetGravity() const { return m_Backend->GetGravity(); }
void PhysicsWorld::SetGravity(const vec3& gravity) { m_Backend->SetGravity(gravity); }
void PhysicsWorld::SyncTransforms() { m_Backend->Sync(); }
bool PhysicsWorld::LayersCollide(int layerA, int layerB) const { return m_Backend->LayersCollide(layerA, layerB); }
void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) { m_Backend->SetLayersCollide(layerA, layerB, collide); }
std::size_t PhysicsWorld::GetColliderCount() const { return m_Backend->GetColliderCount(); }
std::size_t PhysicsWorld::GetBodyCount() const { return m_Backend->GetBodyCount(); }
std::size_t PhysicsWorld::GetPairCount() const { return m_Backend->GetPairCount(); }
std::size_t PhysicsWorld::GetSyncedColliderCount() const { return m_Backend->GetSyncedColliderCount(); }

}  // namespace engine
