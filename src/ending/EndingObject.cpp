/*
 * Waits for the event that a touched platform raises and, when its payload marks the last one,
 * reveals the end scene and halts the runner. Completing the level is a separate, later step,
 * taken when a "Stickman" collider enters the trigger. The two halves share no state: m_IsFinished
 * guards only the completion.
 */
#include "ending/EndingObject.h"

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "data/Local/PlayerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/rig/VirtualCamera.h"
#include "game/FriendStickmanArmy.h"
#include "runner/Runner.h"
#include "runner/Systems/BaseMovementSystem.h"

namespace Vorlek::Game {

RS_REGISTER(EndingObject, "EndingObject") {
    b.Field<&EndingObject::m_SpawnContainer>("m_SpawnContainer");
    b.Field<&EndingObject::m_Vcam>("m_Vcam");
    b.Field<&EndingObject::m_ShowFeedbacks>("m_ShowFeedbacks");
    b.Field<&EndingObject::m_IsFinished>("m_IsFinished");
}

using Managers::EventManager;
namespace GameEvents = Managers::GameEvents;

void EndingObject::OnEnable() {
    if (EventManager::Instance()) EventManager::StartListening<&EndingObject::OnTriggerFinishPlatform>(GameEvents::TriggerFinishPlatform, this);
}

// Must name the same method, event and object as OnEnable, so that a disabled object is no longer
// called.
void EndingObject::OnDisable() { EventManager::StopListening<&EndingObject::OnTriggerFinishPlatform>(GameEvents::TriggerFinishPlatform, this); }

void EndingObject::OnTriggerFinishPlatform(const Managers::EventPayload* payload) {
    // Platforms before the last raise the same event with false, and a missing payload counts as
    // false too.
    if (payload && payload->GetBool(GameEvents::Keys::_isLast)) Show();
}

void EndingObject::Show() {
    Managers::LevelManager* level = Managers::LevelManager::Instance();
    if (level) level->SelectCamera(m_Vcam.Get(), 0);
    // Without a level manager the runner is null and only this step is skipped; the score and the
    // feedback still follow.
    if (RunnerGenerator::Runner* runner = level ? level->m_Runner.Get() : nullptr)
        if (RunnerGenerator::BaseMovementSystem* movement = runner->m_MovementSystem.Get()) movement->StopMove();
    if (Data::Local::PlayerData* player = Data::Local::PlayerData::Instance()) player->m_Data.m_FinishHighScore = -1;
    if (engine::FeedbackPlayer* fb = m_ShowFeedbacks.Get()) fb->Play();
}

void EndingObject::OnTriggerEnter(engine::Collider& other) {
    if (m_IsFinished || !other.CompareTag("Stickman")) return;
    // Set before the calls below, so that a further contact arriving during them already finds the
    // level finished.
    m_IsFinished = true;
    // The level completes once, counted once, whichever of its endings comes first.
    if (Managers::GameManager* game = Managers::GameManager::Instance()) game->CompleteLevel();
    if (FriendStickmanArmy* army = FriendStickmanArmy::Instance()) army->ActivateShootOfStickmans(false);
}

}  // namespace Vorlek::Game
