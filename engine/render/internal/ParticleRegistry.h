#pragma once
// The enabled particle emitters of a world, for the particle pass.
#include <vector>

#include "engine/core/World.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/internal/RenderRegistry.h"

namespace engine::render_internal {

struct ParticleRegistry {
    std::vector<ParticleEmitter*> emitters;
    std::uint64_t seeds = 0;  // counts emitters made, for their own random sequences

    static ParticleRegistry& Get() { return World::Current().Statics<ParticleRegistry>(); }

    void Add(ParticleEmitter* e) { RenderRegistry::Add(emitters, e); }
    void Remove(ParticleEmitter* e) { RenderRegistry::Remove(emitters, e); }
};

}  // namespace engine::render_internal
