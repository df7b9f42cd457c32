/*
 * Keeps the enabled groups, cameras and brains in three lists and updates them in a fixed order
 * each step. Components add themselves when enabled and leave when disabled, and each stores its
 * own slot, so removal needs no search. Brains call back into FindBest during the step.
 */
#include "engine/rig/RigSystem.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/rig/CameraBrain.h"
#include "engine/rig/TargetGroup.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

namespace {
template <class T>
void AddTo(std::vector<T*>& list, T& item, int& slot) {
    // A slot of 0 or more means already listed, so a repeated add cannot create a duplicate.
    if (slot >= 0) return;
    slot = static_cast<int>(list.size());
    list.push_back(&item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T& item, int& slot, int& (*slotOf)(T&)) {
    if (slot < 0 || slot >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(slot)] != &item) return;
    T* last = list.back();
    list[static_cast<std::size_t>(slot)] = last;
    slotOf(*last) = slot;
    list.pop_back();
    // The last item fills the gap: removing B from A, B, C leaves A, C with C in slot 1. This
    // reset comes last because the removed item may itself be the last one.
    slot = -1;
}
}  // namespace

RigSystem& RigSystem::Get() { return World::Current().GetSystem<RigSystem>(); }

void RigSystem::Render() { Step(Time::DeltaTime()); }

void RigSystem::Step(float dt) {
    // Groups move first so that cameras following them use this step's centre.
    for (TargetGroup* g : m_Groups) g->UpdateTransform();
    FollowTurn shared;  // for this step only: what it names cannot go away during it
    for (VirtualCamera* c : m_Cameras) c->UpdateCamera(dt, &shared);
    for (CameraBrain* b : m_Brains) b->UpdateBrain(dt);
}

VirtualCamera* RigSystem::FindBest() const {
    VirtualCamera* best = nullptr;
    // Removal reorders the list, so ties are settled by serial, not position: at equal priority,
    // serial 5 beats serial 3.
    for (VirtualCamera* c : m_Cameras)
        if (!best || c->m_Priority > best->m_Priority || (c->m_Priority == best->m_Priority && c->m_EnableSerial > best->m_EnableSerial)) best = c;
    return best;
}

void RigSystem::Add(VirtualCamera& c) {
    c.m_EnableSerial = ++m_Serial;
    AddTo(m_Cameras, c, c.m_RegistrySlot);
}
void RigSystem::Remove(VirtualCamera& c) {
    RemoveFrom<VirtualCamera>(m_Cameras, c, c.m_RegistrySlot, [](VirtualCamera& x) -> int& { return x.m_RegistrySlot; });
}
void RigSystem::Add(TargetGroup& g) { AddTo(m_Groups, g, g.m_RegistrySlot); }
void RigSystem::Remove(TargetGroup& g) {
    RemoveFrom<TargetGroup>(m_Groups, g, g.m_RegistrySlot, [](TargetGroup& x) -> int& { return x.m_RegistrySlot; });
}
void RigSystem::Add(CameraBrain& b) { AddTo(m_Brains, b, b.m_RegistrySlot); }
void RigSystem::Remove(CameraBrain& b) {
    RemoveFrom<CameraBrain>(m_Brains, b, b.m_RegistrySlot, [](CameraBrain& x) -> int& { return x.m_RegistrySlot; });
}

}  // namespace engine
