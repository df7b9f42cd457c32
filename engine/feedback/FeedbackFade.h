#pragma once
#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackStep.h"
#include "engine/serialize/AnimationCurve.h"

namespace engine {

class CanvasGroup;
class Graphic;

/// Fades the alpha of a canvas group (a whole panel) or of one graphic (its colour's alpha)
/// from `m_From` to `m_To` over `m_Duration` seconds, eased by `m_Curve` over 0..1 when it has
/// keys, and ends exactly on `m_To`. With `m_FromCurrent` it starts from the alpha the target
/// has at that moment, so a fade-out that interrupts a fade-in does not jump. Played reversed
/// it fades from `m_To` to `m_From`. A newer fade of the same target takes over at once.
/// Reset puts back the alpha the target had when the step was initialised.
class FeedbackFade final : public FeedbackStep {
    RS_CLASS(FeedbackFade, FeedbackStep)
public:
    Ref<CanvasGroup> m_CanvasGroup;
    Ref<Graphic> m_Graphic;
    float m_Duration = 0.2f;
    float m_From = 0;
    float m_To = 1;
    bool m_FromCurrent = false;
    AnimationCurve m_Curve;

    float GetDuration() const override { return ApplyTimeMultiplier(m_Duration); }
    void SetDuration(float seconds) override { m_Duration = seconds; }

    /// The target's alpha now (1 without a target).
    float GetAlpha() const;
    void SetAlpha(float alpha);

protected:
    void CustomInitialization(GameObject& owner) override;
    void CustomPlay(const vec3& position, float intensity) override;
    void CustomStop(const vec3& position, float intensity) override;
    void CustomReset() override;

private:
    Routine Fade(float from, float to, float duration, std::uint64_t token);
    Object* Target() const;
    float m_InitialAlpha = 1;
    RoutineHandle m_Routine;
    std::uint64_t m_Token = 0;
};

}  // namespace engine
