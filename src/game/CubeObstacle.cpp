/*
 * Keeps a pile of cubes in step with a health value. Start fixes how much health each cube stands
 * for, so it has to run before damage arrives, either from outside or from a walker's contact.
 * Once health is used up the component disables itself, which makes later damage and contacts
 * return early.
 */
#include "game/CubeObstacle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/MinionController.h"
#include "game/StickmanController.h"

RS_REGISTER(CubeObstacle, "CubeObstacle") {
    b.Field<&CubeObstacle::m_Cubes>("m_Cubes");
    b.Field<&CubeObstacle::m_XForce>("m_XForce");
    b.Field<&CubeObstacle::m_YForce>("m_YForce");
    b.Field<&CubeObstacle::m_ZForce>("m_ZForce");
    b.Field<&CubeObstacle::m_HitFB>("m_HitFB");
    b.Field<&CubeObstacle::m_MaxHealth>("m_MaxHealth");
}

namespace {

constexpr float kWipeOut = 1000000;  // what a stickman or minion walking into the stack deals and takes

float Draw(const engine::vec2& range) { return engine::Random::Range(range.x, range.y); }

}  // namespace

void CubeObstacle::Start() {
    _health = m_MaxHealth;
    // A stack with no cubes has none to throw.
    _damageForThrowingCube = m_Cubes.empty() ? 0.f : m_MaxHealth / static_cast<float>(m_Cubes.size());
}

// A cube goes as soon as its share is touched, not when it is used up: with health 10 and 4 cubes
// a share is 2.5, so 3 damage leaves 7, which is below 10 and 7.5 but not 5, and two cubes fly.
void CubeObstacle::TakeDamage(float amount) {
    if (!IsEnabled()) return;  // gone already
    _health -= amount;
    while (!m_Cubes.empty() && _health < _damageForThrowingCube * static_cast<float>(m_Cubes.size())) ThrowCube();
    if (_health <= 0) {
        while (!m_Cubes.empty()) ThrowCube();
        if (engine::Collider* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
        SetEnabled(false);
    }
    if (engine::FeedbackPlayer* fb = m_HitFB.Get()) fb->Play();
}

void CubeObstacle::ThrowCube() {
    engine::Rigidbody* cube = m_Cubes.back().Get();
    m_Cubes.pop_back();
    // The entry is already removed, so a cube that no longer exists still counts as thrown and the
    // caller's loop moves on.
    if (!cube) return;
    const engine::vec3 kick{Draw(m_XForce), Draw(m_YForce), Draw(m_ZForce)};
    engine::Transform& t = cube->GetTransform();
    t.SetParent(nullptr);
    // A kinematic body ignores forces, so this has to come before the impulse.
    cube->SetIsKinematic(false);
    cube->AddForce(kick, engine::ForceMode::Impulse);
    if (auto* look = cube->GetGameObject().GetComponentInChildren<engine::MeshRenderer>())
        if (engine::Material* own = look->GetMaterial()) own->SetColor("_BaseColor", {0.5f, 0.5f, 0.5f, 1});
    engine::Destroy(&cube->GetGameObject(), 3);
}

void CubeObstacle::OnTriggerEnter(engine::Collider& other) {
    if (!IsEnabled()) return;
    engine::GameObject& go = other.GetGameObject();
    if (go.CompareTag("Stickman")) {
        auto* stickman = go.GetComponentInParent<StickmanController>(true);
        TakeDamage(kWipeOut);
        if (stickman) stickman->TakeDamage(kWipeOut);
    } else if (go.CompareTag("Minion")) {
        auto* minion = go.GetComponentInParent<MinionController>(true);
        TakeDamage(kWipeOut);
        if (minion) minion->TakeDamage(kWipeOut);
    }
}
