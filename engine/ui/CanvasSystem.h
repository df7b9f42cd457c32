#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

class Canvas;
class Graphic;

/// The canvases of one world: their layout every frame, the list of graphics in draw order that
/// the event system hit-tests, and drawing (Render, order 100: after the 3D view, before the
/// debug panel). Headless it lays out and collects but draws nothing.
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

    /// Lays out every root canvas for the current screen size.
    void UpdateLayout();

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
    std::vector<Canvas*>& SortedRoots();
    void CollectUnder(Canvas& root);

    std::vector<Ref<Canvas>> m_Canvases;
    std::vector<Canvas*> m_Roots;
    std::vector<Item> m_Items;
    std::vector<float> m_AlphaStack;
    int m_LastVertices = 0, m_LastIndices = 0;
};

}  // namespace engine
