/*
 * Builds view and projection matrices from the object's transform and the lens fields, and uses
 * them to convert between world points and screen pixels. Both directions go through the same two
 * matrices, so a change to either carries over to picking as well as projecting. Enabled cameras
 * sit in a shared registry list, which GetMain searches.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/InvokeHook.h"
#include "engine/core/Register.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/internal/RenderRegistry.h"

namespace engine {

RS_REGISTER(Camera, "Camera") {
    b.Field<&Camera::m_FieldOfView>("m_FieldOfView");
    b.Field<&Camera::m_NearClip>("m_NearClip");
    b.Field<&Camera::m_FarClip>("m_FarClip");
    b.Field<&Camera::m_Orthographic>("m_Orthographic");
    b.Field<&Camera::m_OrthographicSize>("m_OrthographicSize");
    b.Field<&Camera::m_ClearFlags>("m_ClearFlags");
    b.Field<&Camera::m_BackgroundColor>("m_BackgroundColor");
    b.Field<&Camera::m_Depth>("m_Depth");
    b.Field<&Camera::m_CullingMask>("m_CullingMask");
}

Camera::Camera() = default;

void Camera::OnEnable() {
    auto& reg = render_internal::RenderRegistry::Get();
    // Each enabling takes a new, higher number, so a camera switched off and on again falls behind
    // the others in GetMain's first-enabled order.
    m_EnableSerial = ++reg.cameraSerial;
    render_internal::RenderRegistry::Add(reg.cameras, this);
}

void Camera::OnDisable() { render_internal::RenderRegistry::Remove(render_internal::RenderRegistry::Get().cameras, this); }

Camera* Camera::GetMain() {
    Camera* tagged = nullptr;
    Camera* lowest = nullptr;
    for (Camera* c : render_internal::RenderRegistry::Get().cameras) {
        if (c->CompareTag("MainCamera") && (!tagged || c->m_EnableSerial < tagged->m_EnableSerial)) tagged = c;
        // Strict comparison: of two cameras with equal depth, the one earlier in the list stays.
        if (!lowest || c->m_Depth < lowest->m_Depth) lowest = c;
    }
    return tagged ? tagged : lowest;
}

mat4 Camera::GetViewMatrix() const {
    const Transform& t = GetTransform();
    // Only position and rotation go in, so a scaled object does not distort its camera's view.
    const mat4 pose = glm::translate(mat4(1), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
    return glm::inverse(pose);
}

mat4 Camera::GetProjectionMatrix(float aspect) const {
    // These clamps keep the projection from dividing by zero: a zero aspect becomes 1, and a far
    // plane at or before the near one moves to 0.001 beyond it.
    aspect = aspect > 1e-6f ? aspect : 1.f;
    const float nearClip = std::max(m_NearClip, 1e-4f);
    const float farClip = std::max(m_FarClip, nearClip + 1e-3f);
    if (m_Orthographic) {
        // Size 5 at aspect 2 gives a half-width of 10, so the view is 20 by 10 units.
        const float h = m_OrthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(m_FieldOfView, 1.f, 179.f)), aspect, nearClip, farClip);
}

float Camera::GetAspect() const { return Screen::GetAspect(); }

vec3 Camera::WorldToScreenPoint(const vec3& world) const {
    const vec4 view = GetViewMatrix() * vec4(world, 1);
    const vec4 clip = GetProjectionMatrix(GetAspect()) * view;
    // In perspective, w is 0 for a point in the eye's own plane; the substitute keeps the division
    // finite.
    const float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    const vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::GetWidth()), (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::GetHeight()), view.z};
}

vec3 Camera::ScreenToWorldPoint(const vec3& screen) const {
    vec3 origin, direction;
    ScreenPointToRay(vec2(screen), origin, direction);
    const Transform& t = GetTransform();
    // The ray already starts on the near plane, so that distance comes off: depth 10 with near 0.3
    // moves 9.7. The clamp must match the one in GetProjectionMatrix.
    if (m_Orthographic) return origin + t.Forward() * (screen.z - std::max(m_NearClip, 1e-4f));
    // Walk from the eye along the ray until the view depth is screen.z.
    const float along = glm::dot(direction, t.Forward());
    // Dividing by the cosine turns view depth into distance along the ray: at 60 degrees off the
    // axis, depth 10 needs 20 units.
    return t.GetPosition() + direction * (screen.z / std::max(along, 1e-6f));
}

void Camera::ScreenPointToRay(const vec2& screen, vec3& origin, vec3& direction) const {
    const vec2 ndc(screen.x / static_cast<float>(std::max(1, Screen::GetWidth())) * 2.f - 1.f,
                   screen.y / static_cast<float>(std::max(1, Screen::GetHeight())) * 2.f - 1.f);
    const mat4 inv = glm::inverse(GetProjectionMatrix(GetAspect()) * GetViewMatrix());
    // Clip z of -1 and 1 are the near and far planes here; dividing by w below completes the
    // unprojection.
    vec4 nearPoint = inv * vec4(ndc, -1, 1);
    vec4 farPoint = inv * vec4(ndc, 1, 1);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    origin = vec3(nearPoint);
    direction = glm::normalize(vec3(farPoint - nearPoint));
}

void Camera::NotifyPreRender() {
    for (const auto& c : GetGameObject().GetComponents()) {
        auto* b = c->As<Behaviour>();
        if (b && b->IsActiveAndEnabled()) InvokeHook(*b, "OnPreRender", [b] { b->OnPreRender(); });
    }
}

void Camera::NotifyPostRender() {
    for (const auto& c : GetGameObject().GetComponents()) {
        auto* b = c->As<Behaviour>();
        if (b && b->IsActiveAndEnabled()) InvokeHook(*b, "OnPostRender", [b] { b->OnPostRender(); });
    }
}

}  // namespace engine
