/*
 * Forwards show and hide requests to EventManager as events carrying the id, keeping no record of
 * which tutorials are open.
 */
#include "core/Managers/TutorialManager.h"

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "engine/core/Register.h"

namespace Vorlek::Managers {

RS_REGISTER(TutorialManager, "TutorialManager") {
    b.Method<&TutorialManager::ShowTutorial>("ShowTutorial");
    b.Method<&TutorialManager::HideTutorial>("HideTutorial");
}

// The id is passed on unchecked, so even an empty one triggers the event.
void TutorialManager::ShowTutorial(const std::string& id) { EventManager::TriggerEvent(GameEvents::OnTutorialShow, EventPayload(GameEvents::Keys::id, id)); }

void TutorialManager::HideTutorial(const std::string& id) { EventManager::TriggerEvent(GameEvents::OnTutorialHide, EventPayload(GameEvents::Keys::id, id)); }

}  // namespace Vorlek::Managers
