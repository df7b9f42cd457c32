#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/serialize/Gradient.h"

namespace engine {
class Collider;
class FeedbackPlayer;
class MeshRenderer;
}  // namespace engine
class CubeController;

/// A soldier's attack in the clash: a row of cubes that pops up one after another in front of
/// the attacker and hits whatever it touches (enemies, stickmen waiting to be freed, finish
/// blocks and cube obstacles take its damage, obstacles and coins hop, a default gate steps up,
/// a waiting minion sets off). Each feedback player animates its cube; the wave lives from
/// Attack() until its last cube is hidden, then goes back to the object pool.
///
/// The cubes together are the wave's one volume: each thing is hit once per attack, however
/// many of its cubes reach it.
class CubeWaveAttack : public engine::Behaviour {
    RS_CLASS(CubeWaveAttack, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::FeedbackPlayer>> m_WaveFB;   // one per cube, in cube order
    std::vector<engine::Ref<engine::MeshRenderer>> m_CubeRenderers;  // the cubes, in order
    float m_Damage = 1;                  // set by the attacker
    float m_StartingDistance = 1;        // the first cube's distance ahead
    float m_DistanceBetweenCubes = 1;
    float m_DelayBetweenCubes = 0.1f;    // seconds between the starts of two cubes
    float m_Scale = 1;                   // every cube's size
    float m_MaxHeight = 1;               // not read
    float m_AnimationDuration = 0.5f;    // each cube's animation
    engine::Gradient m_GradientColor;    // the cubes' colours along the row
    std::vector<engine::Ref<CubeController>> m_CubeControllers;
    bool m_ColorselfCubes = false;       // each cube animates its own colour; from the remote parameters

    void Start() override;
    /// Hides every cube and plays the wave.
    void Attack();
    /// Authoring: lays the cubes out along the row from the wave's children (their feedback
    /// players' position steps and their scale). Nothing calls it in play.
    void WaveSetup();
    /// A cube met `other` (its trigger, through its CubeController).
    void OnCubeContact(engine::Collider& other);
    /// Cubes the wave animates: as many as it has both a cube and a feedback player for.
    int CubeCount() const;

private:
    engine::Routine AttackCoroutine();
    void ShowCube(int i, bool shown);
    std::vector<const engine::Collider*> m_Hit;  // run time: what this attack has hit (a few; its storage is kept)
};

/// One cube of a wave: forwards its trigger's contacts to the wave and animates its own colour.
class CubeController : public engine::Behaviour {
    RS_CLASS(CubeController, engine::Behaviour)
public:
    engine::Ref<CubeWaveAttack> m_CubeWaveAttack;
    engine::Ref<engine::MeshRenderer> m_MeshRenderer;

    void OnTriggerEnter(engine::Collider& other) override;
    /// Starts the colour sweep of cube `number` (it starts that many delays late).
    void Colorer(int number);

private:
    engine::Routine ColorChangerCoroutine(int number);
};
