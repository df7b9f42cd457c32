#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Clips the graphics below its object to its rect (a scrolling page strip, a carousel): what
/// lies outside is neither drawn nor hit by pointers. The clip is the rect's screen-space bounds;
/// nested masks clip to their intersection. The mask's own graphics are not clipped by it.
class RectMask2D : public Behaviour {
    RS_CLASS(RectMask2D, Behaviour)
public:
    /// Screen-pixel bounds of the clip this mask makes (its rect's world corners), as of the last layout.
    bool GetScreenBounds(vec2& min, vec2& max) const;
};

/// A screen-space clip rectangle (pixels, origin bottom-left); `active` false means no clip.
struct UIClip {
    bool active = false;
    vec2 min{0}, max{0};
    bool Contains(vec2 p) const { return !active || (p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y); }
    /// This clip narrowed to [lo, hi].
    UIClip Intersect(vec2 lo, vec2 hi) const;
};

}  // namespace engine
