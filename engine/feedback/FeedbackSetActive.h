#pragma once
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackStep.h"

namespace engine {

class GameObject;

enum class ActiveChange : std::uint8_t { NoChange, Activate, Deactivate, Toggle };

/// Activates or deactivates an object when the player initialises, plays, stops or resets.
/// Played reversed, it undoes: Activate deactivates and Deactivate activates.
class FeedbackSetActive final : public FeedbackStep {
    RS_CLASS(FeedbackSetActive, FeedbackStep)
public:
    Ref<GameObject> m_Target;
    ActiveChange m_OnInit = ActiveChange::NoChange;
    ActiveChange m_OnPlay = ActiveChange::Activate;
    ActiveChange m_OnStop = ActiveChange::NoChange;
    ActiveChange m_OnReset = ActiveChange::NoChange;

protected:
    void CustomInitialization(GameObject& owner) override;
    void CustomPlay(const vec3& position, float intensity) override;
    void CustomStop(const vec3& position, float intensity) override;
    void CustomReset() override;

private:
    void Apply(ActiveChange change, bool undo);
};

}  // namespace engine

RS_ENUM(engine::ActiveChange, NoChange, Activate, Deactivate, Toggle)
