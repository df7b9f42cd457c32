/*
 * Copies the runner's follower and containers into the system, and repeats the search on demand
 * while no runner is set.
 */
#include "runner/Systems/BaseRunnerSystem.h"

#include "engine/core/Register.h"
#include "runner/Runner.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(BaseRunnerSystem, "BaseRunnerSystem") {}

void BaseRunnerSystem::Setup() { FindRunnerParts(*this); }

void BaseRunnerSystem::EnsureSetup() {
    if (!m_Runner) Setup();
}

}  // namespace Vorlek::RunnerGenerator
