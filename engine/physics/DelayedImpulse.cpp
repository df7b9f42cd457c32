/*
 * Counts physics time while running and pushes the Rigidbody once when the delay has passed.
 * m_Fired ends all further work.
 */
#include "engine/physics/DelayedImpulse.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

RS_REGISTER(DelayedImpulse, "DelayedImpulse") {
    b.Field<&DelayedImpulse::m_Delay>("m_Delay");
    b.Field<&DelayedImpulse::m_Force>("m_Force");
    b.Field<&DelayedImpulse::m_Torque>("m_Torque");
    b.Field<&DelayedImpulse::m_Mode>("m_Mode");
    b.Field<&DelayedImpulse::m_Relative>("m_Relative");
    b.Field<&DelayedImpulse::m_MakeDynamic>("m_MakeDynamic");
}

void DelayedImpulse::FixedUpdate() {
    if (m_Fired) return;
    m_Elapsed += Time::DeltaTime();
    // The small tolerance lets a sum that rounding leaves just short of the delay fire on this
    // step instead of one step late.
    if (m_Elapsed + 1e-6f < m_Delay) return;
    // Set before the body lookup, so a missing Rigidbody uses up the single shot and warns only
    // once.
    m_Fired = true;
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) {
        Log::Warning("DelayedImpulse on " + DebugPath() + " has no Rigidbody to push");
        return;
    }
    // Must come before the pushes, so that they act on a body that is already dynamic.
    if (m_MakeDynamic) body->SetIsKinematic(false);
    if (m_Relative) {
        body->AddRelativeForce(m_Force, m_Mode);
        body->AddRelativeTorque(m_Torque, m_Mode);
    } else {
        body->AddForce(m_Force, m_Mode);
        body->AddTorque(m_Torque, m_Mode);
    }
}

}  // namespace engine
