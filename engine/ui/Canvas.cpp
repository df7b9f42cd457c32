/*
 * Fits a root canvas to the screen. UpdateLayout pins the transform to the screen's centre,
 * derives the scale from the scaler, and lays the rect tree out again when the size, the scene
 * structure or the layout epoch differs from what the last layout was made for. Enabling and
 * disabling the canvas enter it in and take it out of the canvas system, whose layout pass calls
 * UpdateLayout on the roots.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RS_REGISTER(Canvas, "Canvas") {
    b.Field<&Canvas::m_RenderMode>("m_RenderMode");
    b.Field<&Canvas::m_WorldCamera>("m_WorldCamera");
    b.Field<&Canvas::m_SortingOrder>("m_SortingOrder");
}

void Canvas::Awake() {
    if (!GetGameObject().GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    CanvasSystem::Get().Register(*this);
    // A canvas takes pointers: the event system must run even when it holds no selectable (a
    // joystick area alone), since systems are otherwise made on first use.
    EventSystem::Get();
}

void Canvas::OnDisable() {
    // Looked up without making the system, so a canvas disabled when there is none has nothing to
    // do.
    if (auto* system = World::Current().FindSystem<CanvasSystem>()) system->Unregister(*this);
}

bool Canvas::IsRootCanvas() const {
    const Transform* parent = GetTransform().GetParent();
    return !parent || !parent->GetGameObject().GetComponentInParent<Canvas>();
}

Canvas* Canvas::GetRootCanvas() {
    Canvas* root = this;
    // Climbs to the top without stopping at the first match, so the highest active canvas wins;
    // inactive ones are passed over.
    for (Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) root = c;
    return root;
}

Camera* Canvas::GetWorldCamera() const { return m_WorldCamera.Get(); }
void Canvas::SetWorldCamera(Camera* camera) { m_WorldCamera = camera; }

RectTransform* Canvas::GetRectTransform() const { return GetGameObject().GetComponent<RectTransform>(); }

void Canvas::UpdateLayout() {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    const vec2 screen(static_cast<float>(Screen::GetWidth()), static_cast<float>(Screen::GetHeight()));
    const auto* scaler = GetGameObject().GetComponent<CanvasScaler>();
    m_ScaleFactor = scaler && scaler->IsEnabled() ? scaler->ComputeScaleFactor(screen) : 1.f;

    // The canvas covers the screen: its pivot at the screen's centre, one unit = m_ScaleFactor pixels.
    Transform& t = GetTransform();
    const vec3 centre(screen * 0.5f, 0.f);
    if (t.GetPosition() != centre) t.SetPosition(centre);
    if (t.GetRotation() != kIdentityRotation) t.SetRotation(kIdentityRotation);
    const Transform* parent = t.GetParent();
    const vec3 parentScale = parent ? parent->GetLossyScale() : vec3(1);
    // Divides the parent's scale out so the world scale equals the factor: a factor of 2 under a
    // parent scaled by 0.5 gives a local scale of 4. The floor avoids a division by zero.
    const vec3 scale = vec3(m_ScaleFactor) / glm::max(parentScale, vec3(1e-6f));
    if (t.GetLocalScale() != scale) t.SetLocalScale(scale);

    const vec2 size = screen / m_ScaleFactor;
    const Scene* scene = GetGameObject().GetScene();
    const std::uint64_t structure = scene ? scene->GetStructureVersion() : 0;
    const std::uint64_t epoch = CanvasSystem::Get().GetLayoutEpoch();
    // The pivot and the driven state are checked too, since other code can change them without a
    // new size, structure or epoch.
    if (m_LaidOut && size == m_LaidSize && structure == m_LaidStructure && epoch == m_LaidEpoch && rt->IsDrivenByCanvas() &&
        rt->GetPivot() == vec2(0.5f))
        return;
    rt->DriveByCanvas(size);
    rt->ForceUpdate();
    m_LaidOut = true;
    m_LaidSize = size;
    // Read again after the layout, so a structure change made while laying out does not by itself
    // cause another one next time.
    m_LaidStructure = scene ? scene->GetStructureVersion() : 0;
    m_LaidEpoch = epoch;
}

}  // namespace engine
