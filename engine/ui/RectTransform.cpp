/*
 * Computes UI rects from anchors, pivot, offset and size, and keeps each result in step with the
 * object's Transform. Setters store their values and call ForceUpdate, which lays out this rect
 * and then its descendants, parents before children, or hands over to the parent's rect when an
 * active grid places this one. ApplyLayout records the local position it wrote, and
 * PullTransformMove later reads any difference as a move made by other code. The point and corner
 * queries use the rect of the last layout.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"

namespace engine {

RS_REGISTER(RectTransform, "RectTransform") {
    b.Field<&RectTransform::m_AnchorMin>("m_AnchorMin");
    b.Field<&RectTransform::m_AnchorMax>("m_AnchorMax");
    b.Field<&RectTransform::m_AnchoredPosition>("m_AnchoredPosition");
    b.Field<&RectTransform::m_SizeDelta>("m_SizeDelta");
    b.Field<&RectTransform::m_Pivot>("m_Pivot");
}

// Adds outside moves of the Transform to the anchored position: if layout wrote x = 10 and a tween
// set 15, the anchored x grows by 5. Before the first layout there is nothing to compare with, so
// it does nothing.
void RectTransform::PullTransformMove() const {
    if (!m_HasWritten) return;
    const vec3& local = GetTransform().GetLocalPosition();
    const vec2 now(local.x, local.y);
    if (now != m_Written) {
        m_AnchoredPosition += now - m_Written;
        m_Written = now;
    }
}

vec2 RectTransform::GetAnchoredPosition() const {
    PullTransformMove();
    return m_AnchoredPosition;
}

void RectTransform::SetAnchorMin(vec2 v) {
    m_AnchorMin = v;
    ForceUpdate();
}

void RectTransform::SetAnchorMax(vec2 v) {
    m_AnchorMax = v;
    ForceUpdate();
}

void RectTransform::SetAnchors(vec2 min, vec2 max) {
    m_AnchorMin = min;
    m_AnchorMax = max;
    ForceUpdate();
}

void RectTransform::SetPivot(vec2 v) {
    m_Pivot = v;
    ForceUpdate();
}

void RectTransform::SetAnchoredPosition(vec2 v) {
    // Brings m_Written up to date first; otherwise the pull inside ApplyLayout would add a pending
    // move on top of `v`.
    PullTransformMove();
    m_AnchoredPosition = v;
    ForceUpdate();
}

void RectTransform::SetSizeDelta(vec2 v) {
    m_SizeDelta = v;
    ForceUpdate();
}

void RectTransform::SetOffsetMin(vec2 v) {
    // Keep the upper-right corner where it is.
    const vec2 offsetMax = GetOffsetMax();
    m_SizeDelta = offsetMax - v;
    // The pivot's share of the new size puts the position back between the corners. With pivot
    // 0.5, an upper offset of 100 and v = 20, the size delta is 80 and the position 60, so the
    // edges are 20 and 100.
    m_AnchoredPosition = v + m_SizeDelta * m_Pivot;
    ForceUpdate();
}

void RectTransform::SetOffsetMax(vec2 v) {
    const vec2 offsetMin = GetOffsetMin();
    m_SizeDelta = v - offsetMin;
    m_AnchoredPosition = offsetMin + m_SizeDelta * m_Pivot;
    ForceUpdate();
}

void RectTransform::SetSize(vec2 size) {
    const UIRect parent = ParentRect();
    // With anchors 0 and 1 in a parent 400 wide, a size of 300 stores a delta of -100.
    m_SizeDelta = size - (m_AnchorMax - m_AnchorMin) * parent.size;
    ForceUpdate();
}

// Without a parent rect the result has zero size at the origin, so the anchors have no span and
// the size delta alone sets the size.
UIRect RectTransform::ParentRect() const {
    if (Transform* parent = GetTransform().GetParent())
        if (auto* rt = parent->GetGameObject().GetComponent<RectTransform>()) return rt->GetRect();
    return UIRect{};
}

static bool IsRootCanvasRect(const RectTransform& rt) {
    const auto* canvas = rt.GetGameObject().GetComponent<Canvas>();
    return canvas && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas();
}

void RectTransform::ApplyLayout(const UIRect& parent) {
    if (m_Driven) {
        if (IsRootCanvasRect(*this)) return;
        // The canvas is no longer an active root, so ordinary layout takes over again.
        m_Driven = false;
    }
    PullTransformMove();
    const vec2 anchorMinPos = parent.min + m_AnchorMin * parent.size;
    const vec2 anchorMaxPos = parent.min + m_AnchorMax * parent.size;
    const vec2 size = (anchorMaxPos - anchorMinPos) + m_SizeDelta;
    // In a parent running from -200 to 200, anchors at 0.5 lie at 0; an anchored position of 30
    // puts the pivot at 30. A size of 100 with pivot 0.5 then gives a local rect from -50 to 50.
    const vec2 pivotPos = anchorMinPos + (anchorMaxPos - anchorMinPos) * m_Pivot + m_AnchoredPosition;
    m_Rect.min = -m_Pivot * size;
    m_Rect.size = size;

    Transform& t = GetTransform();
    const vec3& local = t.GetLocalPosition();
    if (local.x != pivotPos.x || local.y != pivotPos.y) t.SetLocalPosition(vec3(pivotPos, local.z));
    // Recorded even when the Transform already matched, so the next pull sees only later moves.
    m_Written = pivotPos;
    m_HasWritten = true;
}

void RectTransform::DriveByLayout(vec2 anchorMin, vec2 anchorMax, vec2 anchoredPosition, vec2 sizeDelta) {
    // Settles m_Written before the position is replaced, so an earlier move is not added to the
    // layout group's value in the next pass.
    PullTransformMove();
    m_AnchorMin = anchorMin;
    m_AnchorMax = anchorMax;
    m_AnchoredPosition = anchoredPosition;
    m_SizeDelta = sizeDelta;
}

void RectTransform::DriveByCanvas(vec2 size) {
    m_Driven = true;
    m_Pivot = vec2(0.5f);
    m_Rect.min = -m_Pivot * size;
    m_Rect.size = size;
    m_HasWritten = false;  // the canvas places its own transform
}

static void LayoutChildren(Transform& t, const UIRect& rect) {
    // The grid goes first, because the loop below lays the children out from the values it sets.
    if (auto* grid = t.GetGameObject().GetComponent<GridLayoutGroup>(); grid && grid->IsActiveAndEnabled()) grid->Arrange(rect);
    for (Transform* child : t.GetChildren()) {
        if (auto* rt = child->GetGameObject().GetComponent<RectTransform>()) {
            rt->ApplyLayout(rect);
            LayoutChildren(*child, rt->GetRect());
        } else {
            LayoutChildren(*child, UIRect{});  // a plain object in between: a zero-size rect at its origin
        }
    }
}

void RectTransform::ForceUpdate() {
    // Setters on an object that is not alive just keep their values.
    if (!IsAlive()) return;
    // A grid places its children: one of them changed is laid out by its grid, as the canvas's
    // next full layout would do (canvases lay out only when their tree changed).
    if (Transform* parent = GetTransform().GetParent()) {
        GameObject& up = parent->GetGameObject();
        auto* grid = up.GetComponent<GridLayoutGroup>();
        auto* parentRect = grid && grid->IsActiveAndEnabled() ? up.GetComponent<RectTransform>() : nullptr;
        if (parentRect) {
            // The parent repeats this check, so nested grids climb to the outermost one before
            // layout runs down again.
            parentRect->ForceUpdate();
            return;
        }
    }
    // A root canvas's rect keeps the size the canvas gave it; only its descendants are laid out.
    if (!m_Driven || !IsRootCanvasRect(*this)) ApplyLayout(ParentRect());
    LayoutChildren(GetTransform(), m_Rect);
}

void RectTransform::GetWorldCorners(vec3 (&corners)[4]) const {
    const mat4& m = GetTransform().LocalToWorld();
    const vec2 lo = m_Rect.min, hi = m_Rect.Max();
    const vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    for (int i = 0; i < 4; ++i) corners[i] = vec3(m * vec4(local[i], 0.f, 1.f));
}

vec2 RectTransform::GetScreenPoint(vec2 normalized) const {
    const vec2 local = m_Rect.min + m_Rect.size * normalized;
    return vec2(GetTransform().LocalToWorld() * vec4(local, 0.f, 1.f));
}

bool RectTransform::ScreenToLocal(vec2 screen, vec2& local) const {
    // Solve m * (x, y, 0, 1) = (screen, any z): the view looks straight down the z axis.
    const mat4& m = GetTransform().LocalToWorld();
    const float a = m[0].x, b = m[1].x, c = m[0].y, d = m[1].y;
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    const vec2 p = screen - vec2(m[3].x, m[3].y);
    // Inverts the 2 x 2 part of the matrix. With scale 2 and translation (100, 50), the screen
    // point (120, 70) gives p = (20, 20), det = 4 and local (10, 10).
    local = vec2(d * p.x - b * p.y, -c * p.x + a * p.y) / det;
    return true;
}

bool RectTransform::ContainsScreenPoint(vec2 screen) const {
    vec2 local;
    return ScreenToLocal(screen, local) && m_Rect.Contains(local);
}

}  // namespace engine
