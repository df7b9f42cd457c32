#pragma once
// Inside engine/ui only: what a graphic draws with.
#include <imgui.h>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

/// The x-y part of a local-to-world matrix: the view looks down z, so z never reaches the screen.
struct Affine2D {
    float a, b, c, d, tx, ty;
    explicit Affine2D(const mat4& m) : a(m[0].x), b(m[1].x), c(m[0].y), d(m[1].y), tx(m[3].x), ty(m[3].y) {}
    vec2 operator()(vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    /// Screen pixels per local unit (the square root of the area scale).
    float Scale() const;
};

/// The draw list of a frame and what drawing into it needs. Positions given to the helpers are
/// world (screen) pixels with y up; the helpers flip them into ImGui's y-down space.
struct UIDrawContext {
    ImDrawList* list = nullptr;
    float screenHeight = 0;
    ImVec2 whiteUv{0, 0};
    ImTextureID fontTexture = nullptr;
    float alpha = 1;  // canvas-group alpha of the graphic being drawn
    // While a shadow or outline copy is drawn: its offset in pixels and its colour, which
    // replaces the graphic's (keeping the graphic's alpha when `effectUsesAlpha`).
    vec2 offset{0};
    const Color* effectColor = nullptr;
    bool effectUsesAlpha = true;

    ImVec2 ToImGui(vec2 world) const { return ImVec2(world.x + offset.x, screenHeight - world.y - offset.y); }
    ImU32 Pack(const Color& c) const;

    /// A polygon that is star-shaped around `center`: a fan of triangles from the centre, with a
    /// one-pixel anti-aliased fringe along the outline (not along the two cut edges of an open,
    /// partial outline). `uvs` may be null (solid colour: the atlas's white pixel).
    void FillFan(vec2 center, vec2 centerUv, const vec2* points, const vec2* uvs, int count, bool closed, const Color& color,
                 ImTextureID texture);
};

}  // namespace engine
