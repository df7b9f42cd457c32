#pragma once
// The tuning numbers of the runner's motion are remote parameters, read again at every use, so
// a value changed by the remote configuration or the debug panel takes effect at once.
#include "core/Managers/GameManager.h"
#include "data/Remote/Parameters.h"
#include "data/Remote/RemoteVariables.h"

namespace Vorlek::RunnerGenerator {

/// The live parameters (the built-in defaults when there are no remote variables).
inline const Data::Remote::Parameters& Tuning() { return Managers::GameManager::GetParameters(); }
/// The live parameters to write, or null when there are no remote variables (a write is then
/// dropped).
inline Data::Remote::Parameters* WritableTuning() {
    Data::Remote::RemoteVariables* remote = Data::Remote::RemoteVariables::Instance();
    return remote ? &remote->m_Parameters : nullptr;
}

}  // namespace Vorlek::RunnerGenerator
