#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class FeedbackPlayer;
class Rigidbody;
}  // namespace engine

/// A stack of cubes on the track: cube waves knock it apart cube by cube (each share of its
/// health lost throws the top cube off), and a stickman or minion walking into it is wiped out
/// together with it. At no health it is gone: no cubes, its collider off.
class CubeObstacle : public engine::Behaviour {
    RS_CLASS(CubeObstacle, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Rigidbody>> m_Cubes;  // the stack; the last flies off first
    engine::vec2 m_XForce{0}, m_YForce{0}, m_ZForce{0};    // (min, max) of a flying cube's impulse
    engine::Ref<engine::FeedbackPlayer> m_HitFB;
    float m_MaxHealth = 5;
    float _health = 0;                  // run time
    float _damageForThrowingCube = 0;   // run time: health per cube

    void Start() override;
    void TakeDamage(float amount);
    void OnTriggerEnter(engine::Collider& other) override;
    int CubesLeft() const { return static_cast<int>(m_Cubes.size()); }

private:
    void ThrowCube();
};
