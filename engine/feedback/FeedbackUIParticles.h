#pragma once
#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackStep.h"

namespace engine {

class UIParticleEmitter;

/// Plays a UI particle emitter (one burst). Its duration is the particles' lifetime.
class FeedbackUIParticles final : public FeedbackStep {
    RS_CLASS(FeedbackUIParticles, FeedbackStep)
public:
    Ref<UIParticleEmitter> m_Emitter;
    /// Stopping the player clears the particles still flying.
    bool m_ClearOnStop = false;

    float GetDuration() const override;

protected:
    void CustomPlay(const vec3& position, float intensity) override;
    void CustomStop(const vec3& position, float intensity) override;
};

}  // namespace engine
