#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class FeedbackPlayer;
}

namespace Vorlek::Game {

/// The runner's gun (a component on the runner). This is the part the runner drives: the gun is
/// shown while the runner shoots along the track and hidden in the clash, and m_AllowShoot
/// tells the weapons whether they may fire.
class RunnerShooterController : public engine::Behaviour {
    RS_CLASS(RunnerShooterController, engine::Behaviour)
public:
    engine::Ref<engine::Transform> m_Container;  // the gun's visual container; active = shown
    engine::Ref<engine::FeedbackPlayer> m_ShowFeedbacks;  // expected to bring the container in
    engine::Ref<engine::FeedbackPlayer> m_HideFeedbacks;  // expected to take it away
    bool m_AllowShoot = true;

    /// When the container is not active: shooting allowed and the show feedback played;
    /// otherwise nothing.
    void Show();
    /// When the container is active: shooting stopped and the hide feedback played; otherwise
    /// nothing.
    void Hide();
    bool IsShown() const;
};

}  // namespace Vorlek::Game
