#pragma once
#include <memory>

#include "engine/core/EngineSystem.h"

namespace engine {

/// The 3D renderer: every enabled camera, lowest depth first, draws the sky, then the opaque
/// mesh renderers, then see-through renderers and world labels back to front, lit by the main
/// light and the ambient light, fogged by the render settings. Made by the render module
/// together with the window (order 0: before the canvas and the debug panel).
///
/// It costs what the picture needs: renderers of one mesh and one drawing state (shader kind,
/// faces) are drawn together in one instanced call, whatever their colours, bulk or fill, with
/// those draws nearest first and their objects front to back; see-through objects keep their
/// exact order and share a call only with neighbours in it. Meshes with coarser variants (the
/// round primitives) are drawn with the coarsest one that keeps their outline on screen within
/// half a pixel. Drawing allocates nothing per object once the lists have grown to the scene's
/// size.
class Renderer final : public EngineSystem {
public:
    /// Needs the current world's Window (its GL context is current). When the GL set-up fails
    /// the renderer logs why and draws nothing.
    Renderer();
    ~Renderer() override;

    /// The current world's renderer, or null (headless).
    static Renderer* Get();

    struct Stats {
        int cameras = 0;
        int drawCalls = 0;   // GL draw calls in the last frame (sky, instanced meshes, labels)
        int culled = 0;      // renderers outside a camera's view
        int instances = 0;   // mesh copies drawn (each visible renderer once per camera)
        long triangles = 0;  // triangles sent to the GPU
    };
    const Stats& GetStats() const;
    bool IsReady() const;

    /// Switches for checks and measurements; both on by default. Off, every renderer draws
    /// alone (instancing) or at full detail (levelOfDetail): the picture stays the same.
    struct Settings {
        bool instancing = true;
        bool levelOfDetail = true;
    };
    const Settings& GetSettings() const;
    void SetSettings(const Settings& settings);

    int GetOrder() const override { return 0; }
    void Render() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
