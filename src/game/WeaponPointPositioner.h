#pragma once
#include <cstdint>

#include "core/Managers/EventPayload.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/InputSystem.h"

class StickmanController;

namespace Vorlek::Game {

/// One slot of the army's formation, a child of the army holding one stickman (or, among the
/// minion slots, one minion). While enabled (the army switches the slots on when the clash
/// begins) it slides across the track with the runner so that the formation squeezes towards
/// the side the player steers to, and turns with the player's horizontal swipes so that the
/// stickman in it aims.
///
/// Across the track is the runner body's own x axis (the body faces along the track), so the
/// squeeze is the same on a curved road as on a straight one.
class WeaponPointPositioner : public engine::Behaviour {
    RS_CLASS(WeaponPointPositioner, engine::Behaviour)
public:
    float m_Offset = 0;      // the slot's rest offset across the track; its local x on the first frame
    float remapX = 0;        // run time: the last offset computed
    float boundary = 15;     // half-width of the squeeze: the offset that stays put when the runner moves towards it
    float threshold = 2;     // how far left the runner goes before the left-hand squeeze applies in full
    bool m_IsFull = false;   // the slot is taken
    engine::Ref<StickmanController> m_StickmanController;  // the stickman in it (minion slots leave it empty)
    float m_PressureMultiplier = 1;  // scales the runner's sideways position before the squeeze
    bool m_RotateActive = true;      // turns with swipes; minion slots are switched off when taken

    /// Degrees per pixel of finger movement and the largest aim, from the remote parameters.
    float m_RotateSpeed() const;
    float m_MaxRotateAngle() const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override { CalculatePos(); }

    /// Places the slot across the track for the runner's sideways position now.
    void CalculatePos();
    /// The squeeze: where a slot of rest offset `offset` goes across the track when the runner
    /// stands at `runnerX` (times the pressure). Right of -threshold a slot at a moves by
    /// b (1 - a / B), left of it by b (1 + a / B): the formation closes towards the side steered
    /// to, and a slot at the boundary stays put. Between -threshold and 0 the two blend, so the
    /// formation never jumps; with a boundary of 0 every slot follows the runner.
    static float SqueezedOffset(float offset, float runnerX, float boundary, float threshold, float pressure = 1);

    /// The touch platform's gesture call: aims at the first finger's horizontal movement.
    void OnGesture(const engine::FingerList& fingers);
    /// The finger lifted: straight ahead again.
    void OnFingerUp(const engine::Finger& finger);
    /// "SoloLevelStart": the slots close to the remote finish offset on their side.
    void OnFinishStart(const Managers::EventPayload* payload);
    /// The aim for a swipe of `screenDeltaX` pixels: clamped to the largest angle.
    float AimAngle(float screenDeltaX) const;

private:
    std::uint64_t m_GestureId = 0, m_FingerUpId = 0;
};

}  // namespace Vorlek::Game
