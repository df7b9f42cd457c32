/*
 * Drives one alpha value, on the canvas group if there is one and otherwise on the graphic. Play
 * claims the target's alpha channel and starts a routine that writes the value once a frame. The
 * claim's token settles who may write: a later claim makes the older routine quit at its next
 * frame without touching the alpha. Stop and Reset end the routine and give up the claim only
 * while this step still holds it.
 */
#include "engine/feedback/FeedbackFade.h"

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/feedback/TweenClaim.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

RS_REGISTER(FeedbackFade, "FeedbackFade") {
    b.Field<&FeedbackFade::m_CanvasGroup>("m_CanvasGroup");
    b.Field<&FeedbackFade::m_Graphic>("m_Graphic");
    b.Field<&FeedbackFade::m_Duration>("m_Duration");
    b.Field<&FeedbackFade::m_From>("m_From");
    b.Field<&FeedbackFade::m_To>("m_To");
    b.Field<&FeedbackFade::m_FromCurrent>("m_FromCurrent");
    b.Field<&FeedbackFade::m_Curve>("m_Curve");
}

Object* FeedbackFade::Target() const {
    if (CanvasGroup* group = m_CanvasGroup.Get()) return group;
    return m_Graphic.Get();
}

float FeedbackFade::GetAlpha() const {
    if (const CanvasGroup* group = m_CanvasGroup.Get()) return group->GetAlpha();
    if (const Graphic* graphic = m_Graphic.Get()) return graphic->GetColor().a;
    return 1;
}

void FeedbackFade::SetAlpha(float alpha) {
    if (CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(alpha);
    else if (Graphic* graphic = m_Graphic.Get()) graphic->SetAlpha(alpha);
}

// Records the alpha for CustomReset, so it has to run before the first play changes it.
void FeedbackFade::CustomInitialization(GameObject&) { m_InitialAlpha = GetAlpha(); }

void FeedbackFade::CustomPlay(const vec3&, float) {
    Object* target = Target();
    if (!CanPlay() || !target) return;
    float from = IsReversed() ? m_To : m_From;
    const float to = IsReversed() ? m_From : m_To;
    // Replaces the start only; the end still follows the direction.
    if (m_FromCurrent) from = GetAlpha();
    // Claimed before the first write and even for an instant change, so that an older fade cannot
    // overwrite the result.
    const std::uint64_t token = TweenClaim::Claim(*target, TweenChannel::Alpha);
    m_Token = token;
    const float duration = GetDuration();
    if (duration <= 0) {
        SetAlpha(to);
        return;
    }
    SetAlpha(from);
    m_Routine = StartRoutine(Fade(from, to, duration, token));
    if (!m_Routine.IsRunning()) SetAlpha(to);  // the player's object is inactive: no time to fade in
}

Routine FeedbackFade::Fade(float from, float to, float duration, std::uint64_t token) {
    float elapsed = 0;
    for (;;) {
        co_await Wait::NextFrame();
        elapsed += GetFrameTime();
        // Looked up again after each wait, because the target may have gone in the meantime.
        Object* target = Target();
        if (!target || !TweenClaim::Owns(*target, TweenChannel::Alpha, token)) co_return;
        const float t = std::clamp(elapsed / duration, 0.f, 1.f);
        SetAlpha(from + (to - from) * (m_Curve.IsEmpty() ? t : m_Curve.Evaluate(t)));
        if (elapsed >= duration) break;
    }
    // The curve need not end at 1, so the exact end value is written last.
    SetAlpha(to);
}

void FeedbackFade::CustomStop(const vec3&, float) {
    StopRoutine(m_Routine);
    // Only this step's own fade ends; another player's fade of the same target runs on.
    if (Object* target = Target(); target && m_Token && TweenClaim::Owns(*target, TweenChannel::Alpha, m_Token))
        TweenClaim::Release(*target, TweenChannel::Alpha);
    m_Token = 0;
}

void FeedbackFade::CustomReset() {
    CustomStop({}, 1);
    SetAlpha(m_InitialAlpha);
}

}  // namespace engine
