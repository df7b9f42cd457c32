#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/feedback/FeedbackTiming.h"
#include "engine/serialize/AnimationCurve.h"

namespace engine {

class RectTransform;

/// The feedback framework's rect-transform move: the anchored position goes from `from` to `to`
/// over `duration` seconds on the chosen clock (eased by `curve` over 0..1 when it has keys,
/// else linearly) and ends exactly on `to`. A newer move of the same rect takes over at once (the
/// older one stops where it is), and the move ends quietly if the rect goes away. Run it on the
/// behaviour that owns the motion:
///
///     StartRoutine(MoveRectTransform(m_PageContainer, from, to, 0.2f));
Routine MoveRectTransform(Ref<RectTransform> target, vec2 from, vec2 to, float duration, FeedbackTimeMode mode = FeedbackTimeMode::Scaled,
                          AnimationCurve curve = {});

}  // namespace engine
