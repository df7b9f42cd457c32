/*
 * Applies up to four stored vectors to the Rigidbody on the same object at every physics step,
 * using the default force mode of the Rigidbody calls.
 */
#include "engine/physics/ConstantForce.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

RS_REGISTER(ConstantForce, "ConstantForce") {
    b.Field<&ConstantForce::m_Force>("m_Force");
    b.Field<&ConstantForce::m_RelativeForce>("m_RelativeForce");
    b.Field<&ConstantForce::m_Torque>("m_Torque");
    b.Field<&ConstantForce::m_RelativeTorque>("m_RelativeTorque");
}

void ConstantForce::FixedUpdate() {
    // The body is looked up again on each step while the reference is empty, so one added later is
    // picked up.
    if (!m_Body) m_Body = GetComponent<Rigidbody>();
    Rigidbody* body = m_Body.Get();
    if (!body) {
        if (!m_Warned) Log::Warning("ConstantForce on " + DebugPath() + " has no Rigidbody to push");
        // The flag limits the warning to one per component, and it is not reset when a body
        // appears.
        m_Warned = true;
        return;
    }
    // Zero vectors are skipped, so an unused field makes no call on the body.
    if (m_Force != vec3(0)) body->AddForce(m_Force);
    if (m_RelativeForce != vec3(0)) body->AddRelativeForce(m_RelativeForce);
    if (m_Torque != vec3(0)) body->AddTorque(m_Torque);
    if (m_RelativeTorque != vec3(0)) body->AddRelativeTorque(m_RelativeTorque);
}

}  // namespace engine
