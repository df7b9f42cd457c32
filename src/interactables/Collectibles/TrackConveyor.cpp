#include "interactables/Collectibles/TrackConveyor.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "runner/Track/TrackFrame.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(TrackConveyor, "TrackConveyor") {
    b.Field<&TrackConveyor::m_Offset>("m_Offset");
    b.Field<&TrackConveyor::m_Height>("m_Height");
    b.Field<&TrackConveyor::m_From>("m_From");
    b.Field<&TrackConveyor::m_To>("m_To");
}

void TrackConveyor::Add(engine::Rigidbody& rider) {
    if (!Carries(rider)) m_Riders.emplace_back(&rider);
}

bool TrackConveyor::Carries(const engine::Rigidbody& rider) const {
    return std::any_of(m_Riders.begin(), m_Riders.end(), [&rider](const engine::Ref<engine::Rigidbody>& r) { return r.Get() == &rider; });
}

void TrackConveyor::FixedUpdate() {
    const TrackFrame track = TrackFrame::OfLevel();
    const float length = track.HasPath() ? track.GetPath()->GetLength() : 0.f;
    std::erase_if(m_Riders, [&](const engine::Ref<engine::Rigidbody>& ref) {
        engine::Rigidbody* rider = ref.Get();
        if (!rider || !rider->GetGameObject().IsActiveInHierarchy()) return true;
        engine::Transform& t = rider->GetTransform();
        TrackPoint p = track.ToTrack(t.GetPosition());
        if (track.HasPath() && (p.distance < m_From * length || p.distance > m_To * length)) return true;  // off the belt's ends
        const engine::SplineSample here = track.SampleAt(p.distance);
        const engine::vec3 forward = here.tangent, up = here.up;
        engine::vec3 v = rider->GetVelocity();
        float rise = glm::dot(v, up);
        if (p.height <= m_Height) {
            p.height = m_Height;
            rise = std::max(rise, 0.f);
        }
        p.offset = m_Offset;
        t.SetPosition(track.ToWorld(p));
        rider->SetVelocity(forward * glm::dot(v, forward) + up * rise);
        if (engine::ConstantForce* push = rider->GetComponent<engine::ConstantForce>())
            push->SetForce(forward * glm::length(push->GetForce()));
        return false;
    });
}

}  // namespace Vorlek::RunnerGenerator
