/*
 * Turns an image's rect, sprite and fill settings into a polygon and draws it as a triangle fan
 * around a centre point. Draw asks BuildShape for the outline in local space, which starts from
 * GetDrawRect, traces a plain or rounded box and cuts it by a straight line or an angular sweep
 * when the fill is partial. The helpers edit one fixed-size Shape in place and rely on the outline
 * being convex. Draw then moves the points to world space and takes texture coordinates from the
 * same rect.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/internal/UIDraw.h"

namespace engine {

RS_REGISTER(Image, "Image") {
    b.Field<&Image::m_Sprite>("m_Sprite");
    b.Field<&Image::m_CornerRadius>("m_CornerRadius");
    b.Field<&Image::m_PreserveAspect>("m_PreserveAspect");
    b.Field<&Image::m_Type>("m_Type");
    b.Field<&Image::m_FillMethod>("m_FillMethod");
    b.Field<&Image::m_FillOrigin>("m_FillOrigin");
    b.Field<&Image::m_FillAmount>("m_FillAmount");
    b.Field<&Image::m_FillClockwise>("m_FillClockwise");
    b.Method<&Image::SetFillAmount>("SetFillAmount");
    b.Method<&Image::SetSprite>("SetSprite");
}

// The field itself is public and registered, so other writes skip this clamp; BuildShape therefore
// handles amounts outside 0..1 itself.
void Image::SetFillAmount(float amount) { m_FillAmount = std::clamp(amount, 0.f, 1.f); }

namespace {

constexpr float kPi = 3.14159265358979f;
using Shape = Image::Shape;

// Adds a point unless it lies within 0.0001 units of the previous one. Points past kMaxPoints are
// dropped silently, so callers must keep their counts below it.
void Push(Shape& s, vec2 p) {
    if (s.count > 0) {
        const vec2 d = s.points[s.count - 1] - p;
        if (d.x * d.x + d.y * d.y < 1e-8f) return;  // corners that meet (a pill) share a point
    }
    if (s.count < Shape::kMaxPoints) s.points[s.count++] = p;
}

/// The rect's outline, counter-clockwise from the bottom-right, corners rounded by `radius`.
void Outline(Shape& s, const UIRect& r, float radius, float pixelsPerUnit) {
    s.count = 0;
    const vec2 lo = r.min, hi = r.Max();
    if (radius <= 0) {
        Push(s, {lo.x, lo.y});
        Push(s, {hi.x, lo.y});
        Push(s, {hi.x, hi.y});
        Push(s, {lo.x, hi.y});
        return;
    }
    // About one segment per three pixels of arc, so corners stay round on every screen.
    const int segments = std::clamp(static_cast<int>(std::ceil(radius * pixelsPerUnit * kPi * 0.5f / 3.f)), 2, 20);
    const vec2 centers[4] = {{hi.x - radius, lo.y + radius}, {hi.x - radius, hi.y - radius}, {lo.x + radius, hi.y - radius}, {lo.x + radius, lo.y + radius}};
    // Four corners of at most 21 points give 84, which leaves room under the 96 of kMaxPoints for
    // the point a clip can add.
    for (int corner = 0; corner < 4; ++corner) {
        // Corner 0 starts at -90 degrees, pointing down, and each next one a quarter turn later;
        // the order of `centers` has to match.
        const float start = -0.5f * kPi + 0.5f * kPi * static_cast<float>(corner);
        for (int k = 0; k <= segments; ++k) {
            const float a = start + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(segments);
            Push(s, centers[corner] + radius * vec2(std::cos(a), std::sin(a)));
        }
    }
    // Push compares neighbours only, so the last point can still repeat the first, as when the
    // radius is half the width and the bottom corners meet.
    if (s.count > 1 && glm::distance(s.points[0], s.points[s.count - 1]) < 1e-4f) --s.count;
}

/// Keeps the part of a convex outline where dot(p, axis) <= limit.
void ClipHalfPlane(Shape& s, vec2 axis, float limit) {
    vec2 out[Shape::kMaxPoints];
    int n = 0;
    for (int i = 0; i < s.count; ++i) {
        const vec2 a = s.points[i], b = s.points[(i + 1) % s.count];
        const float da = glm::dot(a, axis) - limit, db = glm::dot(b, axis) - limit;
        if (da <= 0 && n < Shape::kMaxPoints) out[n++] = a;
        // The strict signs leave out points exactly on the line, which the test above already
        // kept, so no crossing is added twice. With da = -1 and db = 3, t is 0.25, a quarter of
        // the way from a to b.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            const float t = da / (da - db);
            if (n < Shape::kMaxPoints) out[n++] = a + (b - a) * t;
        }
    }
    s.count = n;
    std::copy(out, out + n, s.points);
}

/// Where the ray from the origin at `angle` leaves the outline (points relative to the centre).
vec2 RayExit(const vec2* q, int n, float angle) {
    const vec2 d(std::cos(angle), std::sin(angle));
    float best = 0;
    bool found = false;
    for (int i = 0; i < n; ++i) {
        const vec2 a = q[i], e = q[(i + 1) % n] - a;
        const float denom = d.x * e.y - d.y * e.x;
        // An edge parallel to the ray has no single crossing; its neighbours supply the exit
        // point.
        if (std::abs(denom) < 1e-9f) continue;
        const float t = (a.x * e.y - a.y * e.x) / denom;       // along the ray
        const float u = (a.x * d.y - a.y * d.x) / denom;       // along the edge
        // The small slack on u keeps a ray through a corner from slipping between two edges
        // through rounding.
        if (t > 0 && u >= -1e-5f && u <= 1 + 1e-5f && (!found || t < best)) {
            best = t;
            found = true;
        }
    }
    return d * (found ? best : 0.f);
}

// Replaces the outline with the part swept from the start angle: the start ray's exit, the outline
// points inside the sweep, then the end ray's exit. On a square, a clockwise quarter from origin 0
// gives the bottom middle, the bottom-left corner (45 degrees into the sweep) and the left middle.
void RadialFill(Shape& s, const UIRect& r, int origin, float amount, bool clockwise) {
    // Angles are taken in the rect's normalised space, so a quarter fill always reaches a
    // corner's diagonal, whatever the rect's aspect.
    const vec2 c = r.Center();
    const vec2 half = glm::max(r.size * 0.5f, vec2(1e-6f));
    vec2 q[Shape::kMaxPoints];
    float rel[Shape::kMaxPoints];
    const int n = s.count;
    // The double modulo wraps any origin into 0..3, negative ones too: -1 becomes 3, the left side
    // at 180 degrees.
    const float startAngle = (-90.f + 90.f * static_cast<float>(((origin % 4) + 4) % 4)) * kPi / 180.f;
    const float sweep = amount * 2 * kPi;
    const float dir = clockwise ? -1.f : 1.f;
    for (int i = 0; i < n; ++i) {
        q[i] = (s.points[i] - c) / half;
        // Angles are measured from the start in the sweep's direction and wrapped to 0..2 pi, so
        // one comparison with `sweep` serves both directions.
        float a = dir * (std::atan2(q[i].y, q[i].x) - startAngle);
        a = std::fmod(a, 2 * kPi);
        if (a < 0) a += 2 * kPi;
        rel[i] = a;
    }
    int order[Shape::kMaxPoints];
    int m = 0;
    for (int i = 0; i < n; ++i)
        if (rel[i] > 1e-5f && rel[i] < sweep - 1e-5f) order[m++] = i;
    // A clockwise sweep meets the points in the reverse of outline order, and the start may fall
    // anywhere in the array, so they are sorted by angle.
    std::sort(order, order + m, [&](int a, int b) { return rel[a] < rel[b]; });

    Shape out;
    out.center = c;
    out.closed = false;
    Push(out, c + RayExit(q, n, startAngle) * half);
    for (int k = 0; k < m; ++k) Push(out, s.points[order[k]]);
    Push(out, c + RayExit(q, n, startAngle + dir * sweep) * half);
    s = out;
}

// The mean of the corners lies inside a convex polygon, which makes it a valid fan centre after a
// straight cut.
vec2 Centroid(const Shape& s) {
    vec2 sum(0);
    for (int i = 0; i < s.count; ++i) sum += s.points[i];
    return s.count ? sum / static_cast<float>(s.count) : vec2(0);
}

}  // namespace

UIRect Image::GetDrawRect() const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return {};
    UIRect rect = rt->GetRect();
    if (m_PreserveAspect && !m_Sprite.empty()) {
        if (const SpriteInfo* sprite = SpriteLibrary::Current().Find(m_Sprite); sprite && sprite->found && rect.size.y > 0) {
            const float aspect = sprite->Aspect(), rectAspect = rect.size.x / rect.size.y;
            // The side that limits the picture keeps its length. A 200 x 100 rect with a square
            // sprite gives 100 x 100, moved 50 to the right to stay centred.
            const vec2 fitted = aspect > rectAspect ? vec2(rect.size.x, rect.size.x / aspect) : vec2(rect.size.y * aspect, rect.size.y);
            rect.min += (rect.size - fitted) * 0.5f;
            rect.size = fitted;
        }
    }
    return rect;
}

void Image::BuildShape(Shape& out, float pixelsPerUnit) const {
    out.count = 0;
    out.closed = true;
    const UIRect rect = GetDrawRect();
    if (rect.size.x <= 0 || rect.size.y <= 0) return;
    // Corners are rounded only without a sprite, and by no more than half of either side, so
    // opposite arcs can meet but not cross.
    const float radius = m_Sprite.empty() ? std::min({m_CornerRadius, rect.size.x * 0.5f, rect.size.y * 0.5f}) : 0.f;
    Outline(out, rect, radius, pixelsPerUnit);
    out.center = rect.Center();

    if (m_Type != ImageType::Filled || m_FillAmount >= 1) return;
    if (m_FillAmount <= 0) {
        out.count = 0;
        return;
    }
    switch (m_FillMethod) {
        case FillMethod::Horizontal:
            // Filling from the far side flips the axis and the limit. For x from 0 to 200 and an
            // amount of 0.25, -x <= -150 keeps x from 150 up.
            if (m_FillOrigin == 1) ClipHalfPlane(out, {-1, 0}, -(rect.Max().x - rect.size.x * m_FillAmount));
            else ClipHalfPlane(out, {1, 0}, rect.min.x + rect.size.x * m_FillAmount);
            out.center = Centroid(out);
            break;
        case FillMethod::Vertical:
            if (m_FillOrigin == 1) ClipHalfPlane(out, {0, -1}, -(rect.Max().y - rect.size.y * m_FillAmount));
            else ClipHalfPlane(out, {0, 1}, rect.min.y + rect.size.y * m_FillAmount);
            out.center = Centroid(out);
            break;
        case FillMethod::Radial360:
            RadialFill(out, rect, m_FillOrigin, m_FillAmount, m_FillClockwise);
            break;
    }
}

void Image::Draw(UIDrawContext& ctx) {
    const Affine2D m(GetTransform().LocalToWorld());
    const float pixelsPerUnit = m.Scale();
    Shape shape;
    BuildShape(shape, pixelsPerUnit);
    // Two points are enough: a thin radial wedge that reaches no corner is one triangle with the
    // centre.
    if (shape.count < 2) return;

    const UIRect rect = GetDrawRect();
    ImTextureID texture = ctx.fontTexture;
    bool textured = false;
    if (!m_Sprite.empty()) {
        // When no texture is found, the shape is drawn in the plain colour, with the font texture
        // and null uvs.
        if (const std::uint32_t tex = SpriteLibrary::Current().GetTexture(m_Sprite)) {
            texture = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex));
            textured = true;
        }
    }

    vec2 world[Shape::kMaxPoints];
    vec2 uvs[Shape::kMaxPoints];
    // Coordinates are relative to the whole picture's rect, so a partial fill uncovers the sprite
    // instead of squeezing it.
    auto uvOf = [&](vec2 p) {
        const vec2 t = (p - rect.min) / glm::max(rect.size, vec2(1e-6f));
        return vec2(t.x, 1.f - t.y);  // sprites are stored top row first
    };
    for (int i = 0; i < shape.count; ++i) {
        world[i] = m(shape.points[i]);
        uvs[i] = uvOf(shape.points[i]);
    }
    const vec2 center = m(shape.center);
    ctx.FillFan(center, uvOf(shape.center), world, textured ? uvs : nullptr, shape.count, shape.closed, GetDisplayedColor(), texture);
}

}  // namespace engine
