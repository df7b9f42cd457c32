/*
 * Packs UI colours and writes filled fans with soft edges straight into a Dear ImGui draw list.
 * FillFan converts its points to ImGui coordinates, works out an outward offset for each rim
 * vertex, then emits the centre, an inner ring in full colour and an outer ring with zero alpha.
 * The fill colour goes through Pack, which applies the context's effect colour and alpha.
 */
#include <algorithm>
#include <cmath>

#include "engine/ui/internal/UIDraw.h"

namespace engine {

namespace {
constexpr float kFringe = 1.f;  // anti-aliased edge width in pixels

ImVec2 Sub(ImVec2 a, ImVec2 b) { return ImVec2(a.x - b.x, a.y - b.y); }
ImVec2 Normalized(ImVec2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1e-6f ? ImVec2(v.x / len, v.y / len) : ImVec2(0, 0);
}
}  // namespace

// The square root of the area factor: a scale of 2 by 8 gives 4, and the absolute value keeps
// mirrored transforms positive.
float Affine2D::Scale() const { return std::sqrt(std::abs(a * d - b * c)); }

ImU32 UIDrawContext::Pack(const Color& color) const {
    auto channel = [](float v) { return static_cast<ImU32>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    Color c = color;
    // An effect replaces the colour outright; the source alpha survives only if effectUsesAlpha is
    // set.
    if (effectColor) c = Color(effectColor->r, effectColor->g, effectColor->b, effectColor->a * (effectUsesAlpha ? color.a : 1.f));
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha));
}

void UIDrawContext::FillFan(vec2 center, vec2 centerUv, const vec2* points, const vec2* uvs, int count, bool closed, const Color& color,
                            ImTextureID texture) {
    if (count < 2 || (closed && count < 3)) return;
    const ImU32 col = Pack(color);
    if ((col & IM_COL32_A_MASK) == 0) return;
    // Same RGB with zero alpha, so the rim fades out without drifting towards black.
    const ImU32 clear = col & ~IM_COL32_A_MASK;
    constexpr int kMax = 128;
    count = std::min(count, kMax);

    ImVec2 screen[kMax];
    for (int i = 0; i < count; ++i) screen[i] = ToImGui(points[i]);
    const ImVec2 c = ToImGui(center);
    const int edges = closed ? count : count - 1;

    // Edge normals pointing away from the centre, then averaged (mitred) per vertex.
    ImVec2 edgeNormal[kMax];
    for (int e = 0; e < edges; ++e) {
        const ImVec2 a = screen[e], b = screen[(e + 1) % count];
        const ImVec2 d = Normalized(Sub(b, a));
        ImVec2 n(d.y, -d.x);
        const ImVec2 mid((a.x + b.x) * 0.5f - c.x, (a.y + b.y) * 0.5f - c.y);
        // The winding of the points is not known, so the normal is flipped if it points towards
        // the centre.
        if (n.x * mid.x + n.y * mid.y < 0) n = ImVec2(-n.x, -n.y);
        edgeNormal[e] = n;
    }
    ImVec2 vertexOffset[kMax];
    for (int i = 0; i < count; ++i) {
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i < count - 1;
        // The two ends of an open fan touch a single edge and use its normal alone.
        const ImVec2 n0 = hasPrev ? edgeNormal[(i - 1 + edges) % edges] : edgeNormal[i];
        const ImVec2 n1 = hasNext ? edgeNormal[i % edges] : n0;
        ImVec2 dm((n0.x + n1.x) * 0.5f, (n0.y + n1.y) * 0.5f);
        const float len2 = dm.x * dm.x + dm.y * dm.y;
        if (len2 > 1e-6f) {
            // Dividing by the squared length keeps the fringe width even at corners: normals (1,0)
            // and (0,1) average to (0.5,0.5), squared length 0.5, giving (1,1). The cap of 100
            // stops very sharp corners from shooting out.
            const float inv = std::min(1.f / len2, 100.f);
            dm = ImVec2(dm.x * inv, dm.y * inv);
        }
        vertexOffset[i] = ImVec2(dm.x * kFringe * 0.5f, dm.y * kFringe * 0.5f);
    }

    const bool textured = uvs != nullptr;
    auto uvOf = [&](int i) { return textured ? ImVec2(uvs[i].x, uvs[i].y) : whiteUv; };
    const bool pushTexture = texture != list->_CmdHeader.TextureId;
    if (pushTexture) list->PushTextureID(texture);

    // PrimReserve needs the exact totals, as the writes below fill the reserved space unchecked. A
    // closed quad takes 9 vertices and 36 indices: per edge one fan triangle and two fringe
    // triangles.
    const int vtxCount = 1 + 2 * count;
    const int idxCount = edges * 9;
    list->PrimReserve(idxCount, vtxCount);
    // Read after PrimReserve, which can start a new vertex offset and reset the current index.
    const auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
    list->PrimWriteVtx(c, textured ? ImVec2(centerUv.x, centerUv.y) : whiteUv, col);
    for (int i = 0; i < count; ++i) {
        list->PrimWriteVtx(ImVec2(screen[i].x - vertexOffset[i].x, screen[i].y - vertexOffset[i].y), uvOf(i), col);
        list->PrimWriteVtx(ImVec2(screen[i].x + vertexOffset[i].x, screen[i].y + vertexOffset[i].y), uvOf(i), clear);
    }
    for (int e = 0; e < edges; ++e) {
        const int a = e, b = (e + 1) % count;
        const auto inA = static_cast<ImDrawIdx>(base + 1 + 2 * a), outA = static_cast<ImDrawIdx>(inA + 1);
        const auto inB = static_cast<ImDrawIdx>(base + 1 + 2 * b), outB = static_cast<ImDrawIdx>(inB + 1);
        list->PrimWriteIdx(base);
        list->PrimWriteIdx(inA);
        list->PrimWriteIdx(inB);
        list->PrimWriteIdx(inA);
        list->PrimWriteIdx(outA);
        list->PrimWriteIdx(outB);
        list->PrimWriteIdx(inA);
        list->PrimWriteIdx(outB);
        list->PrimWriteIdx(inB);
    }
    if (pushTexture) list->PopTextureID();
}

}  // namespace engine
