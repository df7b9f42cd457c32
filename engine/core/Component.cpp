/*
 * Links components to their object, world and routine scheduler. Tag and world queries go straight
 * through the owning object, so they need one, while DebugPath and SetEnabled also cope without.
 * Enabling changes reach the world only between Awake and destruction.
 */
#include "engine/core/Component.h"

#include "engine/core/Register.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

RS_REGISTER(Component, "Component") {}
RS_REGISTER(Behaviour, "Behaviour") {}

World& Component::GetWorld() const { return m_GameObject->GetWorld(); }
const std::string& Component::GetTag() const { return m_GameObject->GetTag(); }
bool Component::CompareTag(std::string_view tag) const { return m_GameObject->CompareTag(tag); }
std::string Component::DebugPath() const { return m_GameObject ? m_GameObject->GetPath() : std::string("<detached>"); }

void Behaviour::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    if (m_GameObject) m_GameObject->NoteStructureChange();
    // Before Awake or after destruction the new flag is stored, but the world is not called.
    if (m_Destroyed || !m_Awoken) return;
    World& world = GetWorld();
    if (enabled) world.EnableBehaviour(*this);
    else world.DisableBehaviour(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return GetWorld().GetRoutines().Start(*this, std::move(routine)); }

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (handle) GetWorld().GetRoutines().Stop(handle.GetId());
}

void Behaviour::StopAllRoutines() {
    // With no routines counted, this returns without needing an owning object.
    if (m_RoutineCount > 0) GetWorld().GetRoutines().StopAllFor(*this);
}

}  // namespace engine
