#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace render_internal {
struct RenderRegistry;
}

/// What a camera draws before the scene.
enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

/// A view of the scene from its object's transform, looking along +z with +y up (x is to the
/// right on screen). Cameras draw in order of `m_Depth`, lowest first, each over the previous.
/// Before and after a camera draws, the behaviours on its object get OnPreRender and
/// OnPostRender (a camera may switch the fog off while it renders).
class Camera : public Behaviour {
    RS_CLASS(Camera, Behaviour)
public:
    Camera();

    float m_FieldOfView = 60;  // vertical, degrees
    float m_NearClip = 0.3f;
    float m_FarClip = 1000;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5;  // half the view's height in world units
    CameraClear m_ClearFlags = CameraClear::Sky;
    Color m_BackgroundColor{0.19f, 0.30f, 0.47f, 1};  // when clearing to a colour, or with no sky material
    float m_Depth = 0;
    LayerMask m_CullingMask = LayerMask::Everything();

    void OnEnable() override;
    void OnDisable() override;

    /// The enabled camera tagged "MainCamera" that was enabled first; without one, the enabled
    /// camera of lowest depth; null when no camera is enabled.
    static Camera* GetMain();

    mat4 GetViewMatrix() const;
    /// Projection for a view of `aspect` (width / height); GL clip space (z from -1 to 1).
    mat4 GetProjectionMatrix(float aspect) const;
    /// Aspect of the screen (Screen::GetAspect()).
    float GetAspect() const;
    /// A world point on screen: pixels from the bottom-left corner, z = distance along the view.
    vec3 WorldToScreenPoint(const vec3& world) const;
    /// The world point at a screen position (pixels from the bottom-left) and view distance z.
    vec3 ScreenToWorldPoint(const vec3& screen) const;
    /// The ray through a screen position (pixels from the bottom-left), starting on the near plane.
    void ScreenPointToRay(const vec2& screen, vec3& origin, vec3& direction) const;

    /// Runs OnPreRender / OnPostRender on the enabled behaviours of this camera's object.
    void NotifyPreRender();
    void NotifyPostRender();

private:
    friend struct render_internal::RenderRegistry;
    int m_RegistrySlot = -1;
    std::uint64_t m_EnableSerial = 0;
};

}  // namespace engine

RS_ENUM(engine::CameraClear, Sky, SolidColor, DepthOnly, Nothing)
