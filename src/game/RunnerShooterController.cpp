#include "game/RunnerShooterController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/feedback/FeedbackPlayer.h"

namespace Vorlek::Game {

RS_REGISTER(RunnerShooterController, "RunnerShooterController") {
    b.Field<&RunnerShooterController::m_Container>("m_Container");
    b.Field<&RunnerShooterController::m_ShowFeedbacks>("m_ShowFeedbacks");
    b.Field<&RunnerShooterController::m_HideFeedbacks>("m_HideFeedbacks");
    b.Field<&RunnerShooterController::m_AllowShoot>("m_AllowShoot");
}

bool RunnerShooterController::IsShown() const {
    const engine::Transform* container = m_Container.Get();
    return container && container->GetGameObject().IsActiveSelf();
}

void RunnerShooterController::Show() {
    if (!m_Container || IsShown()) return;
    m_AllowShoot = true;
    if (engine::FeedbackPlayer* fb = m_ShowFeedbacks.Get()) fb->Play();
}

void RunnerShooterController::Hide() {
    if (!IsShown()) return;
    m_AllowShoot = false;
    if (engine::FeedbackPlayer* fb = m_HideFeedbacks.Get()) fb->Play();
}

}  // namespace Vorlek::Game
