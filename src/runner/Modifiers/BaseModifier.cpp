/*
 * Finds the runner's parts, on Start or on an earlier request, then runs the routine that the
 * subclass's DOModify builds from the parameters.
 */
#include "runner/Modifiers/BaseModifier.h"

#include "engine/core/Register.h"
#include "runner/Runner.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(BaseModifier, "BaseModifier") {}

void BaseModifier::Setup() { FindRunnerParts(*this); }

void BaseModifier::StartModify(const ModifierParameters& params, std::function<void()> callback) {
    if (!m_Runner) Setup();
    StartRoutine(DOModify(params, std::move(callback)));
}

}  // namespace Vorlek::RunnerGenerator
