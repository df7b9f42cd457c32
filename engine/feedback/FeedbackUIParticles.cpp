/*
 * Starts a UI particle emitter when the step plays and, if asked, clears it on stop; without an
 * emitter both do nothing and the duration is zero.
 */
#include "engine/feedback/FeedbackUIParticles.h"

#include "engine/core/Register.h"
#include "engine/ui/UIParticleEmitter.h"

namespace engine {

RS_REGISTER(FeedbackUIParticles, "FeedbackUIParticles") {
    b.Field<&FeedbackUIParticles::m_Emitter>("m_Emitter");
    b.Field<&FeedbackUIParticles::m_ClearOnStop>("m_ClearOnStop");
}

float FeedbackUIParticles::GetDuration() const {
    const UIParticleEmitter* e = m_Emitter.Get();
    // Scales only the reported time: a lifetime of 2 with multiplier 1.5 gives 3, and the
    // emitter's m_Lifetime is unchanged.
    return e ? ApplyTimeMultiplier(e->m_Lifetime) : 0.f;
}

void FeedbackUIParticles::CustomPlay(const vec3&, float) {
    if (!CanPlay()) return;
    if (UIParticleEmitter* e = m_Emitter.Get()) e->Play();
}

void FeedbackUIParticles::CustomStop(const vec3&, float) {
    if (UIParticleEmitter* e = m_Emitter.Get(); e && m_ClearOnStop) e->Clear();
}

}  // namespace engine
