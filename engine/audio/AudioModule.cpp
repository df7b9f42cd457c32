#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"

namespace {
// Windowed runs get the audio device; headless runs a silent system that still keeps time.
void AddAudio(engine::World& world, const engine::AppConfig& config) {
    world.AddSystem<engine::AudioSystem>(config.headless ? engine::AudioSystem::Output::Silent : engine::AudioSystem::Output::Device);
}
}  // namespace

RS_ENGINE_MODULE("audio", AddAudio)
