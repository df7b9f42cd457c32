/*
 * Offers the restart after a failed level: the registered click method asks the game manager for
 * the RestartLevel state, and does nothing without a manager.
 */
#include "ui/FailedScreen.h"

#include "core/Managers/GameManager.h"
#include "engine/core/Register.h"

namespace Vorlek::UI {

RS_REGISTER(FailedScreen, "FailedScreen") { b.Method<&FailedScreen::OnClickRestartBtn>("OnClickRestartBtn"); }

void FailedScreen::OnClickRestartBtn() {
    if (Managers::GameManager* gm = Managers::GameManager::Instance()) gm->m_State = Managers::GameManager::State::RestartLevel;
}

}  // namespace Vorlek::UI
