#include "ui/WaitPlayerActScreen.h"

#include "core/Managers/GameManager.h"
#include "engine/core/Register.h"

namespace Vorlek::UI {

RS_REGISTER(WaitPlayerActScreen, "WaitPlayerActScreen") { b.Method<&WaitPlayerActScreen::OnClickPlayBtn>("OnClickPlayBtn"); }

void WaitPlayerActScreen::OnClickPlayBtn() {
    if (!IsShown()) return;  // a fading screen takes no second tap
    if (Managers::GameManager* gm = Managers::GameManager::Instance()) gm->m_IsPlayerAct = true;
}

}  // namespace Vorlek::UI
