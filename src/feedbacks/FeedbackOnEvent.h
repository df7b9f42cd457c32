#pragma once
#include <string>

#include "core/Managers/EventPayload.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class FeedbackPlayer;
}

namespace Vorlek::Feedbacks {

/// Plays a feedback player each time an event of the bus is raised, for effects that belong to
/// the flow of the game rather than to one object (the win and fail sounds and vibrations):
///
///   { "type": "FeedbackOnEvent", "m_EventName": "LevelCompleteStart" }
///
/// It listens while it is enabled. The player is m_Feedback, or the one on its own object.
class FeedbackOnEvent : public engine::Behaviour {
    RS_CLASS(FeedbackOnEvent, engine::Behaviour)
public:
    std::string m_EventName;
    engine::Ref<engine::FeedbackPlayer> m_Feedback;

    void OnEnable() override;
    void OnDisable() override;
    void OnEvent(const Managers::EventPayload* payload);

private:
    bool m_Listening = false;
};

}  // namespace Vorlek::Feedbacks
