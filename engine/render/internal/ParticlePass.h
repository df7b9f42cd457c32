#pragma once
// The particle draw pass: after a camera's see-through objects, every enabled emitter it sees
// draws its particles as camera-facing soft discs, one batched draw per emitter, farthest
// emitter first, depth-tested against the scene but not writing depth.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {
class ParticleEmitter;
}

namespace engine::render_internal {

/// What the pass needs of the camera drawing now.
struct ParticleView {
    mat4 viewProj{1};
    vec3 cameraPos{0};
    quat cameraRot = kIdentityRotation;
    LayerMask cullingMask = LayerMask::Everything();
    std::array<vec4, 6> planes{};  // the view's frustum, inward normals
    bool fog = false;
    Color fogColor;
    vec2 fogRange{30, 70};
};

class ParticlePass {
public:
    /// Draws the particles the view sees (the GL context must be current; the pass sets itself
    /// up on first use). Returns the draws made. Leaves blending on and depth writes off.
    int Draw(const ParticleView& view);
    /// Frees the GL objects (before the context goes).
    void Shutdown();

private:
    bool Init();
    bool m_Tried = false, m_Ready = false;
    std::uint32_t m_Program = 0, m_Vao = 0, m_Vbo = 0;
    int m_ViewProj = -1, m_CameraPos = -1, m_FogOn = -1, m_FogColor = -1, m_FogRange = -1;
    std::vector<float> m_Vertices;
    std::vector<std::pair<float, const ParticleEmitter*>> m_Order;
};

}  // namespace engine::render_internal
