/*
 * Turns a tap on the play button into a flag on the level loop's waiting action, which it finds
 * through the state's name and a cast.
 */
#include "ui/TapToPlayScreen.h"

#include "core/LevelLoop/Actions/ActionWaitTapToPlay.h"
#include "core/LevelLoop/LevelLoopStateDB.h"
#include "engine/core/Register.h"
#include "ui/ButtonAnalytics.h"

namespace Vorlek::UI {

RS_REGISTER(TapToPlayScreen, "TapToPlayScreen") { b.Method<&TapToPlayScreen::OnClickPlayBtn>("OnClickPlayBtn"); }

void TapToPlayScreen::OnClickPlayBtn() {
    if (!IsShown()) return;  // a fading screen takes no second tap
    ReportTap("btn_taptoplay_tapped");
    auto* states = Core::LevelLoop::LevelLoopStateDB::Instance();
    Core::LevelLoop::State* wait = states ? states->GetItem("WaitTapToPlay") : nullptr;
    // A missing database, state or action, or one of another type, leaves the tap reported but
    // without further effect.
    auto* action = wait && wait->m_Action ? wait->m_Action->As<LevelLoop::ActionWaitTapToPlay>() : nullptr;
    if (action) action->m_IsTapToPlayPassed = true;
}

}  // namespace Vorlek::UI
