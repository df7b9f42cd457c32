/*
 * Moves a rect's anchored position as a routine, writing once per frame and holding a TweenClaim
 * token that a newer move of the same rect takes over.
 */
#include "engine/feedback/RectTransformMove.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/feedback/TweenClaim.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Routine MoveRectTransform(Ref<RectTransform> target, vec2 from, vec2 to, float duration, FeedbackTimeMode mode, AnimationCurve curve) {
    RectTransform* rect = target.Get();
    if (!rect) co_return;
    const std::uint64_t token = TweenClaim::Claim(*rect, TweenChannel::AnchoredPosition);
    float elapsed = 0;
    while (elapsed < duration) {
        // Looked up again after each wait, because the rect may have gone or been claimed in
        // between.
        rect = target.Get();
        if (!rect || !TweenClaim::Owns(*rect, TweenChannel::AnchoredPosition, token)) co_return;
        const float t = std::clamp(elapsed / duration, 0.f, 1.f);
        rect->SetAnchoredPosition(from + (to - from) * (curve.IsEmpty() ? t : curve.Evaluate(t)));
        co_await Wait::NextFrame();
        elapsed += mode == FeedbackTimeMode::Unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    }
    // The loop exits without writing the last position, so `to` is set here. A duration of zero or
    // less skips the loop and lands on `to` at once.
    rect = target.Get();
    if (rect && TweenClaim::Owns(*rect, TweenChannel::AnchoredPosition, token)) rect->SetAnchoredPosition(to);
}

}  // namespace engine
