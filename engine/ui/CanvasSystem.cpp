/*
 * Lays out the root canvases of a world, flattens their trees into a list of graphics in draw
 * order, and turns that list into ImGui vertices. Render goes through BuildDrawData, which calls
 * Collect, which lays out first; the finished draw list then goes to the ImGui layer. Each layout
 * pass refills m_Roots, and Collect compares it and the recorded groups and masks with the state
 * of the last walk to decide whether the list can be kept. Positions have y up here and y down in
 * ImGui, so drawing flips them.
 */
#include "engine/ui/CanvasSystem.h"

#include <algorithm>

#include <imgui.h>

#include "engine/core/GameObject.h"
#include "engine/core/InvokeHook.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ImGuiLayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/internal/ImGuiFonts.h"
#include "engine/ui/internal/UIDraw.h"

namespace engine {

namespace {
// Shared by all worlds and raised at each new registration, so a canvas that is disabled and
// enabled again sorts after others with the same sorting order.
std::uint64_t g_NextSerial = 1;
}

CanvasSystem::CanvasSystem() {
    m_Items.reserve(256);
    m_Roots.reserve(8);
}

CanvasSystem::~CanvasSystem() = default;

CanvasSystem& CanvasSystem::Get() { return World::Current().GetSystem<CanvasSystem>(); }

void CanvasSystem::Register(Canvas& canvas) {
    // A canvas already registered keeps its serial, and with it its place among equals.
    for (const Ref<Canvas>& c : m_Canvases)
        if (c.Get() == &canvas) return;
    canvas.m_Serial = g_NextSerial++;
    std::erase_if(m_Canvases, [](const Ref<Canvas>& c) { return !c; });
    m_Canvases.emplace_back(&canvas);
}

void CanvasSystem::Unregister(Canvas& canvas) {
    std::erase_if(m_Canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

void CanvasSystem::RegisterGrid(GridLayoutGroup& grid) {
    for (const Ref<GridLayoutGroup>& g : m_Grids)
        if (g.Get() == &grid) return;
    std::erase_if(m_Grids, [](const Ref<GridLayoutGroup>& g) { return !g; });
    m_Grids.emplace_back(&grid);
}

void CanvasSystem::UnregisterGrid(GridLayoutGroup& grid) {
    std::erase_if(m_Grids, [&](const Ref<GridLayoutGroup>& g) { return !g || g.Get() == &grid; });
}

std::uint64_t CanvasSystem::GetLayoutEpoch() {
    // One changed grid is enough, so the epoch rises by at most one per call. It rises again on
    // later calls for as long as a grid still reports changed settings.
    for (const Ref<GridLayoutGroup>& ref : m_Grids)
        if (const GridLayoutGroup* g = ref.Get(); g && g->SettingsChangedSinceArrange()) {
            ++m_LayoutEpoch;
            break;
        }
    return m_LayoutEpoch;
}

// Refills m_Roots, which CollectedListHolds and Collect read afterwards, so it must run before
// them. The member keeps its storage between frames.
std::vector<Canvas*>& CanvasSystem::SortedRoots() {
    m_Roots.clear();
    for (const Ref<Canvas>& ref : m_Canvases)
        if (Canvas* c = ref.Get(); c && c->IsActiveAndEnabled() && c->IsRootCanvas()) m_Roots.push_back(c);
    // Serials are unique, so this order is total (and std::sort needs no buffer, unlike stable_sort).
    std::sort(m_Roots.begin(), m_Roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->GetSortingOrder() != b->GetSortingOrder()) return a->GetSortingOrder() < b->GetSortingOrder();
        return a->GetRegistrationSerial() < b->GetRegistrationSerial();
    });
    return m_Roots;
}

void CanvasSystem::UpdateLayout() {
    for (Canvas* c : SortedRoots()) c->UpdateLayout();
}

// Walks the tree parent first, which makes the list's order the draw order. Alpha, blocking and
// clip are passed by value, so what one child's groups and masks change does not reach its
// siblings.
void CanvasSystem::Visit(Transform& t, float alpha, bool blocks, UIClip clip) {
    GameObject& go = t.GetGameObject();
    if (!go.IsActiveInHierarchy()) return;
    // A mask narrows the clip for the children alone; graphics on the mask's own object are listed
    // with the clip that came in.
    UIClip childClip = clip;
    for (const auto& c : go.GetComponents()) {
        if (!c->IsAlive()) continue;
        if (auto* group = c->As<CanvasGroup>()) {
            // Recorded even when disabled, so that enabling the group later is noticed when the
            // list is checked.
            m_CollectedGroups.push_back({group, group->GetAlpha(), group->m_BlocksRaycasts, group->m_IgnoreParentGroups, group->IsEnabled()});
            if (group->IsEnabled()) {
                // A group of 0.4 under one of 0.5 gives 0.2, or 0.4 if it ignores its parents.
                alpha = (group->m_IgnoreParentGroups ? 1.f : alpha) * group->GetAlpha();
                blocks = (group->m_IgnoreParentGroups || blocks) && group->m_BlocksRaycasts;
            }
        }
        if (auto* mask = c->As<RectMask2D>()) {
            CollectedMask& seen = m_CollectedMasks.emplace_back(CollectedMask{mask, mask->IsEnabled(), false, vec2(0), vec2(0)});
            seen.bounded = mask->GetScreenBounds(seen.min, seen.max);
            if (seen.enabled && seen.bounded) childClip = childClip.Intersect(seen.min, seen.max);
        }
    }
    // A second pass over the components, so a group applies to the graphics of its own object even
    // when it comes after them.
    for (const auto& c : go.GetComponents())
        if (auto* g = c->As<Graphic>(); g && g->IsAlive() && g->IsEnabled()) m_Items.push_back({g, alpha, blocks, clip});
    for (Transform* child : t.GetChildren()) Visit(*child, alpha, blocks, childClip);
}

bool CanvasSystem::CollectedListHolds() {
    // Roots and structure versions are compared before the groups and masks, because the raw
    // pointers stored for those are good only while the trees they came from are unchanged. A root
    // without a scene has no version to compare and forces a new walk.
    if (!m_HasCollected || m_CollectedRoots.size() != m_Roots.size()) return false;
    for (std::size_t i = 0; i < m_Roots.size(); ++i) {
        const Scene* scene = m_Roots[i]->GetGameObject().GetScene();
        if (m_CollectedRoots[i].canvas != m_Roots[i] || !scene || m_CollectedRoots[i].structure != scene->GetStructureVersion()) return false;
    }
    // Canvas groups and masks are few; their settings are plain fields and a mask follows its
    // transform, so they are compared rather than stamped.
    for (const CollectedGroup& g : m_CollectedGroups)
        if (g.group->GetAlpha() != g.alpha || g.group->m_BlocksRaycasts != g.blocks || g.group->m_IgnoreParentGroups != g.ignoreParents ||
            g.group->IsEnabled() != g.enabled)
            return false;
    for (const CollectedMask& m : m_CollectedMasks) {
        vec2 lo(0), hi(0);
        const bool bounded = m.mask->GetScreenBounds(lo, hi);
        // The corners are compared only when there are bounds; an unbounded mask adds no clip.
        if (m.mask->IsEnabled() != m.enabled || bounded != m.bounded || (bounded && (lo != m.min || hi != m.max))) return false;
    }
    return true;
}

namespace {

bool OverlapsClip(const Graphic& g, const UIClip& clip) {
    // Masks that do not meet leave an empty clip, in which nothing can show.
    if (clip.max.x <= clip.min.x || clip.max.y <= clip.min.y) return false;
    const RectTransform* rt = g.GetRectTransform();
    if (!rt) return true;
    vec3 corners[4];
    rt->GetWorldCorners(corners);
    // The test uses the upright box around the four corners, so a rotated rect may be kept when
    // just its box reaches the clip. Boxes that merely touch at an edge do not overlap.
    vec2 lo(corners[0]), hi(corners[0]);
    for (const vec3& c : corners) {
        lo = glm::min(lo, vec2(c));
        hi = glm::max(hi, vec2(c));
    }
    return hi.x > clip.min.x && lo.x < clip.max.x && hi.y > clip.min.y && lo.y < clip.max.y;
}

// The graphic's shadow and outline copies first (later effects lower down), then the graphic.
void DrawWithEffects(Graphic& g, UIDrawContext& ctx) {
    const auto& components = g.GetGameObject().GetComponents();
    bool any = false;
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        auto* e = (*it)->As<Shadow>();
        if (!e || !e->IsAlive() || !e->IsEnabled()) continue;
        if (!any) any = true;
        const Affine2D m(g.GetTransform().LocalToWorld());
        ctx.effectColor = &e->m_EffectColor;
        ctx.effectUsesAlpha = e->m_UseGraphicAlpha;
        for (int i = 0; i < e->GetCopyCount(); ++i) {
            const vec2 d = e->GetCopyOffset(i);
            // Turns the offset from the graphic's own axes to world ones, so the copy follows its
            // rotation and scale: at a uniform scale of 2 without rotation, (1, -1) becomes (2,
            // -2).
            ctx.offset = vec2(m.a * d.x + m.b * d.y, m.c * d.x + m.d * d.y);
            g.Draw(ctx);
        }
    }
    // The context is shared by the whole frame, so the effect's colour and offset must be cleared
    // before the graphic itself and those after it are drawn.
    if (any) {
        ctx.effectColor = nullptr;
        ctx.offset = vec2(0);
    }
    g.Draw(ctx);
}

}  // namespace

const std::vector<CanvasSystem::Item>& CanvasSystem::Collect() {
    // Must come before the check: it refreshes m_Roots and settles the rects that mask bounds are
    // read from.
    UpdateLayout();
    if (CollectedListHolds()) return m_Items;
    m_Items.clear();
    m_CollectedRoots.clear();
    m_CollectedGroups.clear();
    m_CollectedMasks.clear();
    for (Canvas* root : m_Roots) Visit(root->GetTransform(), 1.f, true, UIClip{});
    // Stamped after the walk: a scene that changes later invalidates the list.
    for (Canvas* root : m_Roots) {
        const Scene* scene = root->GetGameObject().GetScene();
        m_CollectedRoots.push_back({root, scene ? scene->GetStructureVersion() : 0});
    }
    m_HasCollected = true;
    return m_Items;
}

bool CanvasSystem::BuildDrawData() {
    ImGuiLayer& layer = ImGuiLayer::Get();
    if (!layer.StartFrame()) return false;
    Collect();
    layer.ResetCanvasDrawList(Screen::GetWidth(), Screen::GetHeight());
    auto* list = static_cast<ImDrawList*>(layer.GetCanvasDrawList());
    UIDrawContext ctx;
    ctx.list = list;
    ctx.screenHeight = static_cast<float>(Screen::GetHeight());
    ImFontAtlas& atlas = ui_internal::SharedFontAtlas();
    ctx.whiteUv = atlas.TexUvWhitePixel;
    ctx.fontTexture = atlas.TexID;
    const float height = ctx.screenHeight;
    for (const Item& item : m_Items) {
        // Skipped for drawing only; a fully faded graphic stays in the list and can still be hit
        // by pointers.
        if (item.alpha <= 0) continue;
        if (item.clip.active && !OverlapsClip(*item.graphic, item.clip)) continue;  // a page scrolled out of its mask
        ctx.alpha = item.alpha;
        Graphic* g = item.graphic;
        // Flipping y swaps the two edges: at a height of 1000, a clip from y 200 to 300 becomes
        // 700 to 800. The last argument intersects it with the clip rect already in force.
        if (item.clip.active) list->PushClipRect(ImVec2(item.clip.min.x, height - item.clip.max.y), ImVec2(item.clip.max.x, height - item.clip.min.y), true);
        InvokeHook(*g, "Draw", [&] { DrawWithEffects(*g, ctx); });
        if (item.clip.active) list->PopClipRect();
    }
    // Kept for the getters and for Render, which submits nothing when there are no indices.
    m_LastVertices = list->VtxBuffer.Size;
    m_LastIndices = list->IdxBuffer.Size;
    return true;
}

bool CanvasSystem::GetLastDrawBounds(vec2& min, vec2& max) const {
    auto* list = static_cast<const ImDrawList*>(ImGuiLayer::Get().GetCanvasDrawList());
    if (!list || m_LastVertices == 0) return false;
    const float height = static_cast<float>(Screen::GetHeight());
    // Starts inside out, so the first vertex sets both corners. When the function returns false
    // the arguments are left as they were.
    min = vec2(1e30f);
    max = vec2(-1e30f);
    for (const ImDrawVert& v : list->VtxBuffer) {
        const vec2 p(v.pos.x, height - v.pos.y);
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    return true;
}

void CanvasSystem::Render() {
    if (!Window::Get()) {
        // No drawing headless, but the layout still follows this frame's changes, so rects and
        // the transforms of UI objects read the same as with a window.
        UpdateLayout();
        return;
    }
    if (!BuildDrawData()) return;
    ImGuiLayer& layer = ImGuiLayer::Get();
    if (m_LastIndices == 0 || !layer.HasRenderer()) return;
    void* lists[] = {layer.GetCanvasDrawList()};
    layer.RenderDrawLists(lists, 1, Screen::GetWidth(), Screen::GetHeight());
}

}  // namespace engine
