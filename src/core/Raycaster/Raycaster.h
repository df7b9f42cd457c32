#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"

namespace Vorlek::Plugins::Raycaster {

struct SphereCastSettings {
    RS_RECORD(SphereCastSettings)
public:
    float m_Radius = 0.5f;
};

struct BoxCastSettings {
    RS_RECORD(BoxCastSettings)
public:
    engine::vec3 m_Extens{1};  // the box's full size
    engine::quat m_Orientation = engine::kIdentityRotation;  // kept for content; the box is cast unrotated
};

/// Probes the physics world along its object's forward axis with a ray, a box or a sphere, on a
/// chosen schedule, and publishes what it hit as plain records that other code may read:
///  - multiple mode: every hit of the last cast in m_HitObjects (nearest first) and the first
///    of them in m_HitObject, whatever its tag;
///  - single mode: the first hit in m_HitObject when its object's tag is one of m_HitTags.
/// Each cast replaces the records; a reader keeps the copies it took. A record holds a weak
/// handle to the transform it hit, which reads empty once that object is gone.
class Raycaster : public engine::Behaviour {
    RS_CLASS(Raycaster, engine::Behaviour)
public:
    enum class UpdateMethod { Update = 0, FixedUpdate = 1, LateUpdate = 2, Manual = 3 };
    enum class Type { Line = 0, Box = 1, Sphere = 2 };

    struct HitObject {
        engine::Ref<engine::Transform> m_Transform;
        engine::vec3 m_Point{0};
        float m_Distance = 0;
    };

    // Drawing aids of the authoring tools; the running game does not use them.
    engine::Color m_RayColor{1, 0, 0, 1};
    engine::Color m_RayHitColor{0, 1, 0, 1};
    engine::Color m_OriginColor{1, 1, 0, 1};
    engine::Color m_DirectionColor{0, 0, 1, 1};
    UpdateMethod m_UpdateMethod = UpdateMethod::Update;
    /// Seconds between casts of the Manual method (0 or less: every frame).
    float m_UpdateTimeStep = 0;
    engine::LayerMask m_HitLayers = engine::LayerMask::Everything();
    std::vector<std::string> m_HitTags;
    float m_MaxDistance = 10;
    engine::vec3 m_OriginDirectionGizmoSize{0.1f};
    Type m_Type = Type::Line;
    bool m_CastMultiple = true;
    SphereCastSettings m_SphereCastSettings;
    BoxCastSettings m_BoxCastSettings;

    // Run time: the published records of the last cast.
    std::vector<HitObject> m_HitObjects;
    std::optional<HitObject> m_HitObject;

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    /// Casts now and publishes the result.
    void Cast();

private:
    void CastMultiple(const engine::vec3& origin, const engine::vec3& direction);
    void CastSingle(const engine::vec3& origin, const engine::vec3& direction);
    bool IsListedTag(const engine::GameObject& object) const;
    static HitObject ToRecord(const engine::RaycastHit& hit);

    std::vector<engine::RaycastHit> m_HitBuffer;  // reused, so repeated casts do not allocate
    float m_ManualTimer = 0;
};

}  // namespace Vorlek::Plugins::Raycaster

RS_ENUM(Vorlek::Plugins::Raycaster::Raycaster::UpdateMethod, Update, FixedUpdate, LateUpdate, Manual)
RS_ENUM(Vorlek::Plugins::Raycaster::Raycaster::Type, Line, Box, Sphere)
