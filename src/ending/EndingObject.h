#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class FeedbackPlayer;
class Transform;
class VirtualCamera;
}  // namespace engine
namespace Vorlek::Managers {
class EventPayload;
}

namespace Vorlek::Game {

/// The end object, placed on the last platform of the ending ground. When the army reaches that
/// platform ("TriggerFinishPlatform" with "_isLast" true) it shows itself with its own camera,
/// stops the runner and resets the saved high score to -1 (a run that reaches the end starts the
/// marker afresh). The first stickman that enters its trigger volume completes the level; later
/// ones do nothing.
///
/// Its trigger volume (the goal) is a child of the object's kinematic rigid body, switched on by
/// m_ShowFeedbacks (the template gives the reveal a second first), so nothing reaches it before
/// the end object is shown.
class EndingObject : public engine::Behaviour {
    RS_CLASS(EndingObject, engine::Behaviour)
public:
    engine::Ref<engine::Transform> m_SpawnContainer;  // not read
    engine::Ref<engine::VirtualCamera> m_Vcam;         // the camera of the end scene
    engine::Ref<engine::FeedbackPlayer> m_ShowFeedbacks;
    bool m_IsFinished = false;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override { Setup(); }
    void Setup() { m_IsFinished = false; }
    void OnTriggerFinishPlatform(const Managers::EventPayload* payload);
    /// The end camera, the runner stopped, the saved high score -1, the reveal played.
    void Show();
    /// A stickman: the level completes (once) and the army stops shooting.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Vorlek::Game
