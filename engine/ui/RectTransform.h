#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// An axis-aligned rectangle in a rect transform's local space (origin at its pivot, y up).
struct UIRect {
    vec2 min{0};
    vec2 size{0};
    vec2 Max() const { return min + size; }
    vec2 Center() const { return min + size * 0.5f; }
    bool Contains(vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

/// Where a UI object sits in its parent's rectangle: anchors (normalised points of the parent's
/// rect, min and max), a pivot (normalised point of its own rect), the pivot's offset from the
/// anchors (anchored position) and the size beyond the anchors' span (size delta). Local scale
/// and rotation come from the object's Transform, whose local position the layout writes: the
/// pivot's place in the parent. World space under a canvas is screen pixels, origin at the
/// bottom-left, y up.
///
/// Moving the Transform directly (SetPosition, SetLocalPosition) moves the anchored position
/// with it, so tweens and feedbacks that move transforms work on UI objects too.
class RectTransform final : public Component {
    RS_CLASS(RectTransform, Component)
public:
    vec2 GetAnchorMin() const { return m_AnchorMin; }
    vec2 GetAnchorMax() const { return m_AnchorMax; }
    vec2 GetPivot() const { return m_Pivot; }
    vec2 GetAnchoredPosition() const;
    vec2 GetSizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(vec2 v);
    void SetAnchorMax(vec2 v);
    void SetAnchors(vec2 min, vec2 max);
    void SetPivot(vec2 v);
    void SetAnchoredPosition(vec2 v);
    void SetSizeDelta(vec2 v);
    /// Lower-left corner relative to the lower-left anchor, and upper-right relative to upper-right.
    vec2 GetOffsetMin() const { return GetAnchoredPosition() - m_SizeDelta * m_Pivot; }
    vec2 GetOffsetMax() const { return GetAnchoredPosition() + m_SizeDelta * (vec2(1) - m_Pivot); }
    void SetOffsetMin(vec2 v);
    void SetOffsetMax(vec2 v);
    /// Sets the size delta so that the rect gets this size under the current anchors.
    void SetSize(vec2 size);

    /// The rect in local space as of the last layout (origin at the pivot).
    const UIRect& GetRect() const { return m_Rect; }
    vec2 GetSize() const { return m_Rect.size; }
    /// World corners (screen pixels under a canvas): bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(vec3 (&corners)[4]) const;
    /// The screen point of a normalised point of the rect ((0,0) bottom-left .. (1,1) top-right).
    vec2 GetScreenPoint(vec2 normalized = vec2(0.5f)) const;
    /// Maps a screen point into local space along the view direction; false when the rect is
    /// seen edge-on.
    bool ScreenToLocal(vec2 screen, vec2& local) const;
    bool ContainsScreenPoint(vec2 screen) const;

    /// Lays this rect and its descendants out from the parent's rect now. The canvas does it every
    /// frame; call it after changing layout when you need positions within the same frame.
    void ForceUpdate();

    // Layout --------------------------------------------------------------------------------
    /// Places this rect in `parent` (the parent's local rect) and writes the Transform.
    void ApplyLayout(const UIRect& parent);
    /// A layout group drives its children: sets anchors, anchored position and size delta
    /// without laying out at once (the layout pass that called it does that next).
    void DriveByLayout(vec2 anchorMin, vec2 anchorMax, vec2 anchoredPosition, vec2 sizeDelta);
    /// A root canvas drives its own rect: the whole screen in canvas units, pivot in the centre.
    /// Its anchors and position then mean nothing; layout leaves it alone while it stays a root.
    void DriveByCanvas(vec2 size);
    bool IsDrivenByCanvas() const { return m_Driven; }

private:
    void PullTransformMove() const;
    UIRect ParentRect() const;

    vec2 m_AnchorMin{0.5f};
    vec2 m_AnchorMax{0.5f};
    mutable vec2 m_AnchoredPosition{0};
    vec2 m_SizeDelta{100, 100};
    vec2 m_Pivot{0.5f};

    UIRect m_Rect;
    mutable vec2 m_Written{0};  // the local position the layout last wrote
    mutable bool m_HasWritten = false;
    bool m_Driven = false;
};

}  // namespace engine
