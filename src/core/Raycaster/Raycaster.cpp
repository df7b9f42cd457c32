/*
 * Casts a line, box or sphere from the object's position along its forward axis and publishes the
 * hits. Update, FixedUpdate and LateUpdate each compare m_UpdateMethod with their own case, so one
 * setting drives the casts from one hook; Cast can also be called directly. Cast then picks
 * CastMultiple or CastSingle, and both convert engine hits through ToRecord before setting or
 * resetting m_HitObject.
 */
#include "core/Raycaster/Raycaster.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace Vorlek::Plugins::Raycaster {

RS_REGISTER(SphereCastSettings, "SphereCastSettings") { b.Field<&SphereCastSettings::m_Radius>("m_Radius"); }

RS_REGISTER(BoxCastSettings, "BoxCastSettings") {
    b.Field<&BoxCastSettings::m_Extens>("m_Extens");
    b.Field<&BoxCastSettings::m_Orientation>("m_Orientation");
}

RS_REGISTER(Raycaster, "Raycaster") {
    b.Field<&Raycaster::m_RayColor>("m_RayColor");
    b.Field<&Raycaster::m_RayHitColor>("m_RayHitColor");
    b.Field<&Raycaster::m_OriginColor>("m_OriginColor");
    b.Field<&Raycaster::m_DirectionColor>("m_DirectionColor");
    b.Field<&Raycaster::m_UpdateMethod>("m_UpdateMethod");
    b.Field<&Raycaster::m_UpdateTimeStep>("m_UpdateTimeStep");
    b.Field<&Raycaster::m_HitLayers>("m_HitLayers");
    b.Field<&Raycaster::m_HitTags>("m_HitTags");
    b.Field<&Raycaster::m_MaxDistance>("m_MaxDistance");
    b.Field<&Raycaster::m_OriginDirectionGizmoSize>("m_OriginDirectionGizmoSize");
    b.Field<&Raycaster::m_Type>("m_Type");
    b.Field<&Raycaster::m_CastMultiple>("m_CastMultiple");
    b.Field<&Raycaster::m_SphereCastSettings>("m_SphereCastSettings");
    b.Field<&Raycaster::m_BoxCastSettings>("m_BoxCastSettings");
}

void Raycaster::Update() {
    if (m_UpdateMethod == UpdateMethod::Manual) {
        // The timer is tested before this frame's time is added. With a step of 0.5 and frames of
        // 0.25 it reads 0, 0.25, then 0.5, so the first cast falls on the third frame and later
        // ones on every second frame.
        if (m_ManualTimer >= m_UpdateTimeStep) {
            Cast();
            // Time beyond the step is dropped, not carried over, so casts are never closer
            // together than the step but may drift later.
            m_ManualTimer = 0;
        }
        m_ManualTimer += engine::Time::DeltaTime();
    } else if (m_UpdateMethod == UpdateMethod::Update) {
        Cast();
    }
}

void Raycaster::FixedUpdate() {
    if (m_UpdateMethod == UpdateMethod::FixedUpdate) Cast();
}

void Raycaster::LateUpdate() {
    if (m_UpdateMethod == UpdateMethod::LateUpdate) Cast();
}

void Raycaster::Cast() {
    const engine::Transform& t = GetTransform();
    if (m_CastMultiple) CastMultiple(t.GetPosition(), t.Forward());
    else CastSingle(t.GetPosition(), t.Forward());
}

Raycaster::HitObject Raycaster::ToRecord(const engine::RaycastHit& hit) {
    // A hit without an object still keeps its point and distance; only the transform handle is
    // empty.
    return {hit.object ? engine::Ref<engine::Transform>(&hit.object->GetTransform()) : engine::Ref<engine::Transform>(), hit.point, hit.distance};
}

void Raycaster::CastMultiple(const engine::vec3& origin, const engine::vec3& direction) {
    switch (m_Type) {
        case Type::Sphere:
            engine::Physics::SphereCastNonAlloc(origin, m_SphereCastSettings.m_Radius, direction, m_HitBuffer, m_MaxDistance, m_HitLayers);
            break;
        case Type::Box:
            // m_Extens is the full size while the cast takes half sizes, so an edge of 1 is passed
            // as 0.5.
            engine::Physics::BoxCastNonAlloc(origin, m_BoxCastSettings.m_Extens * 0.5f, direction, m_HitBuffer, engine::kIdentityRotation,
                                             m_MaxDistance, m_HitLayers);
            break;
        case Type::Line: engine::Physics::RaycastNonAlloc(origin, direction, m_HitBuffer, m_MaxDistance, m_HitLayers); break;
    }
    // The list is rebuilt from the buffer in the same order, so its front is also the buffer's
    // first hit.
    m_HitObjects.clear();
    for (const engine::RaycastHit& hit : m_HitBuffer) m_HitObjects.push_back(ToRecord(hit));
    // Reset on a miss, so that readers do not take the previous cast's hit for a current one.
    if (m_HitObjects.empty()) m_HitObject.reset();
    else m_HitObject = m_HitObjects.front();
}

void Raycaster::CastSingle(const engine::vec3& origin, const engine::vec3& direction) {
    engine::RaycastHit hit;
    bool found = false;
    switch (m_Type) {
        case Type::Sphere:
            found = engine::Physics::SphereCast(origin, m_SphereCastSettings.m_Radius, direction, hit, m_MaxDistance, m_HitLayers);
            break;
        case Type::Box:
            found = engine::Physics::BoxCast(origin, m_BoxCastSettings.m_Extens * 0.5f, direction, hit, engine::kIdentityRotation, m_MaxDistance,
                                             m_HitLayers);
            break;
        case Type::Line: found = engine::Physics::Raycast(origin, direction, hit, m_MaxDistance, m_HitLayers); break;
    }
    // The tag is tested after the cast has settled on one hit. An object with an unlisted tag
    // therefore hides a listed one behind it, and the result is empty.
    if (found && hit.object && IsListedTag(*hit.object)) m_HitObject = ToRecord(hit);
    else m_HitObject.reset();
}

bool Raycaster::IsListedTag(const engine::GameObject& object) const {
    // An empty m_HitTags matches nothing, so single mode then publishes no hit at all; multiple
    // mode does not consult the tags.
    return std::any_of(m_HitTags.begin(), m_HitTags.end(), [&](const std::string& tag) { return object.CompareTag(tag); });
}

}  // namespace Vorlek::Plugins::Raycaster
