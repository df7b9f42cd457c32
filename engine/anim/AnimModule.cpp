// The anim module's part in making a world: a world without a window draws no figure, so its
// animators leave the joints unposed (JointPosing).
#include "engine/anim/JointPosing.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"

namespace engine {

JointPosing& JointPosing::Of(World& world) { return world.Statics<JointPosing>(); }

namespace {
void OnWorldCreated(World& world, const AppConfig& config) { JointPosing::Of(world).m_On = !config.headless; }
}  // namespace

}  // namespace engine

RS_ENGINE_MODULE("anim", &engine::OnWorldCreated)
