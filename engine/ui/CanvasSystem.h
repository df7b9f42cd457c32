#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class GridLayoutGroup;
class RectMask2D;
class Transform;

/// The canvases of one world: their layout, the list of graphics in draw order that the event
/// system hit-tests, and drawing (Render, order 100: after the 3D view, before the debug panel).
/// Headless it lays out but collects and draws nothing.
///
/// Both the layout and the list are kept while nothing they derive from changed: a canvas lays
/// out again when its scene's tree changed (Scene::GetStructureVersion: objects made, destroyed,
/// moved in the hierarchy, activated, components added or enabled), the screen or scale factor
/// changed, or a grid's settings changed; rect transform setters lay their own subtree out at
/// once. The list is collected again when the tree, a canvas group's settings or a rect mask's
/// bounds changed. Moving a transform needs neither.
class CanvasSystem final : public EngineSystem {
public:
    CanvasSystem();
    ~CanvasSystem() override;
    CanvasSystem(const CanvasSystem&) = delete;
    CanvasSystem& operator=(const CanvasSystem&) = delete;

    static CanvasSystem& Get();
    int GetOrder() const override { return 100; }
    void Render() override;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void RegisterGrid(GridLayoutGroup& grid);
    void UnregisterGrid(GridLayoutGroup& grid);

    /// Lays out every root canvas whose layout may have changed.
    void UpdateLayout();
    /// Makes every canvas lay out at its next update (for changes no version stamp sees).
    void SetLayoutDirty() { ++m_LayoutEpoch; }
    /// Grows when every canvas must lay out again (SetLayoutDirty, a grid's settings changed).
    std::uint64_t GetLayoutEpoch();

    struct Item {
        Graphic* graphic;     // valid until objects are destroyed or the hierarchy changes
        float alpha;          // product of the canvas groups above
        bool blocksRaycasts;  // no canvas group above lets pointers through
        UIClip clip;          // the rect masks above (screen pixels)
    };
    /// Lays out, then lists every active, enabled graphic of the root canvases in draw order
    /// (canvases by sorting order, then hierarchy order: later is on top).
    const std::vector<Item>& Collect();

    /// Lays out and builds this frame's draw list (needs the ImGui frame: windowed Render does
    /// it; tests may call it headless). Returns false when ImGui cannot run.
    bool BuildDrawData();
    /// Vertices and indices of the last built draw list.
    int GetVertexCount() const { return m_LastVertices; }
    int GetIndexCount() const { return m_LastIndices; }
    /// Screen-space bounds (y up) of the vertices of the last build; false when it was empty.
    bool GetLastDrawBounds(vec2& min, vec2& max) const;

private:
    /// What a collected list was built from, checked before it is used again.
    struct CollectedRoot {
        Canvas* canvas;
        std::uint64_t structure;
    };
    struct CollectedGroup {
        const CanvasGroup* group;
        float alpha;
        bool blocks, ignoreParents, enabled;
    };
    struct CollectedMask {
        const RectMask2D* mask;
        bool enabled, bounded;
        vec2 min, max;
    };
    std::vector<Canvas*>& SortedRoots();
    bool CollectedListHolds();
    void Visit(Transform& t, float alpha, bool blocks, UIClip clip);

    std::vector<Ref<Canvas>> m_Canvases;
    std::vector<Ref<GridLayoutGroup>> m_Grids;
    std::vector<Canvas*> m_Roots;
    std::vector<Item> m_Items;
    std::vector<CollectedRoot> m_CollectedRoots;
    std::vector<CollectedGroup> m_CollectedGroups;
    std::vector<CollectedMask> m_CollectedMasks;
    bool m_HasCollected = false;
    std::uint64_t m_LayoutEpoch = 1;
    int m_LastVertices = 0, m_LastIndices = 0;
};

}  // namespace engine
