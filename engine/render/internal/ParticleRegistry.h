#pragma once
// The enabled particle emitters of a world, for the particle pass.
#include <vector>

#include "engine/core/World.h"
#include "engine/render/ParticleEmitter.h"

namespace engine::render_internal {

struct ParticleRegistry {
    std::vector<ParticleEmitter*> emitters;
    std::uint64_t seeds = 0;  // counts emitters made, for their own random sequences

    static ParticleRegistry& Get() { return World::Current().Statics<ParticleRegistry>(); }

    void Add(ParticleEmitter* e) {
        if (e->m_RegistrySlot >= 0) return;
        e->m_RegistrySlot = static_cast<int>(emitters.size());
        emitters.push_back(e);
    }
    void Remove(ParticleEmitter* e) {
        const int slot = e->m_RegistrySlot;
        if (slot < 0 || slot >= static_cast<int>(emitters.size()) || emitters[static_cast<std::size_t>(slot)] != e) return;
        ParticleEmitter* last = emitters.back();
        emitters[static_cast<std::size_t>(slot)] = last;
        last->m_RegistrySlot = slot;
        emitters.pop_back();
        e->m_RegistrySlot = -1;
    }
};

}  // namespace engine::render_internal
