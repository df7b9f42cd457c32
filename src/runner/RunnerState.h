#pragma once
#include <cstdint>

#include "engine/core/ClassInfo.h"

namespace Vorlek::RunnerGenerator {

/// The runner's gameplay state: shooting along the track, the close-range clash with an enemy
/// crowd, the run over the finish.
enum class RunnerState : std::int32_t { Shooter = 0, Clash = 1, Finish = 2 };

}  // namespace Vorlek::RunnerGenerator

RS_ENUM(Vorlek::RunnerGenerator::RunnerState, Shooter, Clash, Finish)
