/*
 * Ties a named event to a feedback player while the component is enabled. OnEnable subscribes and
 * sets m_Listening, which lets OnDisable undo just a subscription that was really made.
 */
#include "feedbacks/FeedbackOnEvent.h"

#include "core/Managers/EventManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/feedback/FeedbackPlayer.h"

namespace Vorlek::Feedbacks {

RS_REGISTER(FeedbackOnEvent, "FeedbackOnEvent") {
    b.Field<&FeedbackOnEvent::m_EventName>("m_EventName");
    b.Field<&FeedbackOnEvent::m_Feedback>("m_Feedback");
}

void FeedbackOnEvent::OnEnable() {
    if (m_EventName.empty()) {
        engine::Log::Warning(GetGameObject().GetPath() + ": FeedbackOnEvent.m_EventName: no event named, it plays nothing");
        return;
    }
    Managers::EventManager::StartListening<&FeedbackOnEvent::OnEvent>(m_EventName, this);
    m_Listening = true;
}

void FeedbackOnEvent::OnDisable() {
    if (!m_Listening) return;
    // m_EventName must be unchanged since OnEnable, as the listener was added under that name.
    Managers::EventManager::StopListening<&FeedbackOnEvent::OnEvent>(m_EventName, this);
    m_Listening = false;
}

void FeedbackOnEvent::OnEvent(const Managers::EventPayload*) {
    // An assigned m_Feedback wins; otherwise the player is looked up at each event, so one added
    // later is still found.
    engine::FeedbackPlayer* player = m_Feedback ? m_Feedback.Get() : GetComponent<engine::FeedbackPlayer>();
    if (player) player->Play();
}

}  // namespace Vorlek::Feedbacks
