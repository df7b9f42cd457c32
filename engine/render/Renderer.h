#pragma once
#include <memory>

#include "engine/core/EngineSystem.h"

namespace engine {

/// The 3D renderer: every enabled camera, lowest depth first, draws the sky, then the opaque
/// mesh renderers front to back, then see-through renderers and world labels back to front,
/// lit by the main light and the ambient light, fogged by the render settings. Made by the
/// render module together with the window (order 0: before the canvas and the debug panel).
/// Drawing allocates nothing per object once the lists have grown to the scene's size.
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
        int drawCalls = 0;  // meshes and labels drawn in the last frame
        int culled = 0;     // renderers outside every camera's view
    };
    const Stats& GetStats() const;
    bool IsReady() const;

    int GetOrder() const override { return 0; }
    void Render() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
