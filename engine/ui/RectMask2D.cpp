/*
 * Computes a mask's screen-space clip bounds and intersects clip rectangles.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RS_REGISTER(RectMask2D, "RectMask2D") {}

bool RectMask2D::GetScreenBounds(vec2& min, vec2& max) const {
    const auto* rt = GetGameObject().GetComponent<RectTransform>();
    if (!rt) return false;
    vec3 corners[4];
    rt->GetWorldCorners(corners);
    // Starting from a real corner avoids pulling the origin into the bounds. For a rotated rect
    // the result is the larger upright box around it.
    min = max = vec2(corners[0]);
    for (const vec3& c : corners) {
        min = glm::min(min, vec2(c));
        max = glm::max(max, vec2(c));
    }
    return true;
}

UIClip UIClip::Intersect(vec2 lo, vec2 hi) const {
    UIClip out;
    out.active = true;
    out.min = active ? glm::max(min, lo) : lo;
    out.max = active ? glm::min(max, hi) : hi;
    // Disjoint clips collapse to zero size: 0..10 with 20..30 gives 20..20.
    out.max = glm::max(out.max, out.min);  // empty, not inverted
    return out;
}

}  // namespace engine
