#include "ending/FinishController.h"

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "engine/core/Register.h"
#include "game/FriendStickmanArmy.h"

RS_REGISTER(FinishController, "FinishController") {}

using Vorlek::Managers::EventManager;

void FinishController::OnInteraction(engine::Collider& other) {
    if (m_State != State::None) return;
    Interactable::OnInteraction(other);
    if (EventManager::Instance()) EventManager::TriggerEvent(Vorlek::Managers::GameEvents::OnFinish);
    // Nothing else would end the level when nobody is left to reach the end object: the army
    // checks itself when a member breaks, and there is none to break.
    if (FriendStickmanArmy* army = FriendStickmanArmy::Instance()) army->CheckForStickman();
}
