#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class RectTransform;

/// Screen-space canvases cover the screen: drawn over the 3D view (overlay), or for a UI
/// camera (camera), which lays out and draws the same way here.
enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

/// The root of a UI tree. A root canvas (one with no canvas above it) covers the screen: its
/// rect is the screen in canvas units (scaled by a CanvasScaler on the same object, if any), its
/// transform sits at the screen's centre, and the UI objects below it are laid out, drawn and
/// hit-tested in hierarchy order (later siblings on top). Root canvases draw in order of
/// `m_SortingOrder`, lowest first. A canvas below another canvas is an ordinary rect of it.
class Canvas : public Behaviour {
    RS_CLASS(Canvas, Behaviour)
public:
    CanvasRenderMode m_RenderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_WorldCamera;
    int m_SortingOrder = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Camera* GetWorldCamera() const;
    void SetWorldCamera(Camera* camera);
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    bool IsRootCanvas() const;
    /// The topmost canvas above (or this one).
    Canvas* GetRootCanvas();
    /// Screen pixels per canvas unit, as of the last layout.
    float GetScaleFactor() const { return m_ScaleFactor; }
    RectTransform* GetRectTransform() const;

    /// Lays the whole canvas out for the current screen size when something it derives from
    /// changed since its last layout (see CanvasSystem); keeps its transform on the screen. The
    /// canvas system calls it every frame before events and drawing.
    void UpdateLayout();

    std::uint64_t GetRegistrationSerial() const { return m_Serial; }

private:
    friend class CanvasSystem;
    float m_ScaleFactor = 1;
    std::uint64_t m_Serial = 0;
    // What the last layout was made for.
    bool m_LaidOut = false;
    vec2 m_LaidSize{0};
    std::uint64_t m_LaidStructure = 0, m_LaidEpoch = 0;
};

}  // namespace engine

RS_ENUM(engine::CanvasRenderMode, ScreenSpaceOverlay, ScreenSpaceCamera)
