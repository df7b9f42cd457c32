#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"
#include "runner/Systems/BaseMovementSystem.h"

namespace Vorlek::RunnerGenerator {

/// The runner's steering: a horizontal swipe of the first finger moves a target offset across
/// the track, within the remote limits, and every frame while the runner moves the movement
/// container slides towards it (its local x, sideways in the track's frame) and the rotation
/// container yaws towards the swipe's direction. Gestures are read even while the runner
/// stands, so a swipe before the start already moves the target.
///
/// One pixel of finger movement moves the target by m_HorizontalMoveSpeed x 0.01 track units.
class HorizontalMovementSystem : public BaseMovementSystem {
    RS_CLASS(HorizontalMovementSystem, BaseMovementSystem)
public:
    float HorizontalPos = 0;  // target sideways offset, inside the limits
    float RotationY = 0;      // the first finger's last horizontal movement, pixels; its sign picks the tilt

    // The remote parameters of the steering, read and written at every use.
    float m_HorizontalMoveSpeed() const;
    void m_HorizontalMoveSpeed(float v);
    float m_HorizontalSmoothing() const;
    void m_HorizontalSmoothing(float v);
    engine::vec2 m_HorizontalLimits() const;  // x lower, y upper
    void m_HorizontalLimits(const engine::vec2& v);
    bool m_RotateActive() const;
    void m_RotateActive(bool v);
    float m_RotateSpeed() const;
    void m_RotateSpeed(float v);
    float m_MaxRotateAngle() const;
    void m_MaxRotateAngle(float v);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnGesture(const engine::FingerList& fingers);
    void OnFingerUp(const engine::Finger& finger);
    /// The container's x moves by the smoothing share (clamped to 0..1) of the gap to the target,
    /// once per frame.
    virtual void Move();
    /// The shortest-way turn of the container's yaw towards +-m_MaxRotateAngle (or 0 without a swipe).
    virtual void Rotate();

private:
    std::uint64_t m_GestureId = 0;
    std::uint64_t m_FingerUpId = 0;
};

}  // namespace Vorlek::RunnerGenerator
