#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ForceMode.h"

namespace engine {

/// Kicks the Rigidbody on its object once, a while after it first runs: content can knock a stack
/// over or release a hanging part without code of its own. Content fields: "m_Delay" (seconds of
/// physics time, default 0), "m_Force" and "m_Torque" (vec3), "m_Mode" (ForceMode, default
/// "Impulse"), "m_Relative" (the vectors are in the body's own axes, default false),
/// "m_MakeDynamic" (a kinematic body becomes dynamic first, default false).
class DelayedImpulse final : public Behaviour {
    RS_CLASS(DelayedImpulse, Behaviour)
public:
    bool HasFired() const { return m_Fired; }
    void FixedUpdate() override;

private:
    float m_Delay = 0;
    vec3 m_Force{0};
    vec3 m_Torque{0};
    ForceMode m_Mode = ForceMode::Impulse;
    bool m_Relative = false;
    bool m_MakeDynamic = false;
    float m_Elapsed = 0;
    bool m_Fired = false;
};

}  // namespace engine
