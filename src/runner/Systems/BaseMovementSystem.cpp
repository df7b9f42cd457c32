#include "runner/Systems/BaseMovementSystem.h"

#include "engine/core/Register.h"
#include "engine/spline/PathFollower.h"
#include "runner/Runner.h"
#include "runner/Systems/RunnerTuning.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(BaseMovementSystem, "BaseMovementSystem") { b.Field<&BaseMovementSystem::m_Active>("m_Active"); }

float BaseMovementSystem::m_MoveSpeed() const { return Tuning().m_RunnerSpeed; }

void BaseMovementSystem::m_MoveSpeed(float speed) {
    if (Data::Remote::Parameters* p = WritableTuning()) p->m_RunnerSpeed = speed;
}

void BaseMovementSystem::Setup() {
    FindRunnerParts(*this);
    // A start that came before this first frame (a "PlayStart" on the frame the level was
    // made) is kept rather than undone.
    if (m_Active) return;
    StopMove();
}

void BaseMovementSystem::StartMove() {
    if (!m_Runner) FindRunnerParts(*this);
    if (engine::PathFollower* follower = m_SplineController.Get()) follower->SetSpeed(m_MoveSpeed());
    m_Active = true;
}

void BaseMovementSystem::StopMove() {
    if (!m_Runner) FindRunnerParts(*this);
    if (Runner* runner = m_Runner.Get()) runner->CancelSpeedChanges();
    if (engine::PathFollower* follower = m_SplineController.Get()) follower->SetSpeed(0);
    m_Active = false;
}

}  // namespace Vorlek::RunnerGenerator
